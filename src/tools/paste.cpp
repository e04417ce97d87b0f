#include "tools/paste.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "construct/radial_repeat.h"
#include "model/shape.h"
#include "model/shape_bounds.h"
#include "model/point_helpers.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "tools/dragging.h"
#include "tools/status_info.h"
#include "tools/tool_change.h"

namespace quillon {

namespace {

// Moves a shape of any kind by the offset: its outline and every point that places it
// (ends, centre, Bezier handles, a hole's thread points; a radial-repeat member's repeat
// centre). A LINE's stored line parameters follow; its free-angle flag stays.
void moveShapeBy(TQN_Path &shape, TPointF offset) {
  shape.translateOutline(offset.X, offset.Y);
  shape.setStartPt(shape.StartPt() + offset);
  shape.setEndPt(shape.EndPt() + offset);
  shape.setCenter(shape.Center() + offset);
  shape.setBezierCp1(shape.BezierCp1() + offset);
  shape.setBezierCp2(shape.BezierCp2() + offset);
  shape.FStitchIn += offset;
  shape.FStitchOut += offset;
  if (shape.FMandalaID > 0) shape.FMandalaCenter += offset;
  if (shape.isKind(TShapeKind::Line)) shape.calcLineParam();
  shape.resetBoundary();
}

// Copies of the shapes moved by the offset, and the names of those whose copy would not
// fit single precision (TQN_Path::fitsFloatRange).
struct TMovedCopies {
  std::vector<std::unique_ptr<TQN_Path>> Shapes;
  QStringList Beyond;
};

TMovedCopies movedCopies(const std::vector<TQN_Path *> &shapes, TPointF offset) {
  TMovedCopies moved;
  moved.Shapes.reserve(shapes.size());
  for (const TQN_Path *s : shapes) {
    std::unique_ptr<TQN_Path> copy(s->createCopy());
    moveShapeBy(*copy, offset);
    if (!copy->fitsFloatRange()) moved.Beyond << s->describe();
    moved.Shapes.push_back(std::move(copy));
  }
  return moved;
}

// Tells the user that shapes were not placed because they would leave the float range.
void showBeyondRange(TEditor &editor, const QStringList &names) {
  const QString key = QStringLiteral("shapesWouldLeaveRange");
  editor.ui().messageBox(key, editor.tr(key) + listShapeNames(names));
}

// The buffered shapes a paste places, by index in buffer order. Outside radial-repeat
// mode every shape; in it first the shapes outside radial repeats, then of each buffered
// repeat the members with its lowest section index (one member normally stands for the
// repeat, which the paste builds anew).
std::vector<std::size_t> shapesToPaste(const TCopyBuffer &buffer, bool radial) {
  std::vector<std::size_t> chosen;
  const std::size_t count = buffer.Shapes.size();
  if (!radial) {
    for (std::size_t i = 0; i < count; ++i) chosen.push_back(i);
    return chosen;
  }
  std::map<int, int> lowestSection;
  for (std::size_t i = 0; i < count; ++i) {
    const TQN_Path &s = *buffer.Shapes[i];
    if (s.FMandalaID < 1) {
      chosen.push_back(i);
      continue;
    }
    const auto [it, added] = lowestSection.emplace(s.FMandalaID, s.FMandalaSectionID);
    if (!added) it->second = std::min(it->second, s.FMandalaSectionID);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const TQN_Path &s = *buffer.Shapes[i];
    if (s.FMandalaID >= 1 && s.FMandalaSectionID == lowestSection[s.FMandalaID]) chosen.push_back(i);
  }
  return chosen;
}

// Whether a pasted plain shape starts a radial repeat in radial-repeat mode: not a dot nor
// a stitching hole, nor a text, whose copies the repeat cannot turn (they would all lie on
// top of each other); an ellipse only when its centre is its stored repeat centre (0.01 mm).
bool startsRadialRepeat(const TQN_Path &c) {
  if (c.isKind(TShapeKind::Dot) || c.isKind(TShapeKind::Hole) || c.isKind(TShapeKind::Text)) return false;
  if (c.isKind(TShapeKind::Ellipse)) return isSamePoint(c.Center(), c.FMandalaCenter, 0.0f);
  return true;
}

}  // namespace

TPasteResult pasteShapes(TEditor &editor, TCopyBuffer &buffer, TPointF offset, bool withIntersections,
                         TPointF pointer) {
  TPasteResult result;
  if (buffer.Shapes.empty()) return result;
  TShapeList &doc = editor.doc().PathList();

  if (editor.display().FUseMousePasteMode) offset = pointer - getShapesCenter(buffer.items());
  // Shapes moved beyond single precision could not be saved: then nothing is pasted.
  TMovedCopies moved = movedCopies(buffer.items(), offset);
  if (!moved.Beyond.isEmpty()) {
    showBeyondRange(editor, moved.Beyond);
    return result;
  }

  // The paste works in the radial-repeat mode it began in (the select tool keeps it).
  const bool radial = editor.display().IsRadialRepeatMode;
  // Shapes pasted before and still following the pointer stay where they are.
  dropPastedShapes(editor);
  deselectAll(editor);
  switchToSelectTool(editor);

  std::map<int, int> groupMap{{0, 0}};
  std::unordered_map<int, int> holeMap;
  std::vector<TQN_Path *> holes;
  for (std::size_t i : shapesToPaste(buffer, radial)) {
    const TQN_Path *s = buffer.Shapes[i].get();
    std::unique_ptr<TQN_Path> copy = std::move(moved.Shapes[i]);
    TQN_Path *c = copy.get();

    auto group = groupMap.find(c->FGroupID);
    if (group == groupMap.end()) group = groupMap.emplace(c->FGroupID, doc.getNextID()).first;
    c->FGroupID = group->second;

    // Outside radial-repeat mode the moved centre of a member's repeat becomes the current
    // centre; in the mode the member gets the current centre below.
    if (c->FMandalaID > 0 && !radial) {
      result.LastRadialRepeatCenter = c->FMandalaCenter;
      editor.display().Mandala.Center = c->FMandalaCenter;
    }

    c->updateId(doc.getNextID());
    if (c->isKind(TShapeKind::Hole)) {
      holeMap[s->ID()] = c->ID();
      holes.push_back(c);
    }

    c->SetSelected(true);
    if (withIntersections)
      editor.addShape(std::move(copy), editor.activeLayer());
    else
      editor.doc().add(std::move(copy), editor.activeLayer());
    result.Pasted.push_back(c);

    if (radial && c->FMandalaID <= 0 && startsRadialRepeat(*c)) c->FMandalaID = doc.getNextID();
    if (c->FMandalaID > 0) {
      if (radial) {
        // The pasted shape is the source of a new repeat about the current centre, with
        // the current section count and angle; its other sections come unselected.
        const TRadialRepeatGuideState &m = editor.display().Mandala;
        c->SetSelected(false);
        c->FMandalaID = doc.getNextID();
        c->FMandalaCenter = m.Center;
        c->FMandalaRotation = m.Rotation;
        c->FNumMandalaSections = std::isfinite(m.NumSections) ? std::max(1, int(std::lround(m.NumSections))) : 1;
        // A member of a repeat with more sections than the current count keeps a section
        // that the new repeat has.
        c->FMandalaSectionID = std::clamp(c->FMandalaSectionID, 0, c->FNumMandalaSections - 1);
        syncMandalaCopies(editor, *c, false);
        c->SetSelected(true);
      } else {
        // Outside radial-repeat mode a member of a repeat arrives as a plain shape.
        c->FMandalaID = 0;
      }
    }
  }

  auto remap = [&holeMap](int id) {
    const auto it = holeMap.find(id);
    return it == holeMap.end() ? -1 : it->second;
  };
  for (TQN_Path *h : holes) {
    h->FPrevStitchID = remap(h->FPrevStitchID);
    h->FNextStitchID = remap(h->FNextStitchID);
  }

  doc.countNumOfAlwaysShowStitchSimulator();
  editor.ui().refreshCanvas();
  commandFinished(editor);
  return result;
}

bool actPasteFromClipboardExecute(TEditor &editor, TCopyBuffer &buffer, TPointF pointer) {
  // Paste is always offered: with no clipboard file, or one that holds no shapes, nothing
  // changes and the status line says why.
  const auto nothingToPaste = [&editor] {
    showHeldMessage(editor, editor.tr(QStringLiteral("pasteNothing")));
    return false;
  };
  if (!QFileInfo::exists(shapeClipboardPath(editor))) {
    buffer.clear();
    return nothingToPaste();
  }
  try {
    const QStringList leftOut = readShapeClipboard(editor, buffer);
    if (!leftOut.isEmpty()) {
      const QString key = QStringLiteral("clipboardShapesOutOfRange");
      editor.ui().messageBox(key, editor.tr(key) + listShapeNames(leftOut));
    }
  } catch (const std::exception &e) {
    // The standard error box: the failure's own message, with no phrase key.
    editor.ui().messageBox(QString(), QString::fromStdString(e.what()));
    return false;
  }
  if (buffer.Shapes.empty()) return nothingToPaste();
  if (pasteShapes(editor, buffer, TPointF(), false, pointer).Pasted.empty()) return false;

  // The pasted shapes now follow the pointer until the user drops them with a click (the
  // pasted flag keeps a release without movement from ending the drag unrecorded); the
  // drop records their intersections and takes the undo step.
  editor.pointer().FIsShapeDragging = true;
  editor.pointer().FDragSnapValid = false;
  editor.pointer().FIsPasted = true;
  editor.display().FShow_intersections = true;
  return true;
}

void moveOrCopyBySetDistance(TEditor &editor, TCopyBuffer &buffer, bool copy, TPointF offset) {
  // Pasted shapes that follow the pointer are moved or copied from where they are, and
  // what lands at the distance stays there.
  dropPastedShapes(editor);
  // Refused before the cut, so that a move that cannot be pasted takes nothing away.
  if (const QStringList beyond = movedCopies(getSelectedPaths(editor, false, false), offset).Beyond;
      !beyond.isEmpty()) {
    showBeyondRange(editor, beyond);
    return;
  }
  const TUndoGroup group(editor);
  if (copy)
    actCopyToClipboardExecute(editor, buffer);
  else
    actCutToClipboardExecute(editor, buffer);
  // The shapes go by the distance, not to the pointer; the paste mode comes back after.
  struct TRestorePasteMode {
    bool &Mode;
    bool Saved;
    ~TRestorePasteMode() { Mode = Saved; }
  } restore{editor.display().FUseMousePasteMode, editor.display().FUseMousePasteMode};
  editor.display().FUseMousePasteMode = false;
  editor.display().FShow_intersections = true;
  pasteShapes(editor, buffer, offset, true, TPointF());
}

}  // namespace quillon
