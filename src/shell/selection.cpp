/*
 * Decides which shapes are selected by setting and clearing a flag on each shape of the document,
 * so no separate list of selected shapes has to be kept in step. The select and deselect commands
 * walk the document's path list, change the flags and then refresh the canvas once. Deselecting
 * everything also ends text editing for a selected text and drops pivot and snap settings tied to
 * the old selection. Range selection adds a geometric test, in which a hole may be judged by its
 * thread instead of its outline. The queries at the end read the same flags and return pointers to
 * shapes that the document still owns.
 */
#include "shell/selection.h"

#include <algorithm>
#include <set>

#include "model/intersection.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"

namespace quillon {

bool isVisibleForSelection(const TEditor &editor, const TQN_Path &shape) {
  const TDrawPallet *palette = getPaletteOfPath(editor.pen(), shape);
  return palette == nullptr || palette->FIsVisible;
}

void deselectAll(TEditor &editor) {
  for (TQN_Path *s : editor.doc().PathList()) {
    // Cleared ahead of the test below, so a shape that was clicked but is not selected loses the
    // mark too.
    s->FIsManuallyClicked = false;
    if (!s->FSelected) continue;
    s->SetSelected(false);
    s->clearTempParams();
    if (editor.tool().FEditingText == s) endDeselectedTextEditing(editor, TTextBoxShow::Home);
  }
  discardTempDistMarkLine(editor);
  // A pivot belongs to the selection it was chosen or set for.
  editor.pointer().FIsRotationCenterSpecified = false;
  editor.pointer().FIsSnapPointManuallySet = false;
}

void endDeselectedTextEditing(TEditor &editor, TTextBoxShow show) {
  editor.tool().FEditingText.reset();
  TPanelValues &panel = editor.panel();
  panel.edText.clear();
  panel.TextEditingEnabled = false;
  // The next text starts upright.
  panel.nbTextRotation = 0.0f;
  editor.ui().showTextBox(show);
}

void resetTextEditor(TEditor &editor, bool freeShape) {
  TTextEntry &entry = editor.tool().FEditingText;
  TQN_Path *shape = entry.get();
  // A text of the document leaves it (with its records) before it is freed; one outside
  // the document is freed with the entry.
  if (freeShape && shape && !entry.isOutsideDocument()) editor.doc().remove(shape);
  // Comes after the block above, which still needs the entry to tell whether the text belongs to
  // the document.
  entry.reset();
  editor.panel().edText.clear();
  editor.panel().TextEditingEnabled = false;
  editor.ui().showTextBox(TTextBoxShow::Refill);
}

void finishTextEditing(TEditor &editor) {
  const TQN_Path *shape = editor.tool().FEditingText.get();
  if (!shape) return;
  if (!shape->isKind(TShapeKind::Text)) {
    resetTextEditor(editor, true);
    return;
  }
  // The entry is not reset on this path, so the shape is still the edited text after the call.
  editor.panel().edText = shape->FText;
  editor.ui().showTextBox(TTextBoxShow::LeaveFocus);
}

void actSelectAllExecute(TEditor &editor) {
  const TShapeList &doc = editor.doc().PathList();
  for (TQN_Path *s : doc) {
    if (s->FLayerID != editor.activeLayer() || !doc.GetlayerVisible(s->FLayerID)) continue;
    if (!isVisibleForSelection(editor, *s)) continue;
    s->SetSelected(true);
  }
  editor.ui().refreshCanvas();
}

void actDeselectAllExecute(TEditor &editor) {
  deselectAll(editor);
  // deselectAll leaves these points alone, so the command has to drop them itself.
  editor.tool().Clicked_Points.clear();
  editor.ui().refreshCanvas();
}

void actLinePaletteSelectAllExecute(TEditor &editor) {
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FPalletIndex == editor.pen().FSelectedPalette) s->SetSelected(true);
  editor.ui().refreshCanvas();
}

void actLinePaletteUnselectLineTypeExecute(TEditor &editor) {
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FSelected && s->FPalletIndex == editor.pen().FSelectedPalette) s->SetSelected(false);
  editor.ui().refreshCanvas();
}

void actLinePaletteUnselectOthersExecute(TEditor &editor) {
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FSelected && s->FPalletIndex != editor.pen().FSelectedPalette) s->SetSelected(false);
  editor.ui().refreshCanvas();
}

void selectShapesInRect(TEditor &editor, TPointF corner1, TPointF corner2, TSelectKeys keys) {
  if (!keys.Ctrl) deselectAll(editor);
  // Sorting the corners makes the drag direction irrelevant: (30, 5) and (10, 20) give left 10,
  // top 5, right 30, bottom 20.
  const TRectF rect(std::min(corner1.X, corner2.X), std::min(corner1.Y, corner2.Y), std::max(corner1.X, corner2.X),
                    std::max(corner1.Y, corner2.Y));
  const bool leatherSimulator = editor.tool().FTool == TTool::LeatherSimulator;
  const bool simulationShown = editor.options().ShowStitchPattern || leatherSimulator;
  const TShapeList &doc = editor.doc().PathList();

  for (TQN_Path *s : doc) {
    // While threads are drawn, a hole is hit through its thread, so it can be taken when the hole
    // itself lies outside the rectangle. Without the simulation it is tested like any other shape.
    const bool isHole = s->isKind(TShapeKind::Hole);
    const bool hit =
        simulationShown && isHole ? holeThreadSegmentInRect(editor, *s, rect) : s->inRange(corner1, corner2, false);
    if (!hit) continue;
    const bool layerVisible = doc.GetlayerVisible(s->FLayerID);
    if (!keys.Shift || isHole) {
      // The leather simulator works on the threads: its holes are taken even while the
      // holes' line type is hidden.
      const bool eligible =
          isVisibleForSelection(editor, *s) || !s->FCatalogGUID.isEmpty() || (leatherSimulator && isHole);
      if (eligible && s->FLayerID == editor.activeLayer() && layerVisible) s->SetSelected(true);
    }
    // Alt asks only for a hit and a visible layer: neither the active layer nor the line type's
    // visibility matters here.
    if (!s->FSelected && keys.Alt && layerVisible) s->SetSelected(true);
  }
  editor.ui().refreshCanvas();
}

bool holeThreadSegmentInRect(const TEditor &editor, const TQN_Path &shape, const TRectF &rect) {
  if (!shape.isKind(TShapeKind::Hole)) return false;
  // The next hole is preferred; the last hole of a row, having none, is tested by the thread back
  // to its previous one.
  const TQN_Path *partner = findShapeById(editor.doc().PathList(), shape.FNextStitchID);
  if (partner == nullptr) partner = findShapeById(editor.doc().PathList(), shape.FPrevStitchID);
  if (partner == nullptr) return false;
  return segmentTouchesRect(shape.Center(), partner->Center(), rect);
}

namespace {

// With right and bottom excluded, a rectangle of zero width or height contains no point.
bool insideHalfOpen(TPointF p, const TRectF &r) {
  return r.Left <= p.X && p.X < r.Right && r.Top <= p.Y && p.Y < r.Bottom;
}

}  // namespace

bool segmentTouchesRect(TPointF a, TPointF b, const TRectF &rect) {
  // A segment wholly inside crosses no edge, so the ends must be tested as well. The edges catch
  // the opposite case: in a rectangle from 0 to 10, (-5, 5) to (15, 5) has both ends outside but
  // crosses the left edge.
  if (insideHalfOpen(a, rect) || insideHalfOpen(b, rect)) return true;
  const TPointF tl{rect.Left, rect.Top}, tr{rect.Right, rect.Top};
  const TPointF br{rect.Right, rect.Bottom}, bl{rect.Left, rect.Bottom};
  return segmentsCross(a, b, tl, tr) || segmentsCross(a, b, tr, br) || segmentsCross(a, b, br, bl) ||
         segmentsCross(a, b, bl, tl);
}

// Each segment's ends must lie on different sides of the other. For (0,0)-(2,2) and (0,2)-(2,0)
// both comparisons differ, giving true.
bool segmentsCross(TPointF p, TPointF q, TPointF r, TPointF s) {
  return isCounterClockwise(p, r, s) != isCounterClockwise(q, r, s) &&
         isCounterClockwise(p, q, r) != isCounterClockwise(p, q, s);
}

// Compares slopes by cross-multiplying, which avoids dividing by zero on vertical segments. Points
// in one line give equal products and so false, the same answer as a clockwise turn.
bool isCounterClockwise(TPointF a, TPointF b, TPointF c) {
  return (double(c.Y) - a.Y) * (double(b.X) - a.X) > (double(b.Y) - a.Y) * (double(c.X) - a.X);
}

namespace {

// Shared by getSelectedPaths and countSelected, so both leave out the same kinds.
bool leftOut(const TQN_Path &s, bool withoutDots, bool withoutHoles) {
  return (withoutDots && s.isKind(TShapeKind::Dot)) || (withoutHoles && s.isKind(TShapeKind::Hole));
}

}  // namespace

// Selected shapes with FMandalaID 0, 7, 7, 0 give three entries here, while countSelected gives
// four.
std::vector<TQN_Path *> getSelectedPaths(const TEditor &editor, bool withoutDots, bool withoutHoles) {
  std::vector<TQN_Path *> list;
  std::set<int> takenRepeats;
  for (TQN_Path *s : editor.doc().PathList()) {
    if (!s->FSelected) continue;
    if (s->FMandalaID != 0 && takenRepeats.count(s->FMandalaID)) continue;
    // Tested before the ID is recorded, so a dot or hole left out does not use up its repeat's
    // place and a later member can still stand for it.
    if (leftOut(*s, withoutDots, withoutHoles)) continue;
    list.push_back(s);
    if (s->FMandalaID > 0) takenRepeats.insert(s->FMandalaID);
  }
  return list;
}

int countSelected(const TEditor &editor, bool withoutDots, bool withoutHoles) {
  return static_cast<int>(
      std::count_if(editor.doc().PathList().begin(), editor.doc().PathList().end(),
                    [&](const TQN_Path *s) { return s->FSelected && !leftOut(*s, withoutDots, withoutHoles); }));
}

bool countSelectedOfKind(const TEditor &editor, TShapeKind kind, int &count) {
  count = static_cast<int>(std::count_if(editor.doc().PathList().begin(), editor.doc().PathList().end(),
                                         [&](const TQN_Path *s) { return s->FSelected && s->FShapeType == kind; }));
  return count > 0;
}

TQN_Path *getSizeEditableShape(const TEditor &editor) {
  // Dots and holes are left out first, so one that precedes a line in the document does not hide
  // it.
  const std::vector<TQN_Path *> paths = getSelectedPaths(editor, true, true);
  if (paths.empty()) return nullptr;
  TQN_Path *first = paths.front();
  if (first->isKind(TShapeKind::Line) || first->isKind(TShapeKind::Ellipse) || first->isKind(TShapeKind::Arc))
    return first;
  return nullptr;
}

}  // namespace quillon
