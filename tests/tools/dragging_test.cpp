/*
 * Exercises the mouse-drag code of the select tool: picking up handles, the live geometry of a
 * dragged end, whole-shape drags with their snaps, and the rebuild once a drag is applied. The
 * functions pass their state through the editor (pointer, snap, view and display fields), so a
 * test either seeds those fields directly or sends real press, move and release events. Edge drags
 * run detection first, then a pointer position, then the geometry query or the apply call. Shape
 * drags run press, moves and end, and the end decides about intersections and the undo step.
 * Expected values are in millimetres unless they are named or compared as pixels.
 */
#include "tools/dragging.h"
#include "edit/move_shapes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <numbers>

#include "model/intersection.h"
#include "model/model_test_util.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "render/paint.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"
#include "tools/pointer.h"
#include "shell/view_transform.h"

namespace quillon {
namespace {

using test::pointNear;

// A view of 10 pixels per millimetre with the drawing origin at pixel (100, 100); the
// grid is off unless a test turns it on, so only the shapes of the test attract snaps.
class DraggingTest : public test::EditorTest {
 protected:
  void SetUp() override {
    editor.view().FScale = 10.0f;
    editor.view().FOffset = {100.0f, 100.0f};
    editor.display().FShowGrid = false;
    editor.tool().FTool = TTool::Select;
  }

  // With the default view a drawing point maps to ten times its value plus 100, so (12, 3) becomes
  // pixel (220, 130). It reads the view at the time of the call, so tests that change scale or
  // offset must do so before they convert points.
  TPointF px(TPointF real) const { return realToVirtual(editor.view(), real); }

  // The shape stays outside the document while its outline is drawn, so an add always receives
  // finished geometry. The ID is taken from the document here, not at the time of the add.
  std::unique_ptr<TQN_Path> newShape() {
    return std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  }
  // Ownership passes to the document. The returned pointer is only for looking at the shape and
  // must not be used once a test removes the shape or clears the document.
  TQN_Path *put(std::unique_ptr<TQN_Path> s) { return editor.doc().add(std::move(s), 0); }
  // The end is computed by rotating the start about the centre by the sweep, so the stored ends
  // and the sweep agree. With centre (0, 0), radius 50, start 0 and sweep 90 the arc runs from
  // (50, 0) to (0, 50). A negative sweep turns the other way. The Width of such an arc reads back
  // as its radius, unlike that of an ellipse.
  TQN_Path *addArc(TPointF c, float r, float startDeg, float sweep) {
    std::unique_ptr<TQN_Path> s = newShape();
    const double a = startDeg * std::numbers::pi / 180.0;
    const TPointF st{static_cast<float>(c.X + r * std::cos(a)), static_cast<float>(c.Y + r * std::sin(a))};
    s->drawArcPath(c, {r, r}, st, rotatePoint(st, c, sweep), sweep);
    return put(std::move(s));
  }
  TQN_Path *addBezier(TPointF a, TPointF c1, TPointF c2, TPointF b) {
    std::unique_ptr<TQN_Path> s = newShape();
    s->drawBezierPath(a, c1, c2, b);
    return put(std::move(s));
  }
  // Here w and h are full box sizes, not radii: 10 by 6 around (20, 20) gives a box from (15, 17)
  // to (25, 23). Equal values make a circle, so 10 by 10 has radius 5.
  TQN_Path *addEllipse(TPointF c, float w, float h) {
    std::unique_ptr<TQN_Path> s = newShape();
    s->drawEllipsePath(c, w, h);
    return put(std::move(s));
  }
  // Here r is a radius, while the Width of a dot is its diameter: a dot of radius 1 reports 2.
  TQN_Path *addDot(TPointF c, float r) {
    std::unique_ptr<TQN_Path> s = newShape();
    s->drawDotPath(c, r);
    return put(std::move(s));
  }

  // What the press and the drag-start detection leave for a shape drag from `at`.
  void beginShapeDrag(TPointF at) {
    // First and last position start out equal, so no distance has been travelled yet and the first
    // move counts from the press.
    editor.pointer().FFirstMousePos = editor.pointer().FLastMousePos = px(at);
    editor.pointer().FCummulativeShiftDistance = {0.0f, 0.0f};
    editor.pointer().FIsMouseDown = true;
    editor.pointer().FIsShapeDragging = true;
    // The print must be taken before the first move, because the end of the drag compares the
    // selection with it to decide whether an undo step is due.
    editor.pointer().FDragStartPrint = selectionFingerprint(editor);
    editor.pointer().FDragPrintValid = true;
  }
  // One move of the pointer to a drawing-box pixel, as the move handler passes it on.
  void moveTo(TPointF pixel, TShiftState shift = 0) {
    // The drag call comes before the update, so while it runs FLastMousePos still holds the pixel
    // of the previous move. Storing the new pixel first would hide the step just made.
    dragSelectedShapes(editor, pixel.X, pixel.Y, shift);
    editor.pointer().FLastMousePos = pixel;
    editor.pointer().FLastShiftState = shift;
  }
  // The user's press and moves of the left button at drawing points.
  void press(TPointF at) {
    const TPointF p = px(at);
    pointerDown(editor, TMouseButton::Left, 0, p.X, p.Y);
  }
  void movePointer(TPointF at) {
    const TPointF p = px(at);
    pointerMove(editor, 0, p.X, p.Y);
  }
  void release(TPointF at) {
    const TPointF p = px(at);
    pointerUp(editor, TMouseButton::Left, 0, p.X, p.Y);
  }
  // A press at `from` and a drag to `to`: the first move, a tenth of a millimetre (one
  // pixel) towards `to`, starts the drag over the pressed shape, as a hand's first
  // movement does.
  void pressAndDrag(TPointF from, TPointF to) {
    // For a drag from (0, 0) to (30, 0) the pointer goes to (0.1, 0) and then straight to (30, 0).
    // The length test skips the extra step for very short drags and also prevents a division by
    // zero when both points are the same.
    press(from);
    const TPointF step = to - from;
    const float length = std::hypot(step.X, step.Y);
    if (length > 0.1f) movePointer(from + step * (0.1f / length));
    movePointer(to);
  }
  // An edge drag of the records under the pixel `from`, the pointer now at `to`.
  void edgeDrag(TPointF from, TPointF to, TShiftState shift = 0) {
    // Both points are pixels here, unlike those of pressAndDrag, and the shape must already be
    // selected or detection finds nothing. A failed assertion leaves only this helper, not the
    // calling test. No move event is sent: the geometry code reads the last position and shift
    // state from the pointer fields set below.
    ASSERT_TRUE(detectEdgeDragStart(editor, editor.pointer().FDraggingEdges, from.X, from.Y, false));
    editor.pointer().FIsEdgeDragging = true;
    editor.pointer().FLastMousePos = to;
    editor.pointer().FLastShiftState = shift;
  }
  // The first pair of points is in drawing units, the second in pixels as the painters use them.
  // They are kept apart because they can disagree: while an arc end snaps to a round angle, its
  // pixel end stays under the pointer.
  struct TGeometry {
    TPointF start, end, startPx, endPx;
    float sweep = 0.0f;
  };
  // The result depends on the editor's current drag state as well as on the shape, so the same
  // shape can answer differently after a flag, the shift state or the pointer changes. The stored
  // shape is not altered.
  TGeometry geometry(const TQN_Path &s) const {
    TGeometry g;
    draggedEdgeGeometry(editor, s, g.start, g.end, g.startPx, g.endPx, g.sweep);
    return g;
  }
};

// --- Collecting the records at a point ------------------------------------------------

TEST_F(DraggingTest, CollectKeepsOnlyTheNearestRecordsOfEveryLayerAndSelection) {
  // Only the smallest distance within 0.1 mm survives, whatever kind of record it belongs to. The
  // layer is created hidden so that the second line proves that neither visibility nor selection
  // filters this collection, in contrast to the detection of handles further down.
  doc().addLayer(1, QStringLiteral("Hidden"), false);
  const TPointF J{10.0f, 10.0f};
  TQN_Path *a = addLine({0, 10}, J);
  TQN_Path *b = addLine(J, {10, 20}, 1);  // on a hidden layer, unselected: still taken
  TIntersection *near = new TIntersection({10.05f, 10.0f}, a, b);
  editor.doc().addIntersection(near);

  struct Case {
    TPointF p;
    int ends;           // line-end records expected
    bool intersection;  // the intersection record expected
  } cases[] = {
      {J, 2, false},                 // the joint itself: both ends, the intersection 0.05 away left out
      {{10.04f, 10.0f}, 0, true},    // nearer to the intersection (0.01) than to the ends (0.04)
      {{10.2f, 10.0f}, 0, false},    // nothing within 0.1 mm
      {{9.95f, 10.0f}, 2, false},    // ends 0.05 away, intersection 0.1 away
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "p=(" << c.p.X << ", " << c.p.Y << ")");
    const TEdgeDraggingList records = collectEdgeDragInfos(editor, c.p);
    int ends = 0;
    bool sawIntersection = false;
    for (const auto &r : records) {
      // A record stands either for an intersection or for a shape's end, so QNPath is expected to
      // be null whenever FIntersection is set.
      if (r->FIntersection) {
        sawIntersection = true;
        EXPECT_EQ(r->FIntersection, near);
        EXPECT_EQ(r->QNPath, nullptr);
      } else {
        ++ends;
        // The first line ends at the joint and the second starts there, so each must be marked at
        // that one end only. Marking both ends would drag the whole line along.
        EXPECT_TRUE((r->QNPath == a && r->DraggingEndPt && !r->DraggingStartPt) ||
                    (r->QNPath == b && r->DraggingStartPt && !r->DraggingEndPt));
      }
    }
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(sawIntersection, c.intersection);
  }
}

// All three candidates sit exactly on the joint, 0.03 mm from the pointer, so none is nearer than
// another and all must be kept. Dropping ties would tear a joint apart, since only one of its
// shapes would follow the pointer.
TEST_F(DraggingTest, CollectKeepsTiesIncludingAnIntersectionAtTheSamePoint) {
  const TPointF J{10.0f, 10.0f};
  TQN_Path *a = addLine({0, 10}, J);
  TQN_Path *b = addLine(J, {10, 20});
  editor.doc().addIntersection(new TIntersection(J, a, b));
  const TEdgeDraggingList records = collectEdgeDragInfos(editor, {10.03f, 10.0f});
  ASSERT_EQ(records.size(), 3u);
  for (const auto &r : records) EXPECT_NEAR(r->Distance, 0.03f, 1e-5f);
}

// The call has a second effect besides emptying the list it is given: the extra snap points in the
// editor go too. Only one record is collected beforehand, because the line's other end is 1 mm
// away and out of reach.
TEST_F(DraggingTest, ClearEmptiesTheRecordsAndTheExtraSnapPoints) {
  addLine({0, 0}, {1, 0});
  TEdgeDraggingList records = collectEdgeDragInfos(editor, {0, 0});
  ASSERT_EQ(records.size(), 1u);
  editor.snap().FSnapPoints = {{1, 1}, {2, 2}};
  clearEdgeDragInfos(editor, records);
  EXPECT_TRUE(records.empty());
  EXPECT_TRUE(editor.snap().FSnapPoints.empty());
}

// --- Detecting the handles under the pointer --------------------------------------------

TEST_F(DraggingTest, DetectFindsEndsOfSelectedLinesWithinTenPixelsInclusive) {
  TQN_Path *line = addLine({0, 0}, {10, 0});  // pixels (100, 100) to (200, 100)
  TQN_Path *unselected = addLine({0, 5}, {10, 5});
  TQN_Path *shortLine = addLine({0, 20}, {0.5f, 20});  // both ends within reach of one point
  line->SetSelected(true);
  shortLine->SetSelected(true);
  (void)unselected;
  TEdgeDraggingList &records = editor.pointer().FDraggingEdges;

  // Each detection replaces what the list held before, which is why the same list serves all the
  // calls of this test. The start is at pixel 100, so 110 is just in reach and 110.5 is not.
  EXPECT_TRUE(detectEdgeDragStart(editor, records, 110.0f, 100.0f, false));  // exactly 10 px
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->QNPath, line);
  EXPECT_TRUE(records[0]->DraggingStartPt);

  EXPECT_TRUE(detectEdgeDragStart(editor, records, 193.0f, 100.0f, false));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0]->DraggingEndPt);

  // A miss must empty the list as well, or the end found by the previous call would still be
  // dragged.
  EXPECT_FALSE(detectEdgeDragStart(editor, records, 110.5f, 100.0f, false));
  EXPECT_TRUE(records.empty());
  EXPECT_FALSE(detectEdgeDragStart(editor, records, 100.0f, 150.0f, false));  // the unselected line's start

  // The ends lie at pixels 100 and 105, which is 2 and 3 pixels from the pointer. Both are taken,
  // start first: handle detection keeps everything in reach, where the collection at a point keeps
  // only the nearest.
  EXPECT_TRUE(detectEdgeDragStart(editor, records, 102.0f, 300.0f, false));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0]->DraggingStartPt);
  EXPECT_TRUE(records[1]->DraggingEndPt);
}

// An ellipse answers only when the last argument is true, and then detection itself switches on a
// shape drag. The centre also becomes the rotation centre, while a corner is recorded as a dragged
// end and leaves that centre unset.
TEST_F(DraggingTest, DetectOnASelectedEllipseStartsAShapeDragFromItsCentreOrCorner) {
  TQN_Path *e = addEllipse({20, 20}, 10, 6);  // centre pixel (300, 300), box corners +-50, +-30
  e->SetSelected(true);
  TEdgeDraggingList &records = editor.pointer().FDraggingEdges;

  EXPECT_FALSE(detectEdgeDragStart(editor, records, 300.0f, 300.0f, false));
  EXPECT_FALSE(editor.pointer().FIsShapeDragging);

  EXPECT_TRUE(detectEdgeDragStart(editor, records, 305.0f, 300.0f, true));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0]->DraggingStartPt);
  EXPECT_TRUE(editor.pointer().FIsShapeDragging);
  EXPECT_TRUE(editor.pointer().FIsRotationCenterSpecified);
  EXPECT_TRUE(pointNear(editor.pointer().FRotationCenter, {20, 20}));

  // Both flags are still set from the centre hit. They are reset so that what the loop sees comes
  // from the corner hits alone.
  editor.pointer().FIsShapeDragging = false;
  editor.pointer().FIsRotationCenterSpecified = false;
  for (TPointF corner : {TPointF{350, 330}, TPointF{250, 270}, TPointF{350, 270}, TPointF{250, 330}}) {
    SCOPED_TRACE(testing::Message() << "corner " << corner.X << "," << corner.Y);
    // Each corner is probed 7 pixels to its right and must be caught. The later probe, 8 pixels
    // below the corner at (350, 330), must miss, so the reach here is shorter than the 10 pixels
    // of a line end.
    EXPECT_TRUE(detectEdgeDragStart(editor, records, corner.X + 7.0f, corner.Y, true));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0]->DraggingEndPt);
    EXPECT_TRUE(editor.pointer().FIsShapeDragging);
    EXPECT_FALSE(editor.pointer().FIsRotationCenterSpecified);
  }
  EXPECT_FALSE(detectEdgeDragStart(editor, records, 350.0f, 338.0f, true));  // 8 px from a corner
}

// The reach is 7 pixels, tested with a hit at 7 and a miss at 7.5. The extra line is 250 pixels
// away from either centre, so when it is selected too, the miss exactly on the centre can only
// come from the rule about a single selected shape.
TEST_F(DraggingTest, DetectTakesADotOrHoleCentreOnlyWhenItIsTheOneSelectedShape) {
  TQN_Path *dot = addDot({5, 5}, 1.0f);
  TQN_Path *hole = addHole({10, 5});
  TQN_Path *other = addLine({0, 30}, {10, 30});
  TEdgeDraggingList &records = editor.pointer().FDraggingEdges;
  for (TQN_Path *s : {dot, hole}) {
    SCOPED_TRACE(s->kindName().toStdString());
    s->SetSelected(true);
    const TPointF c = px(s->StartPt());
    EXPECT_TRUE(detectEdgeDragStart(editor, records, c.X, c.Y + 7.0f, false));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->QNPath, s);
    EXPECT_TRUE(records[0]->DraggingStartPt);
    EXPECT_FALSE(detectEdgeDragStart(editor, records, c.X, c.Y + 7.5f, false));
    other->SetSelected(true);
    EXPECT_FALSE(detectEdgeDragStart(editor, records, c.X, c.Y, false));
    // The line is deselected again before the next shape has its turn, otherwise the hole would
    // fail for the wrong reason.
    other->SetSelected(false);
    s->SetSelected(false);
  }
}

// --- The live geometry of a dragged end -------------------------------------------------

TEST_F(DraggingTest, GeometryOutsideAnEdgeDragOrOfAGroupedShapeIsTheStoredOne) {
  // The live position is used only while an edge drag is on and the shape is in no group. Each
  // condition is broken on its own, with records and pointer left in place, and the stored end
  // (10, 0) must come back each time.
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->SetSelected(true);
  edgeDrag(px({10, 0}), px({12, 3}));

  editor.pointer().FIsEdgeDragging = false;
  TGeometry g = geometry(*line);
  EXPECT_TRUE(pointNear(g.end, {10, 0}));
  EXPECT_TRUE(pointNear(g.endPx, {200, 100}));

  editor.pointer().FIsEdgeDragging = true;
  line->FGroupID = 4;
  g = geometry(*line);
  EXPECT_TRUE(pointNear(g.end, {10, 0}));

  // With both conditions met again the end follows the pointer to (12, 3), pixel (220, 130), while
  // the start, which has no record, stays where it is stored.
  line->FGroupID = 0;
  g = geometry(*line);
  EXPECT_TRUE(pointNear(g.start, {0, 0}));
  EXPECT_TRUE(pointNear(g.end, {12, 3}));
  EXPECT_TRUE(pointNear(g.endPx, {220, 130}));
}

// A sticky point takes the place of the pointer position: the end lands on (11.5, 2.5) although
// the pointer is at (12, 3). Holding Ctrl ignores it without clearing it.
TEST_F(DraggingTest, GeometryFollowsTheStickyPointUnlessCtrlIsHeld) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->SetSelected(true);
  edgeDrag(px({10, 0}), px({12, 3}));
  editor.snap().FStickyExists = true;
  editor.snap().FStickyPoint = {11.5f, 2.5f};
  EXPECT_TRUE(pointNear(geometry(*line).end, {11.5f, 2.5f}));
  editor.pointer().FLastShiftState = ssCtrl;
  EXPECT_TRUE(pointNear(geometry(*line).end, {12, 3}));
}

TEST_F(DraggingTest, DraggingALineEndWithShiftKeepsItsDirection) {
  // A 3-4-5 line; the pointer is pulled off its direction.
  struct Case {
    TPointF from, to;
    TShiftState shift;
    TPointF start, end;
  } cases[] = {
      {{6, 8}, {9, 9}, 0, {0, 0}, {9, 9}},
      {{6, 8}, {9, 9}, ssShift, {0, 0}, {0.6f * 12.7279221f, 0.8f * 12.7279221f}},
      {{0, 0}, {-3, -1}, ssShift, {6.0f - 0.6f * 12.7279221f, 8.0f - 0.8f * 12.7279221f}, {6, 8}},
  };
  // The line's direction is (0.6, 0.8). With Shift the new length is the pointer's distance from
  // the fixed end, not its projection on the line: (9, 9) is 12.728 away, so the end goes to about
  // (7.64, 10.18), where a projection would give a length of 12.6. Dragging the start mirrors this
  // from the fixed end (6, 8).
  TQN_Path *line = addLine({0, 0}, {6, 8});
  line->SetSelected(true);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.to.X << "," << c.to.Y << " shift " << c.shift);
    edgeDrag(px(c.from), px(c.to), c.shift);
    const TGeometry g = geometry(*line);
    EXPECT_TRUE(pointNear(g.start, c.start, 1e-3));
    EXPECT_TRUE(pointNear(g.end, c.end, 1e-3));
    // The Shift adjustment is what the painters see too.
    EXPECT_TRUE(pointNear(g.startPx, px(c.start), 1e-2));
    EXPECT_TRUE(pointNear(g.endPx, px(c.end), 1e-2));
    // The records are emptied before the next row detects again. The line needs no reset, because
    // asking for the geometry never changes the stored ends.
    clearEdgeDragInfos(editor, editor.pointer().FDraggingEdges);
  }
}

// Multiples of five are tried first, with a reach of one degree, then whole degrees with a reach
// of 0.1. So 94.2 goes to 95, but 93.95 is 1.05 away from 95 and goes to 94, and 92.3 is out of
// reach of both and stays. Ctrl turns the snapping off.
TEST_F(DraggingTest, ArcEndAnglesSnapToFiveDegreesWithinOneAndToWholeDegreesWithinATenth) {
  // Radius 50 around the origin, from 0 degrees sweeping +90.
  struct Case {
    float pointerDeg;
    TShiftState shift;
    float sweep;   // expected sweep
    float endDeg;  // expected angle of the end
  } cases[] = {
      {89.4f, 0, 90.0f, 90.0f},     {92.05f, 0, 92.0f, 92.0f}, {92.3f, 0, 92.3f, 92.3f},
      {89.4f, ssCtrl, 89.4f, 89.4f}, {94.2f, 0, 95.0f, 95.0f}, {93.95f, 0, 94.0f, 94.0f},
      {87.0f, 0, 87.0f, 87.0f},
      // Measured on the other side of the start: the sweep keeps the arc's positive sign.
      {-60.0f, 0, 300.0f, -60.0f},
  };
  const float r = 50.0f;
  auto onCircle = [r](float deg) {
    const double a = deg * std::numbers::pi / 180.0;
    return TPointF{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
  };
  // At 2 pixels per millimetre the circle has its centre at pixel (400, 400) and a radius of 100
  // pixels.
  editor.view().FScale = 2.0f;
  editor.view().FOffset = {400.0f, 400.0f};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointerDeg << " deg, shift " << c.shift);
    // Each row starts from a newly built arc, so no row depends on the one before it. The document
    // is cleared only after the records of the last row have been emptied, as those records name
    // the arc that goes away here.
    editor.doc().clear();
    TQN_Path *arc = addArc({0, 0}, r, 0.0f, 90.0f);
    arc->SetSelected(true);
    edgeDrag(px(arc->EndPt()), px(onCircle(c.pointerDeg)), c.shift);
    const TGeometry g = geometry(*arc);
    EXPECT_NEAR(g.sweep, c.sweep, 0.01f);
    EXPECT_TRUE(pointNear(g.start, {r, 0}, 1e-3));
    EXPECT_TRUE(pointNear(g.end, onCircle(c.endDeg), 0.01));
    // The painters see the dragged end under the pointer.
    EXPECT_TRUE(pointNear(g.endPx, px(onCircle(c.pointerDeg)), 0.01));
    clearEdgeDragInfos(editor, editor.pointer().FDraggingEdges);
    editor.pointer().FIsEdgeDragging = false;
  }
}

// The end stays at 90 degrees and the start moves from 0 to -30, so the sweep must grow from 90 to
// 120. Keeping the old sweep would carry the end along to 60 degrees.
TEST_F(DraggingTest, DraggingAnArcStartKeepsItsEndAndCountsTheSweepFromTheNewStart) {
  editor.view().FScale = 2.0f;
  editor.view().FOffset = {400.0f, 400.0f};
  TQN_Path *arc = addArc({0, 0}, 50.0f, 0.0f, 90.0f);  // (50, 0) to (0, 50)
  arc->SetSelected(true);
  const double a = -30.0 * std::numbers::pi / 180.0;
  const TPointF newStart{static_cast<float>(50 * std::cos(a)), static_cast<float>(50 * std::sin(a))};
  edgeDrag(px({50, 0}), px(newStart));
  const TGeometry g = geometry(*arc);
  EXPECT_NEAR(g.sweep, 120.0f, 0.01f);
  EXPECT_TRUE(pointNear(g.start, newStart, 0.01));
  EXPECT_TRUE(pointNear(g.end, {0, 50}, 1e-3));
}

TEST_F(DraggingTest, DraggingAnEllipseBoxCornerWithShiftGivesASquareBox) {
  TQN_Path *e = addEllipse({20, 20}, 10, 6);
  e->SetSelected(true);
  ASSERT_TRUE(detectEdgeDragStart(editor, editor.pointer().FDraggingEdges, 350.0f, 330.0f, true));  // bottom-right
  // For an ellipse, detection has started a shape drag, not an edge drag. The edge flag is set by
  // hand so that the geometry call uses the live corner instead of the stored box.
  editor.pointer().FIsEdgeDragging = true;
  editor.pointer().FLastMousePos = px({28, 31});

  editor.pointer().FLastShiftState = 0;
  TGeometry g = geometry(*e);
  EXPECT_TRUE(pointNear(g.end, {28, 31}));

  editor.pointer().FLastShiftState = ssShift;
  g = geometry(*e);
  // The square keeps the length of the dragged diagonal. From the fixed corner (15, 17) to (28,
  // 31) is about 19.1, so each side is about 13.5 and the corner ends near (28.5, 30.5), not under
  // the pointer.
  const float side = calcDistance({28, 31}, e->StartPt()) / std::sqrt(2.0f);
  EXPECT_NEAR(g.end.X - g.start.X, side, 1e-3f);
  EXPECT_NEAR(g.end.Y - g.start.Y, side, 1e-3f);
}

// --- Shape dragging --------------------------------------------------------------------

TEST_F(DraggingTest, ShiftLocksTheDragToTheStartingLineInHundredthSteps) {
  struct Case {
    const char *name;
    TPointF lockedMove1, lockedMove2;  // pixels, each after a free diagonal move to (180, 130)
    TPointF start1, start2;            // the line's start after each locked move
  } cases[] = {
      // Mostly horizontal from the press at (150, 100): back to y = 0, x in 0.01 steps.
      {"horizontal", {201.23f, 133.0f}, {205.57f, 140.0f}, {5.12f, 0.0f}, {5.55f, 0.0f}},
      // Mostly vertical: back to x = 0.
      {"vertical", {183.0f, 201.23f}, {190.0f, 205.57f}, {0.0f, 10.12f}, {0.0f, 10.55f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    TQN_Path *line = addLine({0, 0}, {10, 0});
    line->SetSelected(true);
    beginShapeDrag({5, 0});
    // The free move puts the line off both axes, at (3, 3). The locked move therefore has to take
    // back the part across the lock as well as follow the pointer along it.
    moveTo({180.0f, 130.0f});
    ASSERT_TRUE(pointNear(line->StartPt(), {3, 3}, 1e-4));
    // In the horizontal case the pointer is then 51.23 pixels right of the press and 33 below it,
    // so x wins: 5.123 mm becomes 5.12 and y returns to 0. The second move is 5.557 mm from the
    // press and gives 5.55, not 5.56, so a change to plain rounding of the total would fail here.
    moveTo(c.lockedMove1, ssShift);
    EXPECT_TRUE(pointNear(line->StartPt(), c.start1, 1e-4));
    moveTo(c.lockedMove2, ssShift);
    EXPECT_TRUE(pointNear(line->StartPt(), c.start2, 1e-4));
    // Both ends must shift by the same amount, or the lock would stretch the line.
    EXPECT_NEAR(line->EndPt().X - line->StartPt().X, 10.0f, 1e-4f);
  }
}

// Two positions are tracked: where the anchor is shown and where it would be without snaps. The
// next step is added to the second one. After the jump to (20.2, 5) the raw origin stays at (20,
// 5), so a further 1 mm leads to 21 and not to 21.2, and snaps never add up to a drift.
TEST_F(DraggingTest, AnchoredDragJumpsOntoTargetsWithoutDrifting) {
  TQN_Path *moving = addLine({0, 0}, {10, 0});
  addLine({20.2f, 5.0f}, {40.0f, 5.0f});  // an end 0.2 mm (2 px) beside where the anchor passes
  moving->SetSelected(true);
  beginShapeDrag({0, 0});
  editor.pointer().FIsRotationCenterSpecified = true;
  editor.pointer().FRotationCenter = {0, 0};
  // The anchor and its raw origin are seeded together at the same point, the line's start. The raw
  // origin counts only while its valid flag is set.
  editor.pointer().FDragSnapValid = true;
  editor.pointer().FDragSnapRawOrigin = {0, 0};

  moveTo(px({20, 5}));
  EXPECT_TRUE(pointNear(moving->StartPt(), {20.2f, 5.0f}, 1e-4));
  EXPECT_TRUE(pointNear(editor.pointer().FRotationCenter, {20.2f, 5.0f}, 1e-4));
  EXPECT_TRUE(pointNear(editor.pointer().FDragSnapRawOrigin, {20, 5}, 1e-4));

  moveTo(px({21, 5}));  // 0.8 mm from the target: the raw path takes over again
  EXPECT_TRUE(pointNear(moving->StartPt(), {21, 5}, 1e-4));

  editor.display().FShowGrid = true;  // 1 mm grid at this scale; catch radius 0.3 mm
  moveTo(px({24.25f, 6.1f}));
  // The pointer's point (24.25, 6.1) is about 0.27 mm from the node (24, 6), just inside the catch
  // radius, so the anchor takes the node in both directions at once.
  EXPECT_TRUE(pointNear(moving->StartPt(), {24, 6}, 1e-4));
  moveTo(px({24.5f, 6.5f}));  // half way between nodes: too far from any
  EXPECT_TRUE(pointNear(moving->StartPt(), {24.5f, 6.5f}, 1e-4));
}

// Without an anchor, the ends of the moved shape look for a target. The 0.2 mm correction found
// for the right end is applied to the whole line, so the left end goes to 10.2 and the length is
// kept. The running total still holds the raw movement (10, 5), without the correction.
TEST_F(DraggingTest, UnanchoredDragSnapsTheNearestMovedEnd) {
  TQN_Path *moving = addLine({0, 0}, {10, 0});
  addLine({20.2f, 5.0f}, {40.0f, 5.0f});
  moving->SetSelected(true);
  beginShapeDrag({5, 0});
  moveTo(px({15, 5}));  // the end would land at (20, 5), 2 px from the other line's start
  EXPECT_TRUE(pointNear(moving->StartPt(), {10.2f, 5.0f}, 1e-4));
  EXPECT_TRUE(pointNear(moving->EndPt(), {20.2f, 5.0f}, 1e-4));
  EXPECT_TRUE(pointNear(editor.pointer().FCummulativeShiftDistance, {10, 5}, 1e-4));
}

// Circle of radius 5 around the origin, a line 6 mm below its centre: the rim starts 1 mm
// (10 px) away, and is caught within 8 px.
struct TCircleDrop {
  float dy;       // the drag, millimetres down
  float centreY;  // after the release
};
class CircleDropTest : public DraggingTest, public testing::WithParamInterface<TCircleDrop> {};

// After the first step of 0.1 mm the rim is still 9 pixels from the line, beyond the 8 pixel
// reach, so the second move puts the circle exactly where the pointer is. Only the release pulls
// it to touch, with its centre at y = 1 and its rim at y = 6. The size must stay the same, and the
// drag with its final pull must count as one undo step.
TEST_P(CircleDropTest, ALoneCircleReleasedNearALineTouchesIt) {
  const TCircleDrop c = GetParam();
  TQN_Path *circle = addEllipse({0, 0}, 10, 10);
  addLine({-20, 6}, {20, 6});
  circle->SetSelected(true);
  const std::size_t before = undoStates();
  pressAndDrag({0, 0}, {0, c.dy});
  EXPECT_TRUE(pointNear(circle->Center(), {0, c.dy}, 1e-4));  // out of reach before this move
  release({0, c.dy});
  EXPECT_TRUE(pointNear(circle->Center(), {0, c.centreY}, 1e-3));
  EXPECT_NEAR(circle->Width(), 10.0f, 1e-6f);
  EXPECT_EQ(undoStates(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Drops, CircleDropTest,
                         testing::Values(TCircleDrop{0.5f, 1.0f},     // 5 px gap: pulled onto the line
                                         TCircleDrop{0.21f, 1.0f},    // 7.9 px gap: still caught
                                         TCircleDrop{0.19f, 0.19f},   // 8.1 px gap: left where dropped
                                         TCircleDrop{1.5f, 1.0f}));   // 0.5 mm over: pushed back out

// Here the gap is 5 pixels before the drag starts, so the pull already applies during a move. The
// pointer goes only sideways, yet the centre drops from 0.5 to 1.0, which is the shift that closes
// the gap.
TEST_F(DraggingTest, ACircleAlreadyNearALineFollowsItWhileDragged) {
  TQN_Path *circle = addEllipse({0, 0.5f}, 10, 10);  // rim 0.5 mm from the line
  addLine({-20, 6}, {20, 6});
  circle->SetSelected(true);
  press({0, 0.5f});
  movePointer({0.3f, 0.5f});  // sideways: the touch shift is added to the move
  EXPECT_TRUE(pointNear(circle->Center(), {0.3f, 1.0f}, 1e-3));
}

// The circle already touches the line, so the shift is zero, but the call still reports a snap and
// still draws the guide. The touching point (0, 6) is pixel (100, 160).
TEST_F(DraggingTest, CircleGuidesMarkTheTouchingPointInViolet) {
  TQN_Path *circle = addEllipse({0, 1}, 10, 10);  // touches the line y = 6
  addLine({-20, 6}, {20, 6});
  circle->SetSelected(true);
  QImage image(300, 300, QImage::Format_ARGB32);
  image.fill(0xFF000000);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read.
    QPainter painter(&image);
    TPointF pixelShift, realShift;
    EXPECT_TRUE(snapDraggedCircleToLines(editor, *circle, &painter, pixelShift, realShift));
    EXPECT_TRUE(pointNear(realShift, {0, 0}, 1e-3));
  }
  EXPECT_EQ(image.pixel(100, 160), 0xFFEE82EEu);  // the foot (0, 6)
  EXPECT_EQ(image.pixel(100, 90), 0xFF000000u);   // nothing above the centre
}

TEST_F(DraggingTest, OnlyCirclesSnapToLines) {
  TQN_Path *ellipse = addEllipse({0, 0.5f}, 10, 8);
  addLine({-20, 6}, {20, 6});
  // The outputs start at 1 so that the zeros checked below prove that they are written even when
  // the answer is false. A caller can then add them without testing the result.
  TPointF pixelShift{1, 1}, realShift{1, 1};
  EXPECT_FALSE(snapDraggedCircleToLines(editor, *ellipse, nullptr, pixelShift, realShift));
  EXPECT_TRUE(pointNear(realShift, {0, 0}));
  EXPECT_TRUE(pointNear(pixelShift, {0, 0}));
}

// One way for a shape drag to end. Without a valid start print the end cannot tell whether
// anything moved, and an undo step is expected to be on the safe side. The name becomes part of
// the test's name, so it must be unique and made only of letters, digits and underscores.
struct TDragEnd {
  const char *name;
  bool move;
  bool printValid;
  std::size_t snapshots;
};
class DragEndTest : public DraggingTest, public testing::WithParamInterface<TDragEnd> {};

TEST_P(DragEndTest, EndOfShapeDragSnapshotsOnlyWhenTheSelectionMoved) {
  const TDragEnd c = GetParam();
  TQN_Path *moving = addLine({0, -5}, {0, 5});
  moving->SetSelected(true);
  beginShapeDrag({0, 0});
  // This overrides the valid print left by beginShapeDrag, so it has to come after that call.
  editor.pointer().FDragPrintValid = c.printValid;
  editor.pointer().FDragSnapValid = true;
  if (c.move) moveTo(px({3, 0}));
  // The count is taken after the move, so only a step added by the end of the drag is measured.
  // The pointer flags must be reset in every case, including the one where nothing moved.
  const std::size_t before = undoStates();
  endShapeDrag(editor);
  EXPECT_EQ(undoStates(), before + c.snapshots);
  EXPECT_FALSE(editor.pointer().FIsShapeDragging);
  EXPECT_FALSE(editor.pointer().FIsMouseDown);
  EXPECT_FALSE(editor.pointer().FDragPrintValid);
  EXPECT_FALSE(editor.pointer().FDragSnapValid);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragEndTest,
                         testing::Values(TDragEnd{"moved", true, true, 1}, TDragEnd{"still", false, true, 0},
                                         TDragEnd{"noStartPrint", false, false, 1}),
                         [](const testing::TestParamInfo<TDragEnd> &info) { return std::string(info.param.name); });

// The second line is parallel to the moved one and is passed on the way without leaving a record.
// No intersections are recorded while the drag is under way: the crossing at (30, 0) appears only
// with the release.
TEST_F(DraggingTest, EndOfShapeDragRecomputesTheIntersectionsOfTheMovedShapes) {
  TQN_Path *moving = addLine({0, -5}, {0, 5});
  TQN_Path *fixed = addLine({10, -5}, {10, 5});
  TQN_Path *cross = addLine({20, 0}, {40, 0});
  (void)fixed;
  moving->SetSelected(true);
  pressAndDrag({0, 0}, {30, 0});  // now crossing `cross` at (30, 0)
  EXPECT_EQ(editor.doc().intersections().Count(), 0);
  release({30, 0});
  EXPECT_TRUE(pointNear(moving->StartPt(), {30, -5}, 1e-4));
  bool found = false;
  // The two shapes of a record may come in either order, so both are accepted.
  for (const TIntersection *ict : editor.doc().intersections())
    found = found || (pointNear(ict->FPoint, {30, 0}, 1e-3) && ((ict->FPath1 == moving && ict->FPath2 == cross) ||
                                                                (ict->FPath1 == cross && ict->FPath2 == moving)));
  EXPECT_TRUE(found);
}

// --- Applying an edge drag -------------------------------------------------------------

TEST_F(DraggingTest, ApplyingAJointDragRebuildsBothShapesAsOneUndoStep) {
  const TPointF J{10, 10};
  TQN_Path *a = addLine({0, 10}, J);
  TQN_Path *b = addLine(J, {10, 20});
  // This puts the two untouched lines into the history. The undo at the end of the test needs that
  // state to return to.
  commandFinished(editor);
  a->SetSelected(true);
  b->SetSelected(true);
  // One pointer position picks up the end of the first line and the start of the second, as both
  // lie on the joint and both shapes are selected. Applying the drag must move them together, so
  // that the joint stays closed at (12, 8).
  edgeDrag(px(J), px({12, 8}));
  ASSERT_EQ(editor.pointer().FDraggingEdges.size(), 2u);
  const std::size_t before = undoStates();

  applyEdgeDragging(editor);
  EXPECT_TRUE(pointNear(a->EndPt(), {12, 8}));
  EXPECT_TRUE(pointNear(b->StartPt(), {12, 8}));
  EXPECT_TRUE(pointNear(a->StartPt(), {0, 10}));
  EXPECT_TRUE(pointNear(b->EndPt(), {10, 20}));
  ASSERT_EQ(undoStates(), before + 1);
  // The one step holds both shapes already moved.
  const TUndoState &step = editor.FUndoStore.FUndoList.back();
  ASSERT_EQ(step.Shapes.size(), 2u);
  EXPECT_TRUE(pointNear(step.Shapes[0]->EndPt(), {12, 8}));
  EXPECT_TRUE(pointNear(step.Shapes[1]->StartPt(), {12, 8}));

  // One undo puts both ends back at the joint.
  actUndoExecute(editor);
  // After the undo the shapes are looked up in the document by position, so the check does not
  // rely on the earlier pointers still naming its shapes.
  ASSERT_EQ(doc().Count(), 2);
  EXPECT_TRUE(pointNear(doc()[0]->EndPt(), J));
  EXPECT_TRUE(pointNear(doc()[1]->StartPt(), J));
}

struct TBezierEndDrag {
  TShiftState shift;
  TPointF cp2;
};
class BezierEndDragTest : public DraggingTest, public testing::WithParamInterface<TBezierEndDrag> {};

// The end moves by (1, 2), and its handle goes with it from (8, 5) to (9, 7), which keeps the
// curve's direction at that end. With Shift the handle stays put and the curve bends instead. The
// first handle belongs to the other end and never moves.
TEST_P(BezierEndDragTest, ApplyingABezierEndDragCarriesItsHandleUnlessShiftIsHeld) {
  const TBezierEndDrag c = GetParam();
  TQN_Path *bz = addBezier({0, 0}, {2, 5}, {8, 5}, {10, 0});
  bz->SetSelected(true);
  edgeDrag(px({10, 0}), px({11, 2}), c.shift);
  applyEdgeDragging(editor);
  EXPECT_TRUE(pointNear(bz->EndPt(), {11, 2}));
  EXPECT_TRUE(pointNear(bz->BezierCp2(), c.cp2));
  EXPECT_TRUE(pointNear(bz->BezierCp1(), {2, 5}));
}

INSTANTIATE_TEST_SUITE_P(Shift, BezierEndDragTest,
                         testing::Values(TBezierEndDrag{0, {9, 7}}, TBezierEndDrag{ssShift, {8, 5}}));

// The pointer is 0.6 degrees short of 90, about half a millimetre along this circle, and the snap
// must reach the stored arc and not only the preview. Start, centre and radius are unchanged, so
// the rebuilt arc ends exactly at (0, 50).
TEST_F(DraggingTest, ApplyingAnArcEndDragRebuildsTheArcWithTheSnappedSweep) {
  editor.view().FScale = 2.0f;
  editor.view().FOffset = {400.0f, 400.0f};
  TQN_Path *arc = addArc({0, 0}, 50.0f, 0.0f, 90.0f);
  arc->SetSelected(true);
  const double a = 89.4 * std::numbers::pi / 180.0;
  edgeDrag(px({0, 50}), px({static_cast<float>(50 * std::cos(a)), static_cast<float>(50 * std::sin(a))}));
  applyEdgeDragging(editor);
  EXPECT_NEAR(arc->SweepAngle(), 90.0f, 1e-3f);
  EXPECT_TRUE(pointNear(arc->EndPt(), {0, 50}, 1e-3));
  EXPECT_TRUE(pointNear(arc->Center(), {0, 0}));
  EXPECT_NEAR(arc->Width(), 50.0f, 1e-6f);
}

// Both kinds follow the pointer by their centre, but are rebuilt differently. The dot takes its
// size from the current stroke settings and loses the 1 mm radius it was drawn with. The hole
// carries its stitch points along by the same (2, 3), keeps its rotation, and its outline must
// move as well as its stored centre.
TEST_F(DraggingTest, ApplyingADotOrHoleDragMovesItsCentre) {
  TQN_Path *dot = addDot({5, 5}, 1.0f);
  dot->SetSelected(true);
  edgeDrag(px({5, 5}), px({7, 6}));
  applyEdgeDragging(editor);
  EXPECT_TRUE(pointNear(dot->Center(), {7, 6}));
  EXPECT_NEAR(dot->Width(), 0.9f, 1e-6f);  // the dot radius of the stroke settings
  clearEdgeDragInfos(editor, editor.pointer().FDraggingEdges);
  // The dot has to be deselected, because a hole's centre can be picked up only when the hole is
  // the one selected shape.
  dot->SetSelected(false);

  TQN_Path *hole = addHole({10, 5});
  hole->FStitchIn = {9.5f, 5.0f};
  hole->FStitchOut = {10.5f, 5.0f};
  editor.modify(hole, [](TQN_Path &s) { s.SetRotation(30.0f); });
  hole->SetSelected(true);
  edgeDrag(px({10, 5}), px({12, 8}));
  applyEdgeDragging(editor);
  EXPECT_TRUE(pointNear(hole->StartPt(), {12, 8}));
  EXPECT_TRUE(pointNear(hole->Center(), {12, 8}));
  EXPECT_TRUE(pointNear(hole->FStitchIn, {11.5f, 8.0f}));
  EXPECT_TRUE(pointNear(hole->FStitchOut, {12.5f, 8.0f}));
  EXPECT_TRUE(pointNear(hole->getBoundary(false).centerPoint(), {12, 8}, 1e-3));
  EXPECT_EQ(hole->Rotation(), 30.0f);
}

// --- Moving one shape ------------------------------------------------------------------

TEST_F(DraggingTest, TranslateMovesEveryKindAsItIsBuilt) {
  // Every kind keeps its position in different fields, such as handles, centre, ends or outline,
  // and each of them must move by the same (3, -2). What is not a position must survive the
  // rebuild: sizes, the sweep with its sign, and the free-angle mark.
  const TPointF d{3, -2};
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->FIsFreeAngle = true;
  TQN_Path *bz = addBezier({0, 0}, {2, 5}, {8, 5}, {10, 0});
  TQN_Path *ellipse = addEllipse({20, 20}, 10, 6);
  TQN_Path *dot = addDot({5, 5}, 1.0f);
  TQN_Path *arc = addArc({0, 0}, 10.0f, 0.0f, -90.0f);
  std::unique_ptr<TQN_Path> typed = newShape();
  typed->FShapeType = TShapeKind::Text;
  // For text, the ends and the outline are set separately, so the test can tell when only one of
  // the two has been moved.
  typed->setStartPt({1, 1});
  typed->setEndPt({4, 2});
  TPathData glyph;
  glyph.MoveTo({1, 1});
  glyph.LineTo({4, 1});
  glyph.LineTo({4, 2});
  typed->setData(glyph);
  TQN_Path *text = put(std::move(typed));
  // This outline gets no stored ends. After the move they are filled from the corners of its
  // boundary: the square from (0, 0) to (2, 2) ends with (3, -2) and (5, 0).
  std::unique_ptr<TQN_Path> closed = newShape();
  TPathData square;
  square.MoveTo({0, 0});
  square.LineTo({2, 0});
  square.LineTo({2, 2});
  square.LineTo({0, 2});
  square.ClosePath();
  closed->setData(square);
  TQN_Path *outline = put(std::move(closed));

  for (TQN_Path *s : doc().Items()) editor.modify(s, [&](TQN_Path &shape) { translateShape(editor, shape, d, true); });

  EXPECT_TRUE(pointNear(line->StartPt(), {3, -2}));
  EXPECT_TRUE(pointNear(line->EndPt(), {13, -2}));
  EXPECT_TRUE(line->FIsFreeAngle);
  EXPECT_TRUE(pointNear(bz->BezierCp1(), {5, 3}));
  EXPECT_TRUE(pointNear(bz->BezierCp2(), {11, 3}));
  EXPECT_TRUE(pointNear(bz->EndPt(), {13, -2}));
  EXPECT_TRUE(pointNear(ellipse->Center(), {23, 18}));
  EXPECT_EQ(ellipse->Width(), 10.0f);
  EXPECT_EQ(ellipse->Height(), 6.0f);
  EXPECT_TRUE(pointNear(dot->Center(), {8, 3}));
  // In contrast to a drag of its centre, a translation keeps the dot's own size and does not take
  // the one of the stroke settings.
  EXPECT_NEAR(dot->Width(), 2.0f, 1e-6f);  // a 1 mm dot keeps its radius
  EXPECT_TRUE(pointNear(arc->Center(), {3, -2}));
  EXPECT_TRUE(pointNear(arc->StartPt(), {13, -2}));
  EXPECT_TRUE(pointNear(arc->EndPt(), {3, -12}, 1e-4));
  EXPECT_EQ(arc->SweepAngle(), -90.0f);
  EXPECT_TRUE(pointNear(text->StartPt(), {4, -1}));
  EXPECT_TRUE(pointNear(text->EndPt(), {7, 0}));
  EXPECT_TRUE(pointNear(text->Data()[0].Point, {4, -1}));
  EXPECT_TRUE(pointNear(outline->Data()[2].Point, {5, 0}));
  EXPECT_TRUE(pointNear(outline->StartPt(), {3, -2}));  // boundary corners stored
  EXPECT_TRUE(pointNear(outline->EndPt(), {5, 0}));
}

// Outside that tool the repeat centre travels with the shape, from (50, 50) to (51, 52), and the
// display's copy is brought to the same value. Inside the tool the centre stays fixed while the
// shape moves, so a second translation leaves it at (51, 52).
TEST_F(DraggingTest, TranslateCarriesARadialRepeatCentreOutsideTheRadialRepeatTool) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->FMandalaID = 3;
  line->FMandalaCenter = {50, 50};
  editor.modify(line, [&](TQN_Path &shape) { translateShape(editor, shape, {1, 2}, false); });
  EXPECT_TRUE(pointNear(line->FMandalaCenter, {51, 52}));
  EXPECT_TRUE(pointNear(editor.display().Mandala.Center, {51, 52}));

  editor.display().IsRadialRepeatMode = true;
  editor.modify(line, [&](TQN_Path &shape) { translateShape(editor, shape, {1, 2}, false); });
  EXPECT_TRUE(pointNear(line->FMandalaCenter, {51, 52}));
}

// --- Bezier handles --------------------------------------------------------------------

TEST_F(DraggingTest, HitBezierHandleWithinSevenPixelsInclusive) {
  // The probes sit on the limit: 157 is 7 pixels from the first handle and hits, 157.01 misses,
  // and 165 is 15 pixels from both handles. The result also says which handle was hit, and its
  // shape is null on a miss.
  TQN_Path *bz = addBezier({0, 0}, {5, 5}, {8, 5}, {10, 0});  // handles at pixels (150, 150), (180, 150)
  bz->SetSelected(true);
  struct Case {
    TPointF at;
    bool hit;
    bool cp1;
  } cases[] = {
      {{157.0f, 150.0f}, true, true},   {{150.0f, 143.0f}, true, true},
      {{157.01f, 150.0f}, false, false}, {{173.0f, 150.0f}, true, false},
      {{165.0f, 150.0f}, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.X << "," << c.at.Y);
    const TBezierEditingInfo info = hitBezierHandle(editor, c.at.X, c.at.Y);
    EXPECT_EQ(info.IsBezierEditing, c.hit);
    EXPECT_EQ(info.p, c.hit ? bz : nullptr);
    if (c.hit) {
      EXPECT_EQ(info.IsCP1, c.cp1);
    }
  }
  // A grouped shape and an unselected one offer no handles. The group is cleared before the
  // selection is, so each rule is tested alone, with the pointer exactly on the handle.
  bz->FGroupID = 2;
  EXPECT_FALSE(hitBezierHandle(editor, 150.0f, 150.0f).IsBezierEditing);
  bz->FGroupID = 0;
  bz->SetSelected(false);
  EXPECT_FALSE(hitBezierHandle(editor, 150.0f, 150.0f).IsBezierEditing);
}

// Finds the curve that continues the edited one at their joint, so that its handle can be kept in
// line. A single Bezier there is taken at once, several are told apart by selection, and a line
// counts only when the caller allows lines and no Bezier qualifies.
TEST_F(DraggingTest, OpponentAtTheJointFollowsTheCandidateRules) {
  // The edited curve ends at J = (10, 0); its second handle is edited.
  TQN_Path *edited = addBezier({0, 0}, {3, 3}, {7, 3}, {10, 0});
  // The fields are the editing flag, the shape, and whether the first handle is meant. False
  // stands for the second handle, so the joint searched is the end of the curve, (10, 0).
  const TBezierEditingInfo H{true, edited, false};

  // One Bezier starting at the joint: taken whether or not it is selected.
  TQN_Path *next = addBezier({10.004f, 0}, {12, 2}, {18, 2}, {20, 0});  // same after rounding to 0.01
  TBezierEditingInfo o = getOpponentBezierInfo(editor, H, false);
  EXPECT_EQ(o.p, next);
  // The answer names the handle next to the joint: the first one for a curve that starts there,
  // the second one for a curve that ends there. Its editing flag stays off, as that handle is not
  // the one being dragged.
  EXPECT_TRUE(o.IsCP1);
  EXPECT_FALSE(o.IsBezierEditing);

  // A second unselected one: neither qualifies until one is selected.
  TQN_Path *other = addBezier({30, 0}, {25, 2}, {15, 2}, {10, 0});
  EXPECT_EQ(getOpponentBezierInfo(editor, H, false).p, nullptr);
  other->SetSelected(true);
  o = getOpponentBezierInfo(editor, H, false);
  EXPECT_EQ(o.p, other);
  EXPECT_FALSE(o.IsCP1);  // it ends at the joint
  // The rival is removed so that the following checks depend only on where the first neighbour
  // lies.
  editor.doc().remove(other);

  // A curve 0.006 mm off the joint does not count.
  editor.modify(next, [](TQN_Path &b) { b.drawBezierPath({10.006f, 0}, {12, 2}, {18, 2}, {20, 0}); });
  // Both points are compared after rounding to 0.01: 10.004 became 10.00 and matched, while 10.006
  // becomes 10.01 and does not.
  EXPECT_EQ(getOpponentBezierInfo(editor, H, false).p, nullptr);

  // Only a line at the joint: taken only when lines are allowed, always as the second handle.
  TQN_Path *line = addLine({10, 0}, {10, 10});
  EXPECT_EQ(getOpponentBezierInfo(editor, H, false).p, nullptr);
  o = getOpponentBezierInfo(editor, H, true);
  EXPECT_EQ(o.p, line);
  // False is expected although this line starts at the joint, so for a line the flag does not tell
  // which end touches.
  EXPECT_FALSE(o.IsCP1);

  // With a Bezier there as well, the Bezier wins.
  editor.modify(next, [](TQN_Path &b) { b.drawBezierPath({10, 0}, {12, 2}, {18, 2}, {20, 0}); });
  EXPECT_EQ(getOpponentBezierInfo(editor, H, true).p, next);

  // A loop with both ends on the joint answers with its start.
  editor.modify(next, [](TQN_Path &b) { b.drawBezierPath({10, 0}, {12, 2}, {12, -2}, {10, 0}); });
  o = getOpponentBezierInfo(editor, H, false);
  EXPECT_EQ(o.p, next);
  EXPECT_TRUE(o.IsCP1);

  // The first handle's joint is the start.
  EXPECT_EQ(getOpponentBezierInfo(editor, {true, edited, true}, true).p, nullptr);
}

// Before the edit the middle of the curve is at (5, 3.75), above the line's end at y = 3. With the
// second handle at (8, -5) the two handles cancel out and the middle drops to (5, 0), so the call
// must also refresh the records and leave exactly one for this pair.
TEST_F(DraggingTest, ApplyBezierControlPointMovesOneHandleAndEndsTheEdit) {
  TQN_Path *bz = addBezier({0, 0}, {2, 5}, {8, 5}, {10, 0});
  TQN_Path *line = addLine({5, -3}, {5, 3});  // the curve passes it at (5, 3.75)
  editor.pointer().FBezierEditInfo = {true, bz, false};
  // The edit info passed in is the editor's own field, so the call can end the edit by clearing
  // the flag inside it.
  applyBezierControlPoint(editor, editor.pointer().FBezierEditInfo, {8, -5});
  EXPECT_TRUE(pointNear(bz->BezierCp1(), {2, 5}));
  EXPECT_TRUE(pointNear(bz->BezierCp2(), {8, -5}));
  EXPECT_FALSE(editor.pointer().FBezierEditInfo.IsBezierEditing);
  // The S-shaped curve now crosses the line at its middle, (5, 0).
  int withLine = 0;
  for (const TIntersection *ict : editor.doc().intersections())
    if ((ict->FPath1 == bz && ict->FPath2 == line) || (ict->FPath1 == line && ict->FPath2 == bz)) {
      ++withLine;
      EXPECT_TRUE(pointNear(ict->FPoint, {5, 0}, 0.05));
    }
  EXPECT_EQ(withLine, 1);
}

// The pointer is at (-4, -3) from the joint, so the neighbour's handle goes to (4, 3) from it,
// which is (14, 3). It takes over the length 5 as well as the direction, and gives up its own
// distance of about 2.8. The position comes from the pointer, not from the edited curve's stored
// handle, which is still at (7, 3).
TEST_F(DraggingTest, MirrorPutsTheOppositeHandleOppositeThePointer) {
  TQN_Path *edited = addBezier({0, 0}, {3, 3}, {7, 3}, {10, 0});
  TQN_Path *next = addBezier({10, 0}, {12, 2}, {18, 2}, {20, 0});
  editor.pointer().FLastMousePos = px({6, -3});  // the dragged second handle, 5 mm from the joint
  mirrorOppositeBezierHandle(editor, {true, edited, false});
  EXPECT_TRUE(pointNear(next->BezierCp1(), {14, 3}, 1e-4));
  EXPECT_TRUE(pointNear(next->BezierCp2(), {18, 2}));
  EXPECT_TRUE(pointNear(next->StartPt(), {10, 0}));
}

// --- The drag anchor -------------------------------------------------------------------

TEST_F(DraggingTest, DragAnchorIsTheNearestHandleOfTheSelectedShapes) {
  // Candidates are the ends, centres and rim points of the selected shapes, and the one nearest
  // the last pointer position becomes the rotation centre. In the first row the unselected start
  // is only 0.2 away, but the line's end at about 1.56 wins.
  TQN_Path *line = addLine({0, 0}, {10, 0});
  TQN_Path *ellipse = addEllipse({30, 30}, 10, 6);
  TQN_Path *arc = addArc({50, 0}, 5.0f, 0.0f, 90.0f);  // (55, 0) to (50, 5), centre (50, 0)
  TQN_Path *unselected = addLine({9, 1}, {9, 3});
  for (TQN_Path *s : {line, ellipse, arc}) s->SetSelected(true);
  const std::vector<TQN_Path *> shapes{unselected, line, ellipse, arc};
  struct Case {
    TPointF pointer;
    TPointF anchor;
  } cases[] = {
      {{9, 1.2f}, {10, 0}},      // the unselected line's start lies nearer but does not count
      {{29, 31}, {30, 30}},      // the ellipse centre
      {{35, 31}, {35, 30}},      // the ellipse's right rim point
      {{50.8f, 1.0f}, {50, 0}},  // the arc centre
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointer.X << "," << c.pointer.Y);
    // The flag is cleared for each row, so that seeing it set proves that this very call chose an
    // anchor.
    editor.pointer().FIsRotationCenterSpecified = false;
    editor.pointer().FLastMousePos = px(c.pointer);
    pickDragAnchor(editor, shapes);
    EXPECT_TRUE(editor.pointer().FIsRotationCenterSpecified);
    EXPECT_TRUE(pointNear(editor.pointer().FRotationCenter, c.anchor, 1e-4));
  }
  // With nothing selected in the list there is no candidate, and the flag must stay off, so that
  // the drag runs without an anchor instead of using the centre left from the last row.
  editor.pointer().FIsRotationCenterSpecified = false;
  pickDragAnchor(editor, {unselected});
  EXPECT_FALSE(editor.pointer().FIsRotationCenterSpecified);
}

}  // namespace
}  // namespace quillon
