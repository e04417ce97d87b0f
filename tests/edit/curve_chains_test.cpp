// Curve-end welding, the chain through a shape and the double-click chain selection.
#include "edit/curve_chains.h"

#include <gtest/gtest.h>

#include "model/draw_palette.h"
#include "model/shape_list.h"
#include "shell/view_transform.h"
#include "support/drawing_check_shapes.h"
#include "tools/pointer.h"

namespace quillon {
namespace {

class CurveChainsTest : public test::DrawingCheckFixture {
 protected:
  std::vector<TQN_Path *> rectangle(TPointF at, int layer = 0, int palette = 0) {
    const TPointF a = at, b = at + TPointF(40, 0), c = at + TPointF(40, 20), d = at + TPointF(0, 20);
    return {addLine(a, b, layer, palette), addLine(b, c, layer, palette), addLine(c, d, layer, palette),
            addLine(d, a, layer, palette)};
  }
};

TEST_F(CurveChainsTest, CurveEndsWeldOntoOtherCurvesNeverOntoLines) {
  TQN_Path *bezier = addBezier({0, 0}, {3, -5}, {7, -5}, {10, 0});
  TQN_Path *arc = addArc({20, 0}, 10, {10.05f, 0}, {20, 10}, 90);
  addLine({20, 10.03f}, {40, 40});  // a LINE end is never a target
  TQN_Path *far = addArc({60, 0}, 10, {70, 0}, {60, 10}, 90);
  addBezier({70.12f, 0}, {75, 5}, {80, 5}, {90, 0});  // more than 0.1 away: not welded
  const TPointF arcEnd = arc->EndPt(), farStart = far->StartPt();
  weldCurveEnds(editor);
  EXPECT_TRUE(arc->StartPt().exactlyEquals(bezier->EndPt()));
  EXPECT_TRUE(arc->EndPt().exactlyEquals(arcEnd));
  EXPECT_TRUE(far->StartPt().exactlyEquals(farStart));
  EXPECT_TRUE(doc()[2]->StartPt().exactlyEquals({20, 10.03f}));  // LINEs are never welded
}

// Of several curve ends within 0.1 of a free end, the end welds onto the nearest: where
// the ends of an offset copy lie close together at a cusp, welding onto whichever came
// last would pull the end 0.09 away, past the piece it meets.
TEST_F(CurveChainsTest, AFreeEndWeldsOntoTheNearestEnd) {
  TQN_Path *first = addBezier({0, 0}, {3, -2}, {6, -2}, {10, 0});
  TQN_Path *near = addBezier({10.005f, 0}, {13, 2}, {16, 2}, {20, 0});
  TQN_Path *far = addBezier({10.09f, 8}, {10.09f, 6}, {10.09f, 3}, {10.09f, 0});
  weldCurveEnds(editor);
  EXPECT_TRUE(first->EndPt().exactlyEquals({10.005f, 0}));
  EXPECT_TRUE(near->StartPt().exactlyEquals({10.005f, 0}));
  EXPECT_TRUE(far->EndPt().exactlyEquals({10.005f, 0}));
}

// A short piece joined at both ends (the tip of an offset copy between two curves) keeps
// its ends: each already meets a neighbour's end, so neither is pulled onto the other
// neighbour's end within 0.1 mm, and the neighbours keep theirs.
TEST_F(CurveChainsTest, JoinedEndsStayOnTheirJoints) {
  TQN_Path *before = addBezier({0, 0}, {3, -2}, {6, -2}, {10, 0});
  TQN_Path *tip = addBezier({10, 0}, {10.05f, 0.02f}, {10.03f, 0.06f}, {10.06f, 0.05f});
  TQN_Path *after = addArc({10.06f, 10.05f}, 10, {10.06f, 0.05f}, {20.06f, 10.05f}, 90);
  const TPointF tipStart = tip->StartPt(), tipEnd = tip->EndPt();
  weldCurveEnds(editor);
  EXPECT_TRUE(tip->StartPt().exactlyEquals(tipStart));
  EXPECT_TRUE(tip->EndPt().exactlyEquals(tipEnd));
  EXPECT_TRUE(before->EndPt().exactlyEquals(tipStart));
  EXPECT_TRUE(after->StartPt().exactlyEquals(tipEnd));
  // An end 5e-5 mm off its neighbour's settles exactly onto it.
  TQN_Path *near = addBezier({30, 0}, {33, -2}, {36, -2}, {40, 0});
  TQN_Path *next = addBezier({40.00005f, 0}, {43, 2}, {46, 2}, {50, 0});
  weldCurveEnds(editor);
  EXPECT_TRUE(near->EndPt().exactlyEquals(next->StartPt()));
}

// A curve shorter than 0.1 mm at a free end of a chain (the last part of an offset copy,
// where it leaves the circle of the distance about the chain's end) keeps its free end:
// the nearest end within 0.1 is the one its other end meets, and welding onto it would
// fold the curve onto that point.
TEST_F(CurveChainsTest, AShortCurvesFreeEndDoesNotFoldOntoItsOwnJoint) {
  TQN_Path *tip = addBezier({10.09f, 0}, {10.06f, 0}, {10.03f, 0}, {10, 0});
  TQN_Path *next = addBezier({10.00003f, 0}, {7, 2}, {3, 2}, {0, 0});
  weldCurveEnds(editor);
  EXPECT_TRUE(tip->StartPt().exactlyEquals({10.09f, 0}));
  EXPECT_TRUE(tip->EndPt().exactlyEquals(next->StartPt()));
  EXPECT_GT(calcDistance(tip->StartPt(), tip->EndPt()), 0.089f);
  // Where another curve's end (here one joined to a line) is the nearest, the free end
  // still welds onto it.
  addLine({20.13f, 10}, {20.13f, 30});
  TQN_Path *other = addArc({30.13f, 10}, 10, {20.13f, 10}, {30.13f, 0}, 90);
  TQN_Path *shortCurve = addBezier({20.1f, 10}, {20.06f, 10}, {20.03f, 10}, {20, 10});
  addBezier({20.00003f, 10}, {17, 12}, {13, 12}, {10, 10});
  const TPointF otherStart = other->StartPt();
  weldCurveEnds(editor);
  EXPECT_TRUE(other->StartPt().exactlyEquals(otherStart));
  EXPECT_TRUE(shortCurve->StartPt().exactlyEquals(otherStart));
}

TEST_F(CurveChainsTest, ChainRunsRoundALoopAndStopsAtABranch) {
  const std::vector<TQN_Path *> sides = rectangle({0, 0});
  for (TQN_Path *side : sides) {
    const std::vector<TQN_Path *> chain = collectShapeChain(editor, side);
    ASSERT_EQ(chain.size(), 4u);
    // In order round the loop: each shape shares an end with the next.
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
      const TQN_Path *p = chain[k], *q = chain[k + 1];
      EXPECT_TRUE(p->EndPt() == q->StartPt() || p->StartPt() == q->EndPt() || p->EndPt() == q->EndPt() ||
                  p->StartPt() == q->StartPt());
    }
  }
  // A T-junction (three shapes at one point) stops the chain there; the other way it grows.
  editor.doc().clear();
  TQN_Path *a = addLine({0, 0}, {10, 0});
  addLine({10, 0}, {20, 0});
  addLine({10, 0}, {10, 10});
  TQN_Path *d = addLine({-10, 0}, {0.05f, 0});
  EXPECT_EQ(collectShapeChain(editor, a), (std::vector<TQN_Path *>{d, a}));
  EXPECT_TRUE(collectShapeChain(editor, nullptr).empty());
}

TEST_F(CurveChainsTest, DoubleClickSelectsTheRectangleOfOneLineTypeAndLayer) {
  editor.view().FScale = 10.0f;
  editor.view().FOffset = {0, 0};
  const std::vector<TQN_Path *> sides = rectangle({0, 0});
  const TPointF onTop = realToVirtual(editor.view(), {20, 0});
  // The walk selects the others; the clicked side keeps its selection as it was.
  EXPECT_TRUE(selectConnectedShapes(editor, onTop));
  EXPECT_FALSE(sides[0]->FSelected);
  for (TQN_Path *side : {sides[1], sides[2], sides[3]}) EXPECT_TRUE(side->FSelected);

  // Another line type, another layer or a hidden line type stops the walk.
  struct Case {
    int layer, palette;
    bool hidden;
  } const cases[] = {{0, 2, false}, {1, 0, false}, {0, 0, true}};
  for (const Case &c : cases) {
    editor.doc().clear();
    doc().addLayer(1, QStringLiteral("second"), true);
    editor.pen().FPalletList[0]->FIsVisible = true;
    TQN_Path *top = addLine({0, 0}, {40, 0});
    TQN_Path *right = addLine({40, 0}, {40, 20}, c.layer, c.palette);
    TQN_Path *bottom = addLine({40, 20}, {0, 20});
    TQN_Path *left = addLine({0, 20}, {0, 0});
    if (c.hidden) right->FPalletIndex = 3, editor.pen().FPalletList[3]->FIsVisible = false;
    EXPECT_TRUE(selectConnectedShapes(editor, onTop));
    EXPECT_FALSE(right->FSelected);
    EXPECT_TRUE(left->FSelected && bottom->FSelected);
    EXPECT_FALSE(top->FSelected);
    editor.pen().FPalletList[3]->FIsVisible = true;
  }

  // The double click of the pointer runs it.
  editor.doc().clear();
  const std::vector<TQN_Path *> again = rectangle({0, 0});
  editor.pointer().FLastMousePos = onTop;
  again[0]->SetSelected(true);  // the first click of the double click
  pointerDoubleClick(editor);
  for (TQN_Path *side : again) EXPECT_TRUE(side->FSelected);
}

}  // namespace
}  // namespace quillon
