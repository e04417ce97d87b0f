#pragma once
// Dragging with the left button down: the selected shapes, the ends of selected lines,
// arcs and Beziers (edge dragging), a selected ellipse by its centre or box corners, and a
// Bezier control handle; with the snapping that each drag applies.
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "platform/input.h"
#include "shell/pointer_state.h"

class QPainter;

namespace quillon {

class TBackdrop;

class TEditor;
class TIntersection;
class TQN_Path;

// Records of every shape end and intersection within 0.1 mm of the real point p, of any
// layer or selection; only the records at the smallest distance stay (ties all stay).
TEdgeDraggingList collectEdgeDragInfos(const TEditor &editor, TPointF p);
// Frees every record, empties the list and empties FSnapPoints.
void clearEdgeDragInfos(TEditor &editor, TEdgeDraggingList &records);
// Refills `records` with the handles under the drawing-box pixel (x, y): ends of selected
// lines, Beziers and arcs within 10 px; with `withEllipses` a selected ellipse's centre or
// box corner within 7 px (which also starts a shape drag); the centre of the one selected
// dot or hole within 7 px. True when any record was added.
bool detectEdgeDragStart(TEditor &editor, TEdgeDraggingList &records, float x, float y, bool withEllipses);
// The geometry a shape has while its ends are dragged: start, end (millimetres), their
// pixel positions and the sweep angle of an arc.
void draggedEdgeGeometry(const TEditor &editor, const TQN_Path &shape, TPointF &start, TPointF &end,
                         TPointF &startPx, TPointF &endPx, float &sweep);
// One step of a shape drag to the drawing-box pixel (x, y).
void dragSelectedShapes(TEditor &editor, float x, float y, TShiftState shift);
// The end of a shape drag (at the release): the dragged shapes' records, the information
// lines of where they went (and of the angle of two dragged lines), one undo step when
// they moved.
void endShapeDrag(TEditor &editor);
// Pasted shapes follow the pointer with no button held (a paste hands them to the drag)
// until something places them. The rule: whatever moves, turns, flips or sizes the
// selection, or changes the tool, leaves the pasted shapes where it puts them, as a click
// leaves them where the pointer holds them. This ends their drag as a click would
// (endShapeDrag: records, one undo step when they moved), and does nothing otherwise. The
// selection's transforms (moveSelectedShapes, rotateSelection, scaleSelection,
// alignSelection, the flips), the tool change (sbToolsClick, which a new paste runs too)
// and Escape call it first; so do the commands that ask for typed values before they move
// the selection, from the question on, and the key handler and the window's command
// dispatch before every command that changes the selection or asks a question
// (tools/key_commands.h: placesPasteFirst). A later pointer move, wheel notch or click then no
// longer carries the shapes away, and a click does the tool's own work. A line type given
// to the selection (a digit, a click on a palette box) places them first too, in the same
// undo step as the line type. Delete and undo take them away and end the paste without
// placing anything (endPasteWithNothingSelected); the view's keys and the wheel leave them
// following.
void dropPastedShapes(TEditor &editor);
// A paste whose shapes no longer follow the pointer because none of them is selected (a
// command deselected them) ends without placing anything and without an undo step, so
// that the next press does its own work (TPointerState::endPaste). Deleting the pasted
// shapes and undo end it themselves; the press, every key and every command of the window
// check it.
void endPasteWithNothingSelected(TEditor &editor);
// dragBackdrop: the image dragged by `delta` millimetres from its place at the press;
// unless Ctrl is held its pivot snaps to the nearest snap target within 5 pixels, or to
// the nearest grid node while the grid is shown.
void dragBackdrop(TEditor &editor, TBackdrop &image, TPointF delta, TShiftState shift);
// Moves a single circle so that it touches the nearest unselected line within 8 px of its
// rim. Outputs the shift in pixels and millimetres; with a painter, draws the guides.
bool snapDraggedCircleToLines(const TEditor &editor, const TQN_Path &circle, QPainter *canvas, TPointF &pixelShift,
                              TPointF &realShift);
// Mirrors the handle opposite the dragged one through their joint to the pointer.
void mirrorOppositeBezierHandle(TEditor &editor, const TBezierEditingInfo &info);
// Applies the current edge drag: every dragged shape rebuilt at its new ends; one undo
// snapshot for the whole drag.
void applyEdgeDragging(TEditor &editor);

// The handle of the selected shapes of `shapes` nearest to the pointer becomes the drag
// anchor FRotationCenter.
void pickDragAnchor(TEditor &editor, const std::vector<TQN_Path *> &shapes);
// The first control handle of a selected ungrouped BEZIER within 7 px of the pixel (x, y).
TBezierEditingInfo hitBezierHandle(const TEditor &editor, float x, float y);
// The neighbour Bezier (or, with allowLine, line) at the joint of the edited handle;
// p is null when none qualifies.
TBezierEditingInfo getOpponentBezierInfo(const TEditor &editor, const TBezierEditingInfo &EditInfo, bool allowLine);
// Moves one control point of a Bezier and rebuilds it (no snapshot, no repaint).
void applyBezierControlPoint(TEditor &editor, const TBezierEditingInfo &info, TPointF P);

}  // namespace quillon
