#pragma once
// Paste and Move or Copy by a set distance: the buffered shapes placed into the document.
// Paste switches to the select tool and builds a radial repeat's other sections as it
// places its members, so it lives here with those steps, above the editor core's
// clipboard file and buffer (shell/clipboard.h).
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "shell/clipboard.h"

namespace quillon {

class TEditor;
class TQN_Path;

// What a paste placed.
struct TPasteResult {
  // The new document shapes in the order they were pasted.
  std::vector<TQN_Path *> Pasted;
  // Outside radial-repeat mode, when a pasted shape carried a radial-repeat ID, its moved
  // repeat centre, which becomes the current centre. (The shape is pasted as a plain shape.)
  std::optional<TPointF> LastRadialRepeatCenter;
};

// Places the buffer into the document: every shape a copy (the buffer keeps its shapes)
// with a new ID, selected, on the active layer; group IDs are mapped to new IDs (one new
// ID per old group within this paste, 0 stays 0); sewing links are remapped among the
// pasted holes (a link to a hole that was not pasted becomes -1); a radial-repeat member
// is pasted as a plain shape. In radial-repeat mode the plain shapes come first, then one
// member (the lowest section) of each buffered repeat; each of these but dots, holes, texts
// and ellipses off their stored repeat centre becomes the source of a new repeat about the
// current centre with the current section count and angle, its other sections
// unselected. Every shape is moved by `offset`, except that with
// FUseMousePasteMode the offset is `pointer` (the pointer position in drawing
// coordinates, millimetres) minus the centre of the buffer's bounding rectangle, so the
// shapes are centred on the pointer. With `withIntersections` each pasted shape's
// intersections are recorded. Ends with one undo snapshot. Nothing happens when the
// buffer is empty, and nothing but a message box naming them when a shape moved by the
// offset would not fit single precision (TQN_Path::fitsFloatRange): the document, the
// selection and the tool stay as they were.
TPasteResult pasteShapes(TEditor &editor, TCopyBuffer &buffer, TPointF offset, bool withIntersections,
                         TPointF pointer);
// Paste: reads the clipboard file into the buffer and pastes it at the pointer (drawing
// coordinates) without intersections, then hands the pasted, selected shapes to the drag
// code (FIsShapeDragging and FShow_intersections set), whose drop records their
// intersections. With no clipboard file, or one that holds no shapes or is no clipboard
// file, nothing changes and the status line says that there is nothing to paste (a held
// message, tools/status_info.h); an unreadable file or a bad shape object is shown in an
// error box. Shapes the reader left
// out as beyond single precision are named in a message box, and the others pasted.
// Returns true when shapes were pasted and handed to the drag.
bool actPasteFromClipboardExecute(TEditor &editor, TCopyBuffer &buffer, TPointF pointer);

// Move or copy by a set distance (after its dialog closed with OK): the selection is cut,
// or with `copy` copied, and pasted again moved by `offset` (millimetres) with its
// intersections, all as one undo step. With nothing selected the buffer's present shapes
// are pasted at that distance. When a selected shape moved by `offset` would not fit
// single precision, a message box names it and nothing is cut, copied or pasted. Pasted
// shapes that follow the pointer stay where they are first (tools/dragging.h:
// dropPastedShapes), and neither they nor the shapes placed at the distance follow it.
void moveOrCopyBySetDistance(TEditor &editor, TCopyBuffer &buffer, bool copy, TPointF offset);

}  // namespace quillon
