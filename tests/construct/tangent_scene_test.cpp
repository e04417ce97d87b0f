// The tangent tool driven through the editor's pointer handlers: the scenes of two and
// three selected shapes, the guidance texts, Ctrl+click, Ctrl+E and the construction a
// click adds in one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include <QImage>
#include <QPainter>

#include "construct/tangent_scene_tool.h"
#include "render/paint.h"
#include "shell/command_end.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"
#include "tools/key_commands.h"
#include "tools/pointer.h"

namespace quillon {
namespace {

class TangentSceneTest : public test::EditorTest {
 protected:
  void SetUp() override {
    editor.view().FBoxWidth = 1200.0f;
    editor.view().FBoxHeight = 1000.0f;
    editor.display().FShowGrid = false;
  }
  TQN_Path *addCircle(TPointF c, float r, bool selected = true) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawEllipsePath(c, 2.0f * r, 2.0f * r);
    s->SetSelected(selected);
    return editor.doc().add(std::move(s), 0);
  }
  TPointF px(TPointF mm) const { return realToVirtual(editor.view(), mm); }
  void moveTo(TPointF mm) {
    const TPointF p = px(mm);
    pointerMove(editor, 0, p.X, p.Y);
  }
  void clickAt(TPointF mm, TShiftState shift = 0) {
    const TPointF p = px(mm);
    pointerDown(editor, TMouseButton::Left, shift, p.X, p.Y);
    pointerUp(editor, TMouseButton::Left, shift, p.X, p.Y);
  }
  TTangentTool &tool() { return tangentTool(editor); }
  bool bannerShows(const QString &text) const {
    for (const TBanner &b : collectBanners(editor))
      if (b.Text == text) return true;
    return false;
  }
};

// How far the circle (c, r) is from touching the circle (C, R), from outside or inside.
double tangencyGap(TPointF c, double r, TPointF C, double R) {
  const double d = std::hypot(double(c.X) - C.X, double(c.Y) - C.Y);
  return std::min({std::fabs(d - (r + R)), std::fabs(d - std::fabs(r - R))});
}

TEST_F(TangentSceneTest, TheSmoothedPointerFollowsASecondMoveByTwentyEightHundredths) {
  addCircle({20.0f, 50.0f}, 10.0f);
  addCircle({50.0f, 50.0f}, 10.0f);
  moveTo({35.0f, 80.0f});
  chkTangentCircleModeChange(editor, true);
  ASSERT_TRUE(tool().Scene2);
  // The scene's first move (at its creation) puts the smoothed pointer on the pointer.
  EXPECT_NEAR(tool().Scene2->SmoothedMouseReal().X, 35.0f, 1e-3f);
  moveTo({45.0f, 80.0f});
  EXPECT_NEAR(tool().Scene2->MouseReal().X, 45.0f, 1e-3f);
  EXPECT_NEAR(tool().Scene2->SmoothedMouseReal().X, 35.0f + 2.8f, 1e-3f);
  EXPECT_NEAR(tool().Scene2->SmoothedMouseReal().Y, 80.0f, 1e-3f);
}

TEST_F(TangentSceneTest, ALaterThreeShapeCandidateMustBeMoreThanThreeQuartersOfAMillimetreCheaper) {
  struct Case {
    double Costs[3];
    int Count;
    int Chosen;
  };
  const Case cases[] = {
      {{1.0, 0.5, 0.0}, 2, 0},   // 0.5 is not below 1.0 - 0.75
      {{1.0, 0.2, 0.0}, 2, 1},   // 0.2 is
      {{1.0, 0.25, 0.0}, 2, 0},  // exactly 0.75 cheaper is not enough
      {{3.0, 2.2, 1.6}, 3, 1},   // 2.2 takes the choice; 1.6 is not below 2.2 - 0.75
      {{3.0, 2.3, 1.6}, 3, 2},   // 2.3 does not; 1.6 is below 3.0 - 0.75
      {{0.0, 0.0, 0.0}, 0, -1},
  };
  for (const Case &c : cases) EXPECT_EQ(ChooseThreePrimCandidate(c.Costs, c.Count), c.Chosen) << c.Costs[1];
}

// The bias toward earlier candidates through the scene's pointer handler. An isosceles
// triangle's sides, oriented so that the first candidate is the circle beyond the base
// and the second the incircle; the two touch at the base's middle, so pointer positions
// near there give both chosen costs while the other two circles stay far.
TEST(TangentScene3Choice, APointerMoveKeepsTheFirstCircleUnlessTheSecondIsMuchNearer) {
  const TPointF A{7.5f, 20.0f}, B{0.0f, 0.0f}, C{15.0f, 0.0f};
  TGeomTangentScene3 scene;
  scene.SetThreeLines(TGeomLine::Create(B, A), TGeomLine::Create(A, C), TGeomLine::Create(B, C));
  TGeomTangentCircleSolution3Array list{};
  int count = 0;
  ASSERT_TRUE(FindTangentCirclesOfThree(TGeomPrimitive::FromLine(TGeomLine::Create(B, A)),
                                        TGeomPrimitive::FromLine(TGeomLine::Create(A, C)),
                                        TGeomPrimitive::FromLine(TGeomLine::Create(B, C)), list, count));
  ASSERT_EQ(count, 4);
  const double side = std::hypot(7.5, 20.0), s = (2.0 * side + 15.0) / 2.0, area = 150.0;
  const TGeomCircle first = list[0].Circle, second = list[1].Circle;
  ASSERT_NEAR(first.Radius, area / (s - 15.0), 1e-3);  // beyond the base
  ASSERT_NEAR(second.Radius, area / s, 1e-3);          // the incircle
  const auto cost = [&](int i, TPointF q) { return CircleCost(list[i].Circle.Center, list[i].Circle.Radius, q); };

  struct Case {
    double firstCost, secondCost;
    int chosen;
  };
  for (const Case &c : {Case{1.0, 0.5, 0}, Case{1.0, 0.2, 1}}) {
    SCOPED_TRACE(c.secondCost);
    // On the ring around the incircle where its cost is secondCost, the angle where the
    // first circle's cost is firstCost.
    const double rho = (c.secondCost + second.Radius) / 1.03;
    const auto at = [&](double angle) {
      return TPointF{static_cast<float>(second.Center.X + rho * std::cos(angle)),
                     static_cast<float>(second.Center.Y + rho * std::sin(angle))};
    };
    const double down = std::atan2(first.Center.Y - second.Center.Y, first.Center.X - second.Center.X);
    double lo = down, hi = down;
    for (int step = 1; step <= 180 && cost(0, at(hi)) < c.firstCost; ++step) hi = down + step * std::numbers::pi / 180;
    ASSERT_LT(cost(0, at(lo)), c.firstCost);
    ASSERT_GT(cost(0, at(hi)), c.firstCost);
    for (int i = 0; i < 60; ++i) {
      const double mid = (lo + hi) / 2.0;
      (cost(0, at(mid)) < c.firstCost ? lo : hi) = mid;
    }
    const TPointF q = at(lo);
    ASSERT_NEAR(cost(0, q), c.firstCost, 1e-3);
    ASSERT_NEAR(cost(1, q), c.secondCost, 1e-3);
    for (int i = 2; i < count; ++i) ASSERT_GT(cost(i, q), 1.0) << i;

    scene.MouseMove(q);
    EXPECT_EQ(scene.ThreePrimCandidateCount(), count);
    EXPECT_EQ(scene.SelectedThreePrimIndex(), c.chosen);
    ASSERT_TRUE(scene.CircleSolution3().Valid);
    EXPECT_NEAR(scene.CircleSolution3().Circle.Radius, list[c.chosen].Circle.Radius, 1e-6);
  }
}

TEST_F(TangentSceneTest, ThreeCirclesOfferCirclesTangentToAllThreeAndAClickAddsTheChosenOne) {
  // Three overlapping circles: besides the circles outside all three there are circles
  // inside one, two or all of them.
  addCircle({30.0f, 50.0f}, 14.0f);
  addCircle({50.0f, 50.0f}, 14.0f);
  addCircle({40.0f, 67.0f}, 14.0f);
  moveTo({40.0f, 60.0f});
  chkTangentCircleModeChange(editor, true);
  ASSERT_TRUE(tool().Scene3);
  EXPECT_FALSE(tool().Scene2);
  const TGeomTangentScene3 &scene = *tool().Scene3;
  ASSERT_GT(scene.ThreePrimCandidateCount(), 1);
  const int before = scene.SelectedThreePrimIndex();
  ASSERT_GE(before, 0);
  // The chosen candidate stays while the pointer moves a little.
  moveTo({40.2f, 60.1f});
  EXPECT_EQ(scene.SelectedThreePrimIndex(), before);

  const std::size_t steps = undoStates();
  const TGeomCircle chosen = scene.CircleSolution3().Circle;
  clickAt({40.2f, 60.1f});
  ASSERT_EQ(doc().Count(), 4);
  const TQN_Path *made = doc()[3];
  EXPECT_TRUE(made->isKind(TShapeKind::Ellipse));
  EXPECT_TRUE(made->FSelected);
  EXPECT_NEAR(made->Width() / 2.0, chosen.Radius, 1e-3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(doc()[i]->FSelected);
    EXPECT_LT(tangencyGap(made->Center(), made->Width() / 2.0, doc()[i]->Center(), 14.0), 0.01) << i;
  }
  EXPECT_FALSE(isTangentCircleMode(editor));
  EXPECT_EQ(undoStates(), steps + 1);
}

TEST_F(TangentSceneTest, TwoCirclesCtrlEAndAClickAddOneSelectedCircleInOneUndoStep) {
  addCircle({20.0f, 50.0f}, 10.0f);
  addCircle({50.0f, 50.0f}, 10.0f);
  commandFinished(editor);
  const std::size_t steps = undoStates();
  moveTo({35.0f, 62.0f});
  actDrawCommonTangentExecute(editor);
  EXPECT_EQ(editor.tool().FTool, TTool::Circle);
  ASSERT_TRUE(isTangentCircleMode(editor));
  ASSERT_TRUE(tool().Scene2);
  EXPECT_TRUE(tool().Panel.ArcAndSymmetryEnabled);
  EXPECT_EQ(tool().Scene2->Mode(), TTangentMode::gmTangentCircle);
  ASSERT_GT(tool().Scene2->CandidateCount(), 0);

  clickAt({35.0f, 62.0f});
  ASSERT_EQ(doc().Count(), 3);
  const TQN_Path *made = doc()[2];
  EXPECT_TRUE(made->isKind(TShapeKind::Ellipse));
  EXPECT_TRUE(made->FSelected);
  EXPECT_FALSE(doc()[0]->FSelected);
  EXPECT_FALSE(doc()[1]->FSelected);
  const double r = made->Width() / 2.0;
  EXPECT_LT(tangencyGap(made->Center(), r, {20.0f, 50.0f}, 10.0), 0.01);
  EXPECT_LT(tangencyGap(made->Center(), r, {50.0f, 50.0f}, 10.0), 0.01);
  // The circle passes near the pointer.
  EXPECT_NEAR(std::hypot(made->Center().X - 35.0, made->Center().Y - 62.0), r, 0.5);
  EXPECT_FALSE(isTangentCircleMode(editor));
  EXPECT_FALSE(tool().Scene2);
  EXPECT_EQ(undoStates(), steps + 1);

  actUndoExecute(editor);
  EXPECT_EQ(doc().Count(), 2);
}

TEST_F(TangentSceneTest, CommonTangentModeAddsTheSegmentBetweenTheTangentPoints) {
  addCircle({20.0f, 50.0f}, 10.0f);
  addCircle({50.0f, 50.0f}, 10.0f);
  moveTo({35.0f, 39.0f});
  tool().Panel.TangentCircle = false;
  chkTangentCircleModeChange(editor, true);
  ASSERT_TRUE(tool().Scene2);
  EXPECT_EQ(tool().Scene2->Mode(), TTangentMode::gmCommonTangent);
  clickAt({35.0f, 39.0f});
  ASSERT_EQ(doc().Count(), 3);
  const TQN_Path *line = doc()[2];
  ASSERT_TRUE(line->isKind(TShapeKind::Line));
  // The upper outer tangent, y = 40 from x = 20 to 50.
  EXPECT_NEAR(line->StartPt().Y, 40.0f, 1e-3f);
  EXPECT_NEAR(line->EndPt().Y, 40.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(line->EndPt().X - line->StartPt().X), 30.0f, 1e-3f);
}

// The points a resolved circle reports touch both its own circle and the given shape,
// for the circles through the pointer and for fixed-radius circles inside a given circle.
TEST(TangentSceneResolve, TangentPointsLieOnBothCircles) {
  const TGeomPrimitive big1 = TGeomPrimitive::FromCircle(TGeomCircle::Create({0.0f, 0.0f}, 20.0));
  const TGeomPrimitive big2 = TGeomPrimitive::FromCircle(TGeomCircle::Create({30.0f, 0.0f}, 20.0));
  const TGeomPrimitive line = TGeomPrimitive::FromLine(TGeomLine::Create({-40.0f, 10.0f}, {60.0f, 10.0f}));
  struct Case {
    const char *what;
    TGeomPrimitive a, b;
    bool fixed;
  };
  const Case cases[] = {{"overlapping circles, through the pointer", big1, big2, false},
                        {"overlapping circles, radius 5", big1, big2, true},
                        {"circle and line, radius 5", big1, line, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TGeomTangentScene scene;
    scene.UseFixedRadius = c.fixed;
    scene.FixedRadius = 5.0;
    scene.SetPrimitives(c.a, c.b);
    scene.MouseMove({15.0f, 24.0f});
    ASSERT_GT(scene.CandidateCount(), 1);
    bool inside = false;
    for (int i = 0; i < scene.CandidateCount(); ++i) {
      const TGeomResolvedCircle r = BuildResolvedCircle(scene.Candidates()[i], c.a, c.b);
      ASSERT_TRUE(r.Valid);
      for (const auto &[prim, point] : {std::pair{c.a, r.TangentPoint1}, std::pair{c.b, r.TangentPoint2}}) {
        EXPECT_NEAR(std::hypot(point.X - r.Circle.Center.X, point.Y - r.Circle.Center.Y), r.Circle.Radius, 1e-3) << i;
        if (prim.Kind == TGeomPrimitiveKind::gpkCircle) {
          const double d = std::hypot(point.X - prim.Circle.Center.X, point.Y - prim.Circle.Center.Y);
          EXPECT_NEAR(d, prim.Circle.Radius, 1e-3) << i;
          const double centres = std::hypot(r.Circle.Center.X - prim.Circle.Center.X,
                                            r.Circle.Center.Y - prim.Circle.Center.Y);
          inside = inside || centres + r.Circle.Radius < prim.Circle.Radius + 1e-3;
        } else {
          EXPECT_NEAR(point.Y, 10.0f, 1e-3f) << i;
        }
      }
      // Both ends of the arc that would be added are the tangent points.
      EXPECT_NEAR(r.PreferredArc.StartPos.X, r.TangentPoint1.X, 1e-4f);
      EXPECT_NEAR(r.PreferredArc.EndPos.Y, r.TangentPoint2.Y, 1e-4f);
    }
    if (c.fixed) {
      EXPECT_TRUE(inside) << "some candidate lies inside a given circle";
    }
  }
}

TEST_F(TangentSceneTest, ArcModeWithSymmetryAddsTwoMirroredArcsInOneUndoStep) {
  addCircle({20.0f, 50.0f}, 10.0f);
  addCircle({50.0f, 50.0f}, 10.0f);
  commandFinished(editor);
  const std::size_t steps = undoStates();
  tool().Panel.ArcMode = true;
  tool().Panel.SymmetryMode = true;
  moveTo({35.0f, 62.0f});
  chkTangentCircleModeChange(editor, true);
  ASSERT_TRUE(tool().Scene2);
  EXPECT_TRUE(tool().Scene2->HighlightArc);
  EXPECT_TRUE(tool().Scene2->IsSymmetryMode);
  clickAt({35.0f, 62.0f});
  ASSERT_EQ(doc().Count(), 4);
  const TQN_Path *arc = doc()[2], *mirror = doc()[3];
  ASSERT_TRUE(arc->isKind(TShapeKind::Arc));
  ASSERT_TRUE(mirror->isKind(TShapeKind::Arc));
  EXPECT_TRUE(arc->FSelected && mirror->FSelected);
  // The axis is y = 50, the line through the two centres.
  EXPECT_NEAR(mirror->Center().X, arc->Center().X, 1e-3f);
  EXPECT_NEAR(mirror->Center().Y, 100.0f - arc->Center().Y, 1e-3f);
  EXPECT_NEAR(mirror->StartPt().Y, 100.0f - arc->StartPt().Y, 1e-3f);
  EXPECT_NEAR(mirror->EndPt().Y, 100.0f - arc->EndPt().Y, 1e-3f);
  EXPECT_NEAR(mirror->SweepAngle(), -arc->SweepAngle(), 1e-3f);
  // The arc runs between its points of contact with the two circles.
  EXPECT_NEAR(std::hypot(arc->StartPt().X - 20.0, arc->StartPt().Y - 50.0), 10.0, 1e-3);
  EXPECT_NEAR(std::hypot(arc->EndPt().X - 50.0, arc->EndPt().Y - 50.0), 10.0, 1e-3);
  EXPECT_FALSE(isTangentCircleMode(editor));
  EXPECT_EQ(undoStates(), steps + 1);
  actUndoExecute(editor);
  EXPECT_EQ(doc().Count(), 2);
}

TEST_F(TangentSceneTest, ArcAndSymmetryNeedExactlyTwoCircles) {
  struct Case {
    const char *what;
    float secondAxis;  // the height of the second ellipse; 0 for a line instead
    bool circles;
  };
  const Case cases[] = {{"a circle and a line", 0.0f, false},
                        {"an ellipse within 0.001 mm of a circle", 20.0005f, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (TQN_Path *s : doc()) s->SetSelected(false);
    addCircle({20.0f, 50.0f}, 10.0f);
    if (c.secondAxis > 0.0f) {
      TQN_Path *e = addCircle({50.0f, 50.0f}, 10.0f);
      editor.modify(e, [&](TQN_Path &s) { s.drawEllipsePath(s.Center(), 20.0f, c.secondAxis); });
      e->SetSelected(true);
    } else {
      addLine({0.0f, 70.0f}, {80.0f, 70.0f})->SetSelected(true);
    }
    tool().Panel.ArcMode = true;
    tool().Panel.SymmetryMode = true;
    moveTo({35.0f, 62.0f});
    chkTangentCircleModeChange(editor, true);
    ASSERT_TRUE(tool().Scene2);
    EXPECT_EQ(tool().Panel.ArcAndSymmetryEnabled, c.circles);
    EXPECT_EQ(tool().Scene2->HighlightArc, c.circles);
    EXPECT_EQ(tool().Scene2->IsSymmetryMode, c.circles);
    // The boxes keep their state.
    EXPECT_TRUE(tool().Panel.ArcMode && tool().Panel.SymmetryMode);
    closeTangentPanel(editor);
  }
}

TEST_F(TangentSceneTest, AnInvalidThreeShapeCircleIsReportedAndMakesNothing) {
  addCircle({20.0f, 50.0f}, 8.0f);
  addCircle({60.0f, 50.0f}, 8.0f);
  addCircle({40.0f, 85.0f}, 8.0f);
  chkTangentCircleModeChange(editor, true);
  ASSERT_TRUE(tool().Scene3);
  const std::size_t steps = undoStates();
  onGeomTangent3Resolved(editor, TGeomResolvedTangentCircle{});
  EXPECT_EQ(doc().Count(), 3);
  EXPECT_TRUE(ui.boxTexts.contains(QStringLiteral("That tangent mode is not supported!")));
  EXPECT_FALSE(isTangentCircleMode(editor));
  EXPECT_FALSE(tool().Scene3);
  EXPECT_EQ(undoStates(), steps + 1);
}

// Shapes that give the solvers nothing sound to work with: whatever a click adds must be
// a finite shape, and nothing may crash.
TEST_F(TangentSceneTest, DegenerateShapesAddOnlyFiniteShapes) {
  struct Shape {
    bool line;
    TPointF a, b;  // a line's ends; a circle's centre in a
    float r;
  };
  struct Case {
    const char *what;
    bool threeShapes;
    std::vector<Shape> shapes;
  };
  const Case cases[] = {
      {"a line of no length and a circle", false, {{true, {30, 30}, {30, 30}, 0}, {false, {50, 50}, {}, 10}}},
      {"two equal circles in one place", false, {{false, {50, 50}, {}, 10}, {false, {50, 50}, {}, 10}}},
      {"a circle of no size and a circle", false, {{false, {20, 50}, {}, 0}, {false, {50, 50}, {}, 10}}},
      {"two parallel lines and a line on top of one",
       true,
       {{true, {0, 40}, {80, 40}, 0}, {true, {0, 70}, {80, 70}, 0}, {true, {10, 40}, {60, 40}, 0}}},
      {"three circles in one place",
       true,
       {{false, {50, 50}, {}, 10}, {false, {50, 50}, {}, 10}, {false, {50, 50}, {}, 10}}},
  };
  for (const Case &c : cases) {
    for (bool common : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (common ? ", common tangents" : ""));
      editor.doc().clear();
      for (const Shape &shape : c.shapes) {
        if (shape.line)
          addLine(shape.a, shape.b)->SetSelected(true);
        else
          addCircle(shape.a, shape.r);
      }
      tool().Panel.TangentCircle = !common;
      moveTo({35.0f, 55.0f});
      chkTangentCircleModeChange(editor, true);
      EXPECT_TRUE(c.threeShapes ? bool(tool().Scene3) : bool(tool().Scene2));
      for (TPointF at : {TPointF{35.0f, 55.0f}, TPointF{50.0f, 50.0f}, TPointF{30.0f, 30.0f}}) moveTo(at);
      QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
      {
        QPainter painter(&image);
        paintTangentScene(editor, painter);
      }
      const int before = doc().Count();
      clickAt({30.0f, 30.0f});
      for (int i = before; i < doc().Count(); ++i) {
        const TQN_Path *made = doc()[i];
        for (float v : {made->Center().X, made->Center().Y, made->Width(), made->Height(), made->StartPt().X,
                        made->StartPt().Y, made->EndPt().X, made->EndPt().Y})
          EXPECT_TRUE(std::isfinite(v)) << i;
      }
      closeTangentPanel(editor);
    }
  }
}

// The circle tool's guide to the selection shows while the mode waits for its shapes (none,
// one, too many) and goes once two or three of them make a scene.
TEST_F(TangentSceneTest, TheSelectionGuideShowsOnlyWhileNoSceneIsBuilt) {
  const QString guide = QStringLiteral("Press and hold CTRL key, then select 2 or 3 lines or circles.");
  actDrawCommonTangentExecute(editor);
  ASSERT_EQ(editor.tool().FTool, TTool::Circle);
  ASSERT_TRUE(isTangentCircleMode(editor));
  EXPECT_TRUE(bannerShows(guide));
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    addCircle({30.0f * float(k), 50.0f}, 8.0f);
    updateTangentTool(editor);
    const bool scene = tool().Scene2 || tool().Scene3;
    EXPECT_EQ(scene, k == 2 || k == 3);
    EXPECT_EQ(bannerShows(guide), !scene);
  }
}

TEST_F(TangentSceneTest, FixedDiameterOffersTheOneCircleOfThatRadius) {
  addCircle({20.0f, 50.0f}, 10.0f);
  addCircle({50.0f, 50.0f}, 10.0f);
  editor.panel().chkEllipseXlen = true;
  editor.panel().nbEllipseXlen1 = 10.0f;
  moveTo({35.0f, 90.0f});
  chkTangentCircleModeChange(editor, true);
  ASSERT_TRUE(tool().Scene2);
  ASSERT_EQ(tool().Scene2->CandidateCount(), 1);
  EXPECT_EQ(tool().Scene2->SelectedCandidateIndex(), 0);
  EXPECT_NEAR(tool().Scene2->CircleSolution().Circle.Radius, 5.0, 1e-9);
  EXPECT_NEAR(tool().Scene2->CircleSolution().Circle.Center.X, 35.0f, 1e-3f);
}

TEST_F(TangentSceneTest, GuidanceForOneAndForFourShapesAndCtrlClickFlipsAShape) {
  TQN_Path *a = addCircle({20.0f, 50.0f}, 8.0f);
  addCircle({60.0f, 50.0f}, 8.0f);
  addCircle({40.0f, 85.0f}, 8.0f);
  addLine({0.0f, 20.0f}, {80.0f, 20.0f})->SetSelected(true);
  TQN_Path *ellipse = addCircle({100.0f, 100.0f}, 5.0f);
  editor.modify(ellipse, [](TQN_Path &s) { s.drawEllipsePath(s.Center(), 20.0f, 20.002f); });
  ellipse->SetSelected(true);
  chkTangentCircleModeChange(editor, true);
  EXPECT_EQ(tool().GeomMessage, QStringLiteral("That''t too many!"));
  EXPECT_TRUE(bannerShows(QStringLiteral("That''t too many!")));
  EXPECT_FALSE(tool().Scene2);
  EXPECT_FALSE(tool().Scene3);
  // An ellipse whose axes differ by more than 0.001 mm is no circle: it is deselected.
  EXPECT_FALSE(ellipse->FSelected);

  // Ctrl+click on the first circle's outline deselects it: three shapes, a scene.
  clickAt({28.0f, 50.0f}, ssCtrl);
  EXPECT_FALSE(a->FSelected);
  EXPECT_TRUE(tool().GeomMessage.isEmpty());
  EXPECT_TRUE(tool().Scene3);
  EXPECT_TRUE(isTangentCircleMode(editor));

  for (TQN_Path *s : doc()) s->SetSelected(false);
  a->SetSelected(true);
  updateTangentTool(editor);
  EXPECT_EQ(tool().GeomMessage, QStringLiteral("Select one more"));
  EXPECT_FALSE(tool().Scene3);
  // A plain click with no scene makes nothing and keeps the mode.
  clickAt({40.0f, 40.0f});
  EXPECT_EQ(doc().Count(), 5);
  EXPECT_TRUE(isTangentCircleMode(editor));
  EXPECT_FALSE(tool().Panel.ArcAndSymmetryEnabled);
}

TEST_F(TangentSceneTest, EscapeDropsTheSceneAndEndsTheMode) {
  addCircle({20.0f, 50.0f}, 10.0f);
  addCircle({50.0f, 50.0f}, 10.0f);
  chkTangentCircleModeChange(editor, true);
  ASSERT_TRUE(tool().Scene2);
  escapeKey(editor, false);
  EXPECT_FALSE(tool().Scene2);
  EXPECT_FALSE(isTangentCircleMode(editor));
  EXPECT_EQ(doc().Count(), 2);
}

// The construction's handler ends the tool, which drops the scene whose MouseUp is still
// running: the scene must outlive its handler and be freed once the release is over.
TEST_F(TangentSceneTest, TakingAResultFreesTheSceneOnlyAfterItsHandlerHasReturned) {
  for (bool three : {false, true}) {
    SCOPED_TRACE(three);
    for (TQN_Path *s : doc()) s->SetSelected(false);
    addCircle({20.0f, 50.0f}, 8.0f);
    addCircle({60.0f, 50.0f}, 8.0f);
    if (three) addCircle({40.0f, 85.0f}, 8.0f);
    moveTo({40.0f, 58.0f});
    chkTangentCircleModeChange(editor, true);
    std::size_t retiredInHandler = 0;
    bool sceneStillReadable = false;
    if (three) {
      ASSERT_TRUE(tool().Scene3);
      auto inner = tool().Scene3->OnResolved;
      tool().Scene3->OnResolved = [&, inner](TGeomTangentScene3 &s, const TGeomResolvedTangentCircle &c) {
        inner(s, c);
        retiredInHandler = tool().retiredScenes();
        sceneStillReadable = s.HasMouse() && !tool().Scene3;
      };
    } else {
      ASSERT_TRUE(tool().Scene2);
      auto inner = tool().Scene2->OnResolved;
      tool().Scene2->OnResolved = [&, inner](TGeomTangentScene &s, const TGeomResolvedResult &r) {
        inner(s, r);
        retiredInHandler = tool().retiredScenes();
        sceneStillReadable = s.HasMouse() && !tool().Scene2;
      };
    }
    const int count = doc().Count();
    clickAt({40.0f, 58.0f});
    EXPECT_EQ(doc().Count(), count + 1);
    EXPECT_EQ(retiredInHandler, 1u);
    EXPECT_TRUE(sceneStillReadable);
    EXPECT_EQ(tool().retiredScenes(), 0u);
    EXPECT_FALSE(isTangentCircleMode(editor));
  }
}

}  // namespace
}  // namespace quillon
