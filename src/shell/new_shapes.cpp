/*
 * Builds shapes that no list holds yet. Both path builders meet in one place: existing shapes are
 * first written out as path text, and that text then goes through the same steps as text from
 * elsewhere, starting from a plain shape in the current pen.
 */
#include "shell/new_shapes.h"

#include "model/draw_palette.h"
#include "model/path_text.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/path_data.h"
#include "shell/editor.h"

namespace quillon {

TQN_Path *newShapeWithCurrentPen(TEditor &editor) {
  return new TQN_Path(getCurrentPaletteIndex(editor.pen()), editor.pen().FCurrentColor, editor.pen().FCurrentThickness,
                      editor.pen().FCurrentDash, editor.doc().PathList().getNextID());
}

std::unique_ptr<TQN_Path> newPathObject(TEditor &editor, const std::string &text, bool moveToOrigin) {
  std::unique_ptr<TQN_Path> object(newShapeWithCurrentPen(editor));
  object->setData(TPathData::fromText(text));
  object->FShapeType = TShapeKind::Other;
  object->cleanPathData();
  object->resetBoundary();
  const TRectF box = object->getBoundary(true);
  if (moveToOrigin) {
    // The shift is the box's top left corner negated: a box starting at (12, 5) moves the outline
    // by (-12, -5).
    object->translateOutline(-box.Left, -box.Top);
    object->resetBoundary();
    object->getBoundary(true);
  }
  return object;
}

std::unique_ptr<TQN_Path> shapesToPathObject(TEditor &editor, const std::vector<TQN_Path *> &shapes,
                                             bool moveToOrigin) {
  return newPathObject(editor, shapesPathText(shapes), moveToOrigin);
}

}  // namespace quillon
