// The repair of one shape's drawing-check defects: who gives way, what moves, one undo step.
#include "edit/resolve_issues.h"

#include <gtest/gtest.h>

#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/undo.h"
#include "support/drawing_check_shapes.h"
#include "support/near_points.h"

namespace quillon {
namespace {

using test::pointNear;

class ResolveIssuesTest : public test::DrawingCheckFixture {
 protected:
  ResolveIssuesTest() { commandFinished(editor); }
  // The command as the context menu runs it, for a right click at `click`.
  void resolveAt(TQN_Path *shape, TPointF click = {0, 0}) {
    recordIntersections();
    editor.pointer().FLastRightClickMousePosItem = shape;
    editor.pointer().FLastRightClickRealPos = click;
    resolveIssuesOfClickedShape(editor);
  }
};

TEST_F(ResolveIssuesTest, LineWithAGapIsClosedInOneUndoStep) {
  TQN_Path *a = addLine({0, 0}, {10, 0});
  addLine({10.1f, 0}, {10.1f, 10});
  recordIntersections();
  commandFinished(editor);
  ASSERT_EQ(editor.drawingCheck().FLintWarnings.size(), 1u);
  const std::size_t before = undoStates();
  resolveAt(a);
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_TRUE(pointNear(a->EndPt(), {10.1f, 0}, 0));
  EXPECT_TRUE(editor.drawingCheck().FLintWarnings.empty());
  actUndoExecute(editor);
  EXPECT_TRUE(pointNear(doc()[0]->EndPt(), {10, 0}, 0));
}

TEST_F(ResolveIssuesTest, TheLineGivesWayToTheCurve) {
  // The command on the line: its start moves onto the arc's end.
  TQN_Path *arc = addArc({0, 0}, 10, {10, 0}, {0, 10}, 90);
  const TPointF arcEnd = arc->EndPt(), arcStart = arc->StartPt();
  TQN_Path *line = addLine(arcEnd + TPointF(0, 0.1f), {0, 30});
  resolveAt(line);
  EXPECT_TRUE(pointNear(line->StartPt(), arcEnd, 0));
  EXPECT_TRUE(pointNear(arc->EndPt(), arcEnd, 0));
  EXPECT_TRUE(pointNear(arc->StartPt(), arcStart, 0));

  // The command on the arc: the line's end moves onto the arc's end.
  editor.doc().clear();
  arc = addArc({0, 0}, 10, {10, 0}, {0, 10}, 90);
  line = addLine({0, 30}, arc->EndPt() + TPointF(0, 0.1f));
  resolveAt(arc);
  EXPECT_TRUE(pointNear(line->EndPt(), arc->EndPt(), 0));
  EXPECT_TRUE(pointNear(arc->EndPt(), {0, 10}, 1e-4));
}

TEST_F(ResolveIssuesTest, BezierEndMovesWithItsControlPoint) {
  TQN_Path *first = addBezier({0, 0}, {3, -5}, {7, -5}, {10, 0});
  addBezier({10.1f, 0}, {13, 5}, {17, 5}, {20, 0});
  resolveAt(first);
  EXPECT_TRUE(pointNear(first->EndPt(), {10.1f, 0}, 0));
  EXPECT_TRUE(pointNear(first->BezierCp2(), {7.1f, -5}, 1e-5));
  EXPECT_TRUE(pointNear(first->BezierCp1(), {3, -5}, 0));
}

TEST_F(ResolveIssuesTest, TiltedLineTurnsAboutTheEndAwayFromTheClick) {
  TQN_Path *line = addLine({0, 0}, {100, 0.5236f});  // 0.3 degree
  resolveAt(line, {95, 0});
  EXPECT_TRUE(pointNear(line->StartPt(), {0, 0}, 0));
  EXPECT_TRUE(pointNear(line->EndPt(), {100, 0}, 0));

  // A free-angle line is straightened too; clicked near its start, the start moves.
  editor.doc().clear();
  line = addLine({0, 0}, {0.5236f, 100});  // 0.3 degree off vertical
  line->FIsFreeAngle = true;
  resolveAt(line, {0, 2});
  EXPECT_TRUE(pointNear(line->StartPt(), {0.5236f, 0}, 0));
}

TEST_F(ResolveIssuesTest, CrossingJustBeyondBothEndsBecomesAJoint) {
  TQN_Path *a = addLine({0, 0}, {10.03f, 0});
  TQN_Path *b = addLine({10, -10}, {10, 0.03f});
  resolveAt(a);
  EXPECT_TRUE(pointNear(a->EndPt(), {10, 0}, 1e-5));
  EXPECT_TRUE(pointNear(b->EndPt(), {10, 0}, 1e-5));
}

TEST_F(ResolveIssuesTest, NothingToDoAddsNoUndoStep) {
  const int hidden = doc().addLayer(5, QStringLiteral("hidden"), false);
  TQN_Path *clean = addLine({0, 0}, {10, 0});
  TQN_Path *onHidden = addLine({0, 20}, {100, 20.5236f}, hidden);
  TQN_Path *dim = addLine({0, 40}, {100, 40.5236f});
  dim->FIsDimensionLine = true;
  const std::size_t before = undoStates();
  for (TQN_Path *s : {clean, onHidden, dim}) resolveAt(s);
  resolveAt(nullptr);
  EXPECT_EQ(undoStates(), before);
  EXPECT_TRUE(pointNear(onHidden->EndPt(), {100, 20.5236f}, 0));
  EXPECT_TRUE(pointNear(dim->EndPt(), {100, 40.5236f}, 0));
}

}  // namespace
}  // namespace quillon
