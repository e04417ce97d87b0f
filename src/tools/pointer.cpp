/*
 * Turns the press, move, release and double click of the pointer into selections, drags, splits
 * and tool clicks. A press mainly records state in editor.pointer(); moves then decide from that
 * state whether an edge, the selected shapes, a tracing image, the view or a selection rectangle
 * follows the pointer, and keep the snap point up to date. The release walks an ordered series of
 * cases, and many of them return, so the order of the tests decides what a gesture means. What is
 * left at the end is a plain left click, which goes to the current tool and then, if that created
 * no shape, to selection.
 */
#include "tools/pointer.h"

#include <cmath>
#include <stdexcept>

#include "construct/tangent_scene_tool.h"
#include "edit/bezier_handles.h"
#include "edit/corner_rounding.h"
#include "edit/curve_chains.h"
#include "edit/mirror_flip.h"
#include "edit/drawing_check.h"
#include "edit/split.h"
#include "library/layer_commands.h"
#include "model/tracing_image.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "render/paint.h"
#include "render/paint_error_log.h"
#include "render/palette_commands.h"
#include "render/snap_marks.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/groups.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/tracing_image_choice.h"
#include "tools/status_info.h"
#include "shell/undo.h"
#include "stitching/hole_queries.h"
#include "stitching/stitch_tool.h"
#include "tools/dragging.h"
#include "tools/draw_tools.h"
#include "tools/mark_tools.h"
#include "tools/offset_tool.h"
#include "tools/hit_test.h"
#include "tools/snapping.h"
#include "tools/tool_change.h"
#include "tools/tool_dispatch.h"
#include "tools/view_commands.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

// A release closer than this to the press (drawing-box pixels) may split with Alt.
constexpr float kSplitClickPx = 5.0f;

bool toolIs(const TEditor &editor, TTool tool) { return editor.tool().FTool == tool; }

// Tools whose figure depends on points clicked so far: pointerMove repaints the canvas for them
// once Clicked_Points holds one.
bool collectsPoints(TTool tool) {
  switch (tool) {
    case TTool::Line:
    case TTool::Rect:
    case TTool::Bezier:
    case TTool::Circle:
    case TTool::CenterLine:
    case TTool::DistMarkLine:
    case TTool::Arc: return true;
    default: return false;
  }
}

// The drag-start decision of a move with the left button down and no shape drag yet.
void detectDragStart(TEditor &editor, float x, float y) {
  // The second search differs in one flag and runs just when the first finds nothing, so a hit of
  // the first kind takes precedence.
  std::vector<TQN_Path *> hits = shapesAtScreenPoint(editor, editor.doc().PathList(), true, x, y, false, false, false);
  if (hits.empty()) hits = shapesAtScreenPoint(editor, editor.doc().PathList(), true, x, y, false, true, false);

  // A gesture already chosen keeps its kind until it ends. FIsRangeSelecting counts too, which is
  // how a press with Ctrl or Alt keeps the shapes under it from being moved.
  const bool busy = editor.pointer().FIsEdgeDragging || editor.pointer().FIsShapeDragging ||
                    editor.pointer().FIsRangeSelecting || editor.pointer().FBezierEditInfo.IsBezierEditing;
  if (busy) return;

  // Edges are tried before whole shapes. An edge found here is dragged when a sticky point exists
  // or the pointer is on an end of the first edge's line; otherwise control falls through and the
  // same move may start a shape drag. The list must hold at least one record when this returns
  // true, because front() is read unchecked.
  if (detectEdgeDragStart(editor, editor.pointer().FDraggingEdges, x, y, false)) {
    TQN_Path *first = editor.pointer().FDraggingEdges.front()->QNPath;
    TPointF end;
    if (editor.snap().FStickyExists || lineEndpointAt(editor, first, x, y, end)) {
      editor.pointer().FIsEdgeDragging = true;
      if (first && first->isKind(TShapeKind::Line)) {
        const TEdgeDraggingInfo &rec = *editor.pointer().FDraggingEdges.front();
        // The end that is not being dragged is passed on: for a line from (0,0) to (10,0) held by
        // its start, that is (10,0).
        addCircleTangentSnapPoints(editor, rec.DraggingStartPt ? first->EndPt() : first->StartPt());
      }
      editor.display().FShow_intersections = true;
      leaveMentoriMode(editor);
      return;
    }
  }

  if (hits.empty() && !detectEdgeDragStart(editor, editor.pointer().FDraggingEdges, x, y, true)) return;
  // FIsShapeDragging was false at the busy test, so it can be true here only if the edge detection
  // just above set it. That is the one way a drag goes on with no hits, since the loop then adds
  // nothing. Otherwise one of the hits must already be selected: dragging an unselected shape does
  // not move it.
  bool anySelected = editor.pointer().FIsShapeDragging;
  for (const TQN_Path *hit : hits) anySelected = anySelected || hit->FSelected;
  if (!anySelected) return;

  editor.pointer().FIsShapeDragging = true;
  // The fingerprint is taken before the first displacement, so it describes the selection as it
  // was when the drag began.
  editor.pointer().FDragStartPrint = selectionFingerprint(editor);
  editor.pointer().FDragPrintValid = true;
  editor.display().FShow_intersections = true;
  leaveMentoriMode(editor);
  {
    // Under way: the dragged shapes' records come when the drag ends (endShapeDrag).
    TDocument::Edit edit = editor.beginEdit();
    for (TQN_Path *shape : editor.doc().PathList())
      if (shape->FSelected) edit.dropRecords(shape);
  }
  // A rotation centre that already exists stays the anchor; only without one is an anchor picked
  // from the hits. The flag is read again because the pick may have set it. With no anchor
  // FDragSnapValid stays false, as pointerDown left it.
  if (!editor.pointer().FIsRotationCenterSpecified) pickDragAnchor(editor, hits);
  if (editor.pointer().FIsRotationCenterSpecified) {
    editor.pointer().FDragSnapValid = true;
    editor.pointer().FDragSnapRawOrigin = editor.pointer().FRotationCenter;
  }
}

// The sewing-order link from the last linked hole L to the clicked hole H.
void linkStitch(TQN_Path &L, TQN_Path &H) {
  // A link is stored on both holes as IDs, with -1 for none. The free side of L is used first: its
  // next link, then its previous one; with both taken the next link is replaced. The closing tests
  // remove a link in the opposite direction, so two holes never point at each other both ways.
  const int lid = L.ID(), hid = H.ID();
  if (L.FNextStitchID == -1) {
    H.FPrevStitchID = lid;
    L.FNextStitchID = hid;
  } else if (L.FPrevStitchID == -1) {
    // L becomes the successor of H. If L has ID 7 and next 9 and hole 12 is clicked, the order is
    // 12, 7, 9. If 7 already led to 12, the old direction is cleared and the link is reversed to
    // 12, 7.
    H.FNextStitchID = lid;
    L.FPrevStitchID = hid;
    if (H.FPrevStitchID == lid) H.FPrevStitchID = -1;
    if (L.FNextStitchID == hid) L.FNextStitchID = -1;
    return;
  } else {
    H.FPrevStitchID = lid;
    L.FNextStitchID = hid;
  }
  if (H.FNextStitchID == lid) H.FNextStitchID = -1;
  if (L.FPrevStitchID == hid) L.FPrevStitchID = -1;
}

// Compares addresses without reading through `shape`, so a remembered pointer can be tested before
// it is used.
bool inDocument(const TEditor &editor, const TQN_Path *shape) {
  for (const TQN_Path *s : editor.doc().PathList())
    if (s == shape) return true;
  return false;
}

// The end of every release that got this far.
void releaseTail(TEditor &editor) {
  editor.pointer().FIsRangeSelecting = false;
  if (editor.tool().FIsMentoriMode) roundSelectedCorners(editor);
  editor.ui().refreshRulers();
}

// Writes one line to the paint-error log, once, when the stitching-record list that every
// snap search walks has grown beyond 20,000 entries (far more than the stitching tool
// collects).
void reportStitchIntersectionOverflow(TEditor &editor) {
  const int count = editor.doc().stitchIntersections().Count();
  // The limit itself is still accepted: 20,000 entries log nothing, 20,001 log one line. The flag
  // is set before logging, so later moves, which call this every time, stay quiet.
  if (count <= 20000 || editor.snap().FStitchIsecOverflowLogged) return;
  editor.snap().FStitchIsecOverflowLogged = true;
  const std::runtime_error report(QStringLiteral("FStitchIntersections grew to %1 entries").arg(count).toStdString());
  logPaintError(editor.display().FLastPaintError, report, nullptr);
}

}  // namespace

// Measures only from the press to the given position in drawing-box pixels, so a pointer that
// wandered off and came back still counts as a click. The limit is exclusive: half a pixel
// sideways is a click, a full pixel is not.
bool isClickWithoutMove(const TEditor &editor, float x, float y) {
  return calcDistance(editor.pointer().FFirstMousePos, {x, y}) < 1.0f;
}

// Does nothing outside the mode, so drag starts can call it unconditionally. The flag is cleared
// last, so sbToolsClick still sees the mode as on.
void leaveMentoriMode(TEditor &editor) {
  if (!editor.tool().FIsMentoriMode) return;
  sbToolsClick(editor, TTool::Select);
  editor.tool().FIsMentoriMode = false;
}

// Pending snapshots are flushed before any state of the new gesture is written. The fields reset
// here are what pointerMove and pointerUp judge the gesture by, so they must be set before the
// early returns below.
void pointerDown(TEditor &editor, TMouseButton Button, TShiftState Shift, float X, float Y) {
  flushPendingSnapshots(editor);
  endPasteWithNothingSelected(editor);
  if (Button == TMouseButton::Left) tangentScenePointerDown(editor, X, Y);
  editor.pointer().FLastKey = 0;
  // Set for the left button alone, which keeps right and middle drags from starting an edge drag,
  // a shape drag or a selection rectangle.
  if (Button == TMouseButton::Left) editor.pointer().FIsMouseDown = true;
  // Both positions start out equal, so a release with no move in between finds that nothing was
  // moved and adds no undo state for a tracing image.
  editor.pointer().FFirstMousePos = editor.pointer().FLastMousePos = {X, Y};
  editor.pointer().FCummulativeShiftDistance = {0.0f, 0.0f};
  editor.pointer().FDragSnapValid = false;
  editor.pointer().FShapeCreated = false;
  editor.pointer().FBezierEditInfo = hitBezierHandle(editor, X, Y);
  editor.pointer().FLastShiftState = Shift;
  settleStickyPoint(editor);

  // These buttons pan whatever the tool is. The offset at the press is kept as the start of the
  // pan.
  if (Button == TMouseButton::Right || Button == TMouseButton::Middle) {
    editor.pointer().FIsScreenDragging = true;
    editor.view().FOriginalOffset = editor.view().FOffset;
    return;
  }
  // A handle under the pointer wins over the tracing tool and over the Ctrl or Alt rectangle.
  if (editor.pointer().FBezierEditInfo.IsBezierEditing) return;
  if (toolIs(editor, TTool::TracingImage)) {
    // The tracing tool grabs the chosen image's pivot, else the first image under the
    // pointer (by its unrotated rectangle).
    TTracingImageList &images = editor.tracingImages();
    if (isOverBackdropPivot(editor, {X, Y})) {
      images.FDraggingPivot = getSelectedBackdrop(editor);
    } else if (TBackdrop *hit = getBackdropAtPoint(editor, virtualToRealXY(editor.view(), X, Y))) {
      images.FDraggingBackdrop = hit;
      // pointerMove hands dragBackdrop the whole distance since the press, not the last step, so
      // the corner at the press has to be remembered.
      images.FBackDropOrgTopLeft = hit->LeftTop;
      if (images.FChosen != images.indexOf(hit)) cmbBackdropChange(editor, images.indexOf(hit));
    }
    return;
  }
  // Set on the press already, so that detectDragStart finds the pointer busy and a drag with Ctrl
  // or Alt draws a rectangle even over a selected shape. A release without movement is still
  // treated as a click.
  if (hasCtrl(Shift) || hasAlt(Shift)) editor.pointer().FIsRangeSelecting = true;
}

void pointerMove(TEditor &editor, TShiftState Shift, float X, float Y) {
  bool repaint = false;
  if (editor.tool().FTool == TTool::DimensionLine && !editor.tool().Clicked_Points.empty()) repaint = true;
  // Follows the pointer with no button held; the release in pointerUp ends it.
  if (editor.tool().FIsMandalaCenterChangeMode) {
    editor.display().Mandala.Center = virtualToRealXY(editor, X, Y, true);
    repaint = true;
  }

  TTracingImageList &images = editor.tracingImages();
  // The hover mark is frozen while the pivot itself is dragged, and a repaint is asked for only
  // when it changes.
  if (images.FDraggingPivot == nullptr) {
    const bool hovering = isOverBackdropPivot(editor, {X, Y});
    if (hovering != images.FPivotHover) {
      images.FPivotHover = hovering;
      repaint = true;
    }
  }
  const bool draggingImage = images.FDraggingPivot != nullptr || images.FDraggingBackdrop != nullptr;

  // Runs before the chain below, so the move that starts a shape drag also carries out its first
  // step.
  if (editor.pointer().FIsMouseDown && !editor.pointer().FIsShapeDragging && !draggingImage)
    detectDragStart(editor, X, Y);

  if (images.FDraggingPivot != nullptr) {
    moveTracingImagePivot(*images.FDraggingPivot, virtualToRealXY(editor.view(), X, Y));
    repaint = true;
  } else if (images.FDraggingBackdrop != nullptr) {
    dragBackdrop(editor, *images.FDraggingBackdrop,
                 virtualToRealXY(editor.view(), X, Y) - virtualToReal(editor.view(), editor.pointer().FFirstMousePos),
                 Shift);
    repaint = true;
  } else if (editor.pointer().FIsScreenDragging) {
    followScreenDrag(editor, {X, Y});
    repaint = true;
  } else if (editor.pointer().FIsShapeDragging) {
    dragSelectedShapes(editor, X, Y, Shift);
    // The fallback for a left drag that took hold of nothing: with these tools, or with Alt under
    // any tool, it becomes a selection rectangle.
    repaint = true;
  } else if (editor.pointer().FIsMouseDown &&
             (toolIs(editor, TTool::Select) || toolIs(editor, TTool::Mentori) ||
              toolIs(editor, TTool::LeatherSimulator) || hasAlt(Shift)) &&
             !editor.pointer().FBezierEditInfo.IsBezierEditing && !editor.pointer().FIsEdgeDragging) {
    editor.pointer().FIsRangeSelecting = true;
    repaint = true;
  }

  // Up to here FLastMousePos still holds the previous position, so the drag steps above can work
  // out how far this move went. Updating it earlier would hide that step from them.
  editor.pointer().FLastMousePos = {X, Y};
  editor.pointer().FLastShiftState = Shift;
  updateLintHover(editor, X, Y);
  if (tangentScenePointerMove(editor, X, Y)) repaint = true;

  // The sticky point under the pointer, whatever the buttons.
  reportStitchIntersectionOverflow(editor);
  TPointF target;
  // A repaint is needed only when the sticky point appears, changes place or vanishes, not while
  // it stays the same.
  if (snapToNearest(editor, X, Y, 5.0f, editor.doc().PathList(), false, target, false)) {
    if (!editor.snap().FStickyExists || editor.snap().FStickyPoint != target) {
      editor.snap().FStickyExists = true;
      editor.snap().FStickyPoint = target;
      repaint = true;
    }
  } else if (editor.snap().FStickyExists) {
    editor.snap().FStickyExists = false;
    repaint = true;
  }
  settleStickyPoint(editor);

  // The notch being placed follows the pointer once its point on the edge is fixed.
  const bool notching = editor.tool().FIsNotchMode && !editor.tool().Clicked_Points.empty();
  // Cases where something drawn on the canvas depends on the pointer position, so each move has to
  // redraw it. In the remaining cases refreshing the rulers is enough.
  if (editor.display().FShowRuler || notching || editor.tool().FStitchingCount > 0 ||
      editor.pointer().FIsRangeSelecting || editor.pointer().FIsEdgeDragging ||
      editor.pointer().FBezierEditInfo.IsBezierEditing ||
      (collectsPoints(editor.tool().FTool) && !editor.tool().Clicked_Points.empty()) ||
      isDrawingTool(editor.tool().FTool))
    repaint = true;
  const bool full = repaint || (editor.display().FShowRuler && !editor.display().FShowGrid) ||
                    (editor.display().FShowRuler && toolIs(editor, TTool::Select)) || editor.tool().FIsOffsetMode ||
                    (toolIs(editor, TTool::DimensionLine) && editor.tool().Clicked_Points.size() > 1);
  if (full)
    editor.ui().refreshCanvas();
  else
    editor.ui().refreshRulers();
  updateStatusBar(editor, X, Y);
  if (editor.tool().FIsOffsetMode) showOffsetRadius(editor);
}

// The tests run from special modes and running drags down to the plain click. A new case has to be
// placed with care: the branches above it may already have returned, and those below rely on flags
// cleared on the way.
void pointerUp(TEditor &editor, TMouseButton Button, TShiftState Shift, float X, float Y) {
  editor.pointer().FLastKey = 0;
  // pointerDoubleClick has already done its work when this release arrives; handling it as a click
  // would deselect the chain just chosen.
  if (editor.pointer().FDoubleClicked) {
    editor.pointer().FDoubleClicked = false;
    return;
  }
  // A drag that ends where it began is dropped and the release goes on as a click. Pasted shapes
  // are excepted, since they follow the pointer and may be put down by a click that does not move.
  if (editor.pointer().FIsShapeDragging && editor.pointer().FFirstMousePos == TPointF{X, Y} &&
      !editor.pointer().FIsPasted)
    editor.pointer().FIsShapeDragging = false;
  // A centre picked as the anchor of one drag lasts until the release; one set by hand stays.
  if (editor.pointer().FIsRotationCenterSpecified && !editor.pointer().FIsSnapPointManuallySet)
    editor.pointer().FIsRotationCenterSpecified = false;
  // The release of any button ends the centre change, the centre staying where the
  // pointer was; a pan that a right or middle press started ends with it.
  if (editor.tool().FIsMandalaCenterChangeMode) {
    editor.tool().FIsMandalaCenterChangeMode = false;
    editor.pointer().FIsMouseDown = false;
    editor.pointer().FIsScreenDragging = false;
    return;
  }
  TTracingImageList &images = editor.tracingImages();
  // Compares the press with the last reported move, not with X and Y. It decides whether a tracing
  // image gets an undo state and marks the document as changed.
  const bool moved = !isSamePoint(editor.pointer().FFirstMousePos, editor.pointer().FLastMousePos, 0.01f);
  if (TBackdrop *image = images.FDraggingPivot) {
    images.FDraggingPivot = nullptr;
    editor.pointer().FIsMouseDown = false;
    if (moved) {
      image->addCurrentStateToUndo();
      editor.setDocumentChanged(true);
    }
    editor.ui().showTracingImages();
    editor.ui().refreshCanvas();
    return;
  }
  if (TBackdrop *image = images.FDraggingBackdrop) {
    images.FDraggingBackdrop = nullptr;
    editor.pointer().FIsMouseDown = false;
    if (moved) {
      image->addCurrentStateToUndo();
      // The image's place is saved with the document.
      editor.setDocumentChanged(true);
    }
    cmbBackdropChange(editor, images.indexOf(image));
    return;
  }
  // While the view is being panned, a release ends the pan and not the shape drag, so shapes that
  // hang on the pointer are not dropped by it.
  if (editor.pointer().FIsShapeDragging && !editor.pointer().FIsScreenDragging) {
    endShapeDrag(editor);
    // An ellipse's centre or corner records that started this drag end with it, so they
    // do not count as an edge drag for the grid snap afterwards.
    if (!editor.pointer().FIsEdgeDragging) clearEdgeDragInfos(editor, editor.pointer().FDraggingEdges);
    return;
  }

  // Kept because the handle branch below must know whether the left button was down, after the
  // flag has been cleared.
  const bool wasDown = editor.pointer().FIsMouseDown;
  editor.pointer().FIsMouseDown = false;
  editor.pointer().FLastShiftState = Shift;
  editor.pointer().FIsScreenDragging = false;
  const bool click = isClickWithoutMove(editor, X, Y);

  // The middle button pans when it moves and deletes the selection when it does not.
  if (Button == TMouseButton::Middle && click) {
    deleteSelectedShapes(editor);
    editor.ui().refreshCanvas();
    return;
  }
  // Takes every left release in this mode, moved or not, so neither the rectangle nor the tool
  // click below is reached.
  if (isTangentCircleMode(editor) && Button == TMouseButton::Left) {
    editor.pointer().FIsRangeSelecting = false;
    toggleTangentPrimitiveSelection(editor, X, Y, Shift);
    return;
  }
  if (hasAlt(Shift)) {
    if (hasCtrl(Shift)) {
      // The eyedropper: the line type of the shape under the pointer becomes the pen.
      editor.pointer().FIsRangeSelecting = false;
      const std::vector<TQN_Path *> hits =
          shapesAtScreenPoint(editor, editor.doc().PathList(), false, X, Y, true, true, true);
      // Only the first hit counts, and only with a palette index from 0 to 39; otherwise the pen
      // stays as it is.
      if (!hits.empty() && hits.front()->FPalletIndex >= 0 && hits.front()->FPalletIndex <= 39)
        selectPalette(editor, hits.front()->FPalletIndex, true);
      return;
    }
  } else if (toolIs(editor, TTool::DistMarkLine) && Button == TMouseButton::Left) {
    // Only the first point of the mark snaps to the sticky point; later ones take the pointer
    // position.
    const TPointF at = editor.tool().Clicked_Points.empty() && editor.snap().FStickyExists ? editor.snap().FStickyPoint
                                                                              : virtualToRealXY(editor, X, Y);
    // FShapeCreated makes the same release skip the splitting and selecting below and go straight
    // to the tail.
    editor.pointer().FShapeCreated = commitDistanceMarkingTool(editor, at, false, nullptr) != nullptr;
    editor.ui().refreshCanvas();
  }

  // An edge drag is applied once, at the release; one that moved less than a pixel falls through
  // to the cases below.
  if (editor.pointer().FIsEdgeDragging && !click) {
    applyEdgeDragging(editor);
    editor.pointer().FIsEdgeDragging = false;
    clearEdgeDragInfos(editor, editor.pointer().FDraggingEdges);
    editor.ui().refreshCanvas();
    releaseTail(editor);
    return;
  }

  if (editor.pointer().FBezierEditInfo.IsBezierEditing && wasDown) {
    if (click) {
      releaseTail(editor);
      return;
    }
    TBezierEditingInfo info = editor.pointer().FBezierEditInfo;
    editor.pointer().FBezierEditInfo.IsBezierEditing = false;
    TPointF p = virtualToReal(editor, editor.pointer().FLastMousePos, true);
    // Shift alone holds the handle to an axis. Shift with Ctrl leaves it free and mirrors the
    // opposite handle, which has to come after the new point is applied because it follows from
    // it.
    if (hasShift(Shift) && !hasCtrl(Shift)) p = constrainHandleToAxis(info, p);
    applyBezierControlPoint(editor, info, p);
    if (hasShift(Shift) && hasCtrl(Shift)) mirrorOppositeBezierHandle(editor, info);
    editor.pointer().FBezierEditInfo = TBezierEditingInfo{};
    editor.ui().refreshCanvas();
    commandFinished(editor);
    releaseTail(editor);
    return;
  }

  // Ctrl or Alt on the press set FIsRangeSelecting, so with either of them this tool places no
  // holes and the release can select instead.
  if (editor.tool().FIsStitchTool && !editor.pointer().FIsRangeSelecting && Button == TMouseButton::Left) {
    placeStitchingHoles(editor, X, Y);
    editor.ui().refreshCanvas();
    releaseTail(editor);
    return;
  }

  // Alt and a click on a selected line, arc, circle or Bezier splits it there.
  const bool splitTried = hasAlt(Shift) && Button == TMouseButton::Left && !editor.pointer().FShapeCreated &&
                          calcDistance(editor.pointer().FFirstMousePos, {X, Y}) < kSplitClickPx;
  if (splitTried && splitAtPoint(editor, X, Y)) {
    editor.pointer().FIsRangeSelecting = false;
    return;
  }

  if (editor.pointer().FIsRangeSelecting && !click) {
    editor.pointer().FIsRangeSelecting = false;
    TSelectKeys keys;
    // The keys held at the release count, not those at the press.
    keys.Shift = hasShift(Shift);
    keys.Ctrl = hasCtrl(Shift);
    keys.Alt = hasAlt(Shift);
    selectShapesInRect(editor, virtualToReal(editor, editor.pointer().FFirstMousePos), virtualToRealXY(editor, X, Y),
                       keys);
    applyToSelectedGroups(editor, false);
    releaseTail(editor);
    return;
  }

  if (Button != TMouseButton::Left || editor.pointer().FShapeCreated) {
    if (Button == TMouseButton::Right && !editor.pointer().FShapeCreated && click) {
      TBezierEditingInfo handle = hitBezierHandle(editor, X, Y);
      if (handle.p) {
        // Stored before the menu opens, as are the clicked item and position below, so that they
        // are in place when a menu entry runs.
        editor.pointer().FBezierEditInfo = handle;
        editor.ui().popupMenu(TPopupMenu::BezierControlPoints, {X, Y});
      } else {
        TQN_Path *other = nullptr;
        const bool onOther = shapeOnOtherLayerAt(editor, X, Y, other);
        if (onOther || countSelected(editor, true, false) > 0) {
          TQN_Path *item = nullptr;
          // Null when no selected shape lies under the pointer, for example when the menu opens
          // for a shape on another layer.
          editor.pointer().FLastRightClickMousePosItem = selectedShapeAt(editor, X, Y, item) ? item : nullptr;
          editor.pointer().FLastRightClickRealPos = virtualToRealXY(editor, X, Y);
          editor.drawingCheck().ResolveIssuesVisible = hasDrawingIssue(editor, editor.pointer().FLastRightClickMousePosItem);
          editor.ui().popupMenu(TPopupMenu::SelectedItems, {X, Y});
        }
      }
    }
    releaseTail(editor);
    return;
  }

  // Left button, nothing created yet.
  editor.tool().FSplitNotSelectedWarning = false;
  // A split that failed above is not tried again; this is for releases 5 pixels or more from the
  // press that were not a rectangle.
  if (hasAlt(Shift) && !splitTried && splitAtPoint(editor, X, Y)) {
    editor.pointer().FIsRangeSelecting = false;
    return;
  }
  // Selection is cleared here and selectByClick only adds to it. Shift therefore extends the
  // selection by skipping this step, and so do the three cases in `keep`.
  if (!hasShift(Shift) && !hasCtrl(Shift)) {
    const bool keep = editor.tool().FIsOffsetMode || (editor.options().IncrementalSelectionMode) ||
                      (toolIs(editor, TTool::Mentori) && editor.options().MentoriWithoutCtrl);
    if (!keep) deselectAll(editor);
  }
  if (!click) {
    setInfoRangeText(editor, QStringLiteral("Mouse up pos is not same as the first pos. ") +
                                 QString::number(double(calcDistance(editor.pointer().FFirstMousePos, {X, Y}))));
    editor.ui().setRangeText(editor.statusInfo().texts().Range);
    releaseTail(editor);
    return;
  }
  const TPointF pt = editor.snap().FStickyExists ? editor.snap().FStickyPoint : virtualToRealXY(editor, X, Y);
  // Tells the tool that the click repeats its last point.
  const bool same = !editor.tool().Clicked_Points.empty() && editor.tool().Clicked_Points.back() == pt;
  if (!hasAlt(Shift)) dispatchToolClick(editor, pt, same, Shift);
  // A shape made by the tool click must not lead to a selection as well. selectByClick returns
  // false only when it used a line as mirror axis, and then the tail is skipped.
  if (!editor.pointer().FShapeCreated && !selectByClick(editor, Shift, X, Y, pt)) return;
  releaseTail(editor);
}

bool selectByClick(TEditor &editor, TShiftState Shift, float x, float y, TPointF pt) {
  const bool plain = !hasCtrl(Shift) && !hasShift(Shift);
  const bool allLayers = hasAlt(Shift) || editor.tool().FIsOffsetMode;
  std::vector<TQN_Path *> hits =
      shapesAtScreenPoint(editor, editor.doc().PathList(), false, x, y, plain, false, allLayers);
  if (hits.empty())
    hits = shapesAtScreenPoint(editor, editor.doc().PathList(), false, x, y, plain, true,
                               allLayers || editor.tool().FInLineSymmetryMode);

  bool closedOutline = false;
  for (const TQN_Path *hit : hits) closedOutline = closedOutline || (hit->isKind(TShapeKind::Other) && hit->fillPath());

  TDisplayState &canvas = editor.display();
  int n = 0;
  for (TQN_Path *hit : hits) {
    // Once a filled outline is among the hits, this tool passes over everything else lying on it.
    if (toolIs(editor, TTool::LeatherSimulator) && closedOutline &&
        !(hit->isKind(TShapeKind::Other) && hit->fillPath()))
      continue;
    if (canvas.SelectNextStitchingHoleMode) {
      if (!hit->isKind(TShapeKind::Hole) || hit == editor.tool().FLastStitch) continue;
      if (editor.tool().FLastStitch && inDocument(editor, editor.tool().FLastStitch)) {
        linkStitch(*editor.tool().FLastStitch, *hit);
        // The clicked hole becomes the start of the next link, so successive clicks string holes
        // together. The break limits a click to one link even where holes overlap.
        editor.tool().FLastStitch = hit;
        hit->SetSelected(true);
        // Thread points follow the hole's fields; those of a hole without an iron are kept.
        if (hit->PrickingIron()) hit->calcStitchInOutPos();
        ++n;
        commandFinished(editor);
        break;
      }
      continue;
    }
    if (editor.tool().FInLineSymmetryMode) {
      // The first LINE hit is the mirror axis; the release ends there.
      if (!hit->isKind(TShapeKind::Line)) continue;
      commitLineSymmetry(editor, *hit);
      return false;
    }
    if (editor.tool().FIsOffsetMode && (hit->isKind(TShapeKind::Other) || hit->isKind(TShapeKind::Text))) continue;
    if (hasCtrl(Shift)) {
      if (isVisibleForSelection(editor, *hit) &&
          (hit->FLayerID == editor.activeLayer() || hasAlt(Shift) || canvas.IgnoreLayer))
        hit->SetSelected(!hit->FSelected);
    } else {
      hit->SetSelected(true);
      // Later hits leave it alone, so it keeps the shape that was selected first.
      if (!editor.pointer().FFirstSelection) editor.pointer().FFirstSelection = hit;
    }
    // Selecting a member of a radial repeat takes over its centre, section count and rotation as
    // the current ones. With several such hits the last one wins.
    if (hit->FSelected && hit->FMandalaID > 0) {
      canvas.Mandala.Center = hit->FMandalaCenter;
      canvas.Mandala.NumSections = float(hit->FNumMandalaSections);
      canvas.Mandala.Rotation = hit->FMandalaRotation;
    }
    hit->FClickedPoint = pt;
    hit->FIsManuallyClicked = true;
    showShapeInfo(editor, *hit);
    ++n;
    if (hit->FSelected && hit->isKind(TShapeKind::Text))
      editTextShape(editor, *hit);
    else if (!hit->FSelected && hit == editor.tool().FEditingText)
      endDeselectedTextEditing(editor, TTextBoxShow::Refill);
  }

  showLineAngleInfo(editor);
  if (n > 0) {
    applyToSelectedGroups(editor, false);
    updateSelectionInfo(editor);
    editor.ui().refreshCanvas();
    return true;
  }
  // A click on nothing clears the selection here even with Shift or in incremental mode, where
  // pointerUp left it alone. Ctrl keeps it.
  if ((toolIs(editor, TTool::Select) || toolIs(editor, TTool::LeatherSimulator)) && !hasCtrl(Shift)) {
    deselectAll(editor);
    editor.display().FShow_intersections = false;
    editor.ui().refreshCanvas();
  } else if (editor.tool().FIsOffsetMode) {
    runOffsetTool(editor);
    updateSelectionInfo(editor);
  } else if (toolIs(editor, TTool::Text)) {
    beginTextEntry(editor);
    editor.ui().refreshCanvas();
  } else if (toolIs(editor, TTool::Mentori)) {
    deselectAll(editor);
    editor.ui().refreshCanvas();
  }
  return true;
}

void pointerDoubleClick(TEditor &editor) {
  editor.pointer().FIsMouseDown = false;
  // Makes the release that follows return at once. It is set before the stitching tool's early
  // return, so that tool ignores the release too.
  editor.pointer().FDoubleClicked = true;
  if (toolIs(editor, TTool::Stitch)) return;
  // A double click on a Bezier handle makes the handle across its joint symmetric.
  const TPointF at = editor.pointer().FLastMousePos;
  const TBezierEditingInfo handle = hitBezierHandle(editor, at.X, at.Y);
  if (handle.p) {
    editor.pointer().FBezierEditInfo = handle;
    adjustOpponentHandle(editor, TOpponentHandle::Symmetric);
    editor.pointer().FBezierEditInfo.IsBezierEditing = false;
    return;
  }
  // The chain under the pointer is chosen with the stitching holes that lie on it.
  selectConnectedShapes(editor, at);
  // The chain is read before holes are added, so the holes are looked up along the chosen paths
  // alone.
  const std::vector<TQN_Path *> chain = getSelectedPaths(editor, true, true);
  if (!chain.empty())
    for (TQN_Path *hole : getHolesOnPaths(editor, chain)) hole->SetSelected(true);
  editor.pointer().FIsRangeSelecting = false;
  if (editor.tool().FIsMentoriMode) roundSelectedCorners(editor);
  updateSelectionInfo(editor);
  editor.ui().refreshCanvas();
  if (countSelected(editor, false, false) > 0) return;
  // Nothing was chosen: a shown tracing image under the pointer is taken up with the
  // tracing tool; elsewhere the layer of the shape under the pointer becomes the current one.
  TTracingImageList &images = editor.tracingImages();
  // With images hidden the pointer counts as being over none, and the layer branch is taken.
  TBackdrop *image = images.FShown ? getBackdropAtPoint(editor, virtualToRealXY(editor.view(), at.X, at.Y)) : nullptr;
  if (image) {
    if (!toolIs(editor, TTool::TracingImage)) sbToolsClick(editor, TTool::TracingImage);
    cmbBackdropChange(editor, images.indexOf(image));
  } else {
    actLayer_ActivateLayerOfSelectedShapeExecute(editor);
  }
}

}  // namespace quillon
