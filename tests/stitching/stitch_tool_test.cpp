// The stitching tool and what it drives: holes around a closed loop with the pitch
// search, route pricking to a network vertex, and single presses of the iron.
#include "shell/command_end.h"
#include "stitching/stitch_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "model/intersection.h"
#include "model/model_test_util.h"
#include "model/point_helpers.h"
#include "model/route_network.h"
#include "shell/options.h"
#include "shell/view_transform.h"
#include "stitching/chain_distribution.h"
#include "stitching/hole_placement.h"
#include "stitching/loop_pricking.h"
#include "edit/rotate_scale_align.h"
#include "stitching/route_pricking.h"
#include "stitching/stitch_state.h"
#include "support/editor_fixture.h"
#include "support/stitch_tool_clicks.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

using test::pointNear;

class StitchToolTest : public test::EditorTest {
 protected:
  StitchToolTest() {
    editor.view().FScale = 10.0f;
    editor.view().FOffset = {100.0f, 100.0f};
  }

  // A diamond iron of pitch 4 with the prong count given, in use.
  void useIron(int blades) {
    auto group = std::make_unique<TPrickingIronGroup>(false);
    group->PrickingIron->BladeType = "D";
    group->PrickingIron->Pitch = 4.0f;
    group->addPrickingIron(blades);
    TPrickingIronGroup &g = *group;
    editor.prickingIronFile().addGroup(std::move(group));
    ClickedPrickingIron(editor, g, blades);
  }

  std::vector<TQN_Path *> holes() const {
    std::vector<TQN_Path *> h;
    for (TQN_Path *s : editor.doc().PathList())
      if (s->isKind(TShapeKind::Hole)) h.push_back(s);
    return h;
  }

  TQN_Path *addCircle(TPointF c, float d) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawEllipsePath(c, d, d);
    return editor.doc().add(std::move(s), 0);
  }

  std::vector<TQN_Path *> addRectangle(float w, float h) {
    return {addLine({0, 0}, {w, 0}), addLine({w, 0}, {w, h}), addLine({w, h}, {0, h}), addLine({0, h}, {0, 0})};
  }

  void click(TPointF real) {
    const TPointF p = realToVirtual(editor.view(), real);
    placeStitchingHoles(editor, p.X, p.Y);
  }

  TLoopPricking prickLoop(const std::vector<TQN_Path *> &loop, TPointF start) {
    THolePlacer placer(editor);
    return placeHolesOnLoop(placer, loop, start);
  }
};

TEST_F(StitchToolTest, ACircleGetsAWholeNumberOfEquallySpacedHoles) {
  useIron(1);
  struct Case {
    TPitchMode mode;
    int count;
    float spacing;   // between neighbouring holes
    bool oneTrial;   // no trial walks after the first
  };
  const Case cases[] = {
      {TPitchMode::Auto, 31, float(40.0 * std::sin(std::numbers::pi / 31)), false},        // 4.0467
      {TPitchMode::NumOfHoles, 30, float(40.0 * std::sin(std::numbers::pi / 30)), true},  // 4.1811
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.mode));
    editor.doc().clear();
    TQN_Path *circle = addCircle({0, 0}, 40.0f);
    editor.panel().FixedPitchLen = 4.0f;
    editor.panel().PitchMode = c.mode;
    editor.panel().NumOfStitchingHoles = 30;
    TPointF start, second;
    circle->getFirstTwoPoints(start, second);
    const TLoopPricking r = prickLoop({circle}, start);
    EXPECT_EQ(r.Count, c.count);
    ASSERT_EQ(holes().size(), std::size_t(c.count));
    EXPECT_NEAR(r.ActualPitch, calcChainLength({circle}) / float(c.count), 1e-4);
    if (c.mode == TPitchMode::Auto) {
      EXPECT_NEAR(r.ActualPitch, 4.0537f, 2e-3);
    }
    if (c.oneTrial) {
      EXPECT_EQ(r.Trials, 1);
    }
    const std::vector<TQN_Path *> h = holes();
    for (std::size_t i = 0; i + 1 < h.size(); ++i)
      EXPECT_NEAR(calcDistance(h[i]->Center(), h[i + 1]->Center()), c.spacing, 0.02f) << i;
    for (const TQN_Path *hole : h) EXPECT_NEAR(calcDistance(hole->Center(), {0, 0}), 20.0f, 0.02f);
  }
}

TEST_F(StitchToolTest, ARectangleTakesTheCornerModeOnlyWithTheSearchedPitch) {
  useIron(1);
  struct Case {
    TPitchMode mode;
    int cornerMode;
    bool cornersHoled;  // the corner distribution puts a hole on every corner
    int trials;         // -1: not checked
  };
  // 30 x 21: pitch 4 does not divide the sides, so a uniform walk misses corners.
  const Case cases[] = {
      {TPitchMode::Auto, 0, true, 0},
      {TPitchMode::Auto, 1, true, 0},
      {TPitchMode::Auto, 2, false, -1},
      {TPitchMode::Fixed, 0, false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.cornerMode);
    editor.doc().clear();
    const std::vector<TQN_Path *> rect = addRectangle(30.0f, 21.0f);
    editor.panel().PitchMode = c.mode;
    editor.panel().CornerModeIndex = c.cornerMode;
    editor.panel().FixedPitchLen = 4.0f;
    const TLoopPricking r = prickLoop(rect, {0, 0});
    // The count is the holes made, also where the walk ends on the start's hole again.
    EXPECT_EQ(int(holes().size()), r.Count);
    if (c.trials >= 0) {
      EXPECT_EQ(r.Trials, c.trials);
    }
    int corners = 0;
    for (const TPointF corner : {TPointF(30, 0), TPointF(30, 21), TPointF(0, 21)})
      for (const TQN_Path *h : holes())
        if (calcDistance(h->Center(), corner) < 0.01f) ++corners;
    EXPECT_EQ(corners == 3, c.cornersHoled);
    // A closed loop's mean spacing divides the whole length by the count.
    EXPECT_NEAR(r.ActualPitch, 102.0f / float(r.Count), 0.05f);
  }
}

TEST_F(StitchToolTest, AClickOnAClosedRectanglePricksItsLoop) {
  useIron(1);
  sbToolsClick(editor, TTool::Stitch);
  const std::vector<TQN_Path *> rect = addRectangle(40.0f, 20.0f);
  const std::size_t states = undoStates();
  click({20.0f, 0.0f});  // the middle of the bottom side
  const std::size_t n = holes().size();
  ASSERT_GT(n, 10u);
  EXPECT_EQ(editor.statusInfo().texts().NumOfStitches, QStringLiteral("# of Pricked Holes:") + QString::number(n) + QStringLiteral("  "));
  EXPECT_TRUE(editor.statusInfo().texts().Length.startsWith(QStringLiteral("Auto pitch: ")));
  EXPECT_EQ(editor.tool().FTool, TTool::Select);
  EXPECT_EQ(undoStates(), states + 1);
  EXPECT_EQ(editor.tool().FStitchingCount, 0);

  // An open chain's middle does nothing; one of its ends opens a route.
  sbToolsClick(editor, TTool::Stitch);
  editor.doc().clear();
  addLine({0, 0}, {30, 0});
  addLine({30, 0}, {30, 20});
  click({15.0f, 0.0f});
  EXPECT_TRUE(holes().empty());
  EXPECT_EQ(editor.tool().FStitchingCount, 0);
  ASSERT_FALSE(ui.statusTexts.isEmpty());
  EXPECT_EQ(ui.statusTexts.back(), QStringLiteral("No closed loop here: the outline is open at (0.00 mm, 0.00 mm)."));
  click({0.0f, 0.0f});
  EXPECT_EQ(editor.tool().FStitchingCount, 1);
  EXPECT_TRUE(holes().empty());
}

// A click on an outline (an SVG imported without taking it apart, or a template) makes no
// hole and says why on the status line; the same rectangle drawn in lines is pricked.
TEST_F(StitchToolTest, AClickOnAnOutlineSaysWhyItMakesNoHoles) {
  useIron(1);
  sbToolsClick(editor, TTool::Stitch);
  TPathData rectangle;
  rectangle.MoveTo({0, 0});
  for (TPointF p : {TPointF{40, 0}, TPointF{40, 20}, TPointF{0, 20}}) rectangle.LineTo(p);
  rectangle.ClosePath();
  auto outline = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  outline->setData(rectangle);
  outline->FShapeType = TShapeKind::Other;
  refreshFrame(*outline);
  editor.doc().add(std::move(outline), 0);
  const std::size_t states = undoStates();
  click({20.0f, 0.0f});
  EXPECT_TRUE(holes().empty());
  EXPECT_EQ(undoStates(), states);
  ASSERT_FALSE(ui.statusTexts.isEmpty());
  EXPECT_EQ(ui.statusTexts.back(), editor.tr(QStringLiteral("prickOutlineNoHoles")));
  EXPECT_TRUE(ui.statusTexts.back().contains(QStringLiteral("F8"))) << ui.statusTexts.back().toStdString();
}

// A card holder: a 100 x 70 back panel and a 100 x 45 pocket on its lower part, each
// outline with its stitch line 3 mm inside. The pocket's stitch line shares the panel's
// two bottom corners and its bottom edge, and runs along its sides.
TEST_F(StitchToolTest, LoopsThatShareCornersPrickEachOnItsOwn) {
  useIron(1);
  constexpr int kStitchLine = 2;  // line type of the stitch lines
  const auto rectangle = [&](float left, float top, float right, float bottom, int layer, int palette) {
    addLine({left, top}, {right, top}, layer, palette);
    addLine({right, top}, {right, bottom}, layer, palette);
    addLine({right, bottom}, {left, bottom}, layer, palette);
    addLine({left, bottom}, {left, top}, layer, palette);
  };
  const auto holesOnLayer = [&](int layer) {
    std::vector<TQN_Path *> h;
    for (TQN_Path *s : holes())
      if (s->FLayerID == layer) h.push_back(s);
    return h;
  };
  const auto onSharedEdge = [&](int layer) {
    std::vector<int> ids;
    for (const TQN_Path *h : holesOnLayer(layer))
      if (std::fabs(h->Center().Y - 67.0f) < 0.01f) ids.push_back(h->ID());
    return ids;
  };
  struct Loop {
    const char *name;
    float clickY;  // on the middle of its top stitch line
    bool pocket;
  };
  const Loop panel{"panel", 3.0f, false}, pocket{"pocket", 28.0f, true};
  struct Case {
    int pocketLayer;
    Loop first, second;
  };
  const Case cases[] = {{0, panel, pocket}, {0, pocket, panel}, {1, panel, pocket}, {1, pocket, panel}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "pocket on layer " << c.pocketLayer << ", first the " << c.first.name);
    editor.doc().clear();
    doc().addLayer(1, QStringLiteral("pocket"), true);
    editor.panel().PitchMode = TPitchMode::Auto;
    editor.panel().CornerModeIndex = 0;
    editor.panel().FixedPitchLen = 4.0f;
    rectangle(0, 0, 100, 70, 0, 0);
    rectangle(3, 3, 97, 67, 0, kStitchLine);
    rectangle(0, 25, 100, 70, c.pocketLayer, 0);
    rectangle(3, 28, 97, 67, c.pocketLayer, kStitchLine);

    std::vector<int> sharedAfterFirst;
    for (const Loop *order : {&c.first, &c.second}) {
      const Loop &loop = *order;
      SCOPED_TRACE(loop.name);
      const int layer = loop.pocket ? c.pocketLayer : 0;
      editor.setActiveLayer(layer);
      const std::size_t before = holesOnLayer(layer).size();
      sbToolsClick(editor, TTool::Stitch);
      click({50.0f, loop.clickY});
      EXPECT_TRUE(ui.statusTexts.isEmpty()) << ui.statusTexts.join(QLatin1Char('\n')).toStdString();
      ASSERT_GT(holesOnLayer(layer).size(), before + 10);
      EXPECT_EQ(editor.tool().FTool, TTool::Select);
      if (order == &c.first) sharedAfterFirst = onSharedEdge(layer);
    }
    if (c.pocketLayer != 0) continue;
    // On one layer the second loop uses the holes the first made along the shared edge.
    EXPECT_EQ(onSharedEdge(0), sharedAfterFirst);
    const std::vector<TQN_Path *> made = holesOnLayer(0);
    for (std::size_t i = 0; i < made.size(); ++i)
      for (std::size_t j = i + 1; j < made.size(); ++j)
        EXPECT_GE(calcDistance(made[i]->Center(), made[j]->Center()), 2.0f)
            << made[i]->Center().X << ", " << made[i]->Center().Y << " / " << made[j]->Center().X << ", "
            << made[j]->Center().Y;
  }
}

TEST_F(StitchToolTest, PressesMakeTheProngCountOfHoles) {
  struct Case {
    int blades;
    bool reduce;
    std::size_t afterFirst, afterSecond;
  };
  const Case cases[] = {
      {1, false, 2, 3},  // one prong: origin and one pitch on, then one a press
      {2, false, 2, 4},  // two prongs: origin and one pitch on, then two a press
      {2, true, 2, 3},   // "Reduce 1 Blade": the first prong goes into the last hole
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.blades << " " << c.reduce);
    editor.doc().clear();
    editor.panel().ReduceOneBlade = c.reduce;
    useIron(c.blades);
    sbToolsClick(editor, TTool::Stitch);
    addLine({0, 0}, {100, 0});
    click({0, 0});
    ASSERT_EQ(editor.tool().FStitchingCount, 1);
    // The reach circle crosses the line one reach away.
    const float reach1 = float(editor.tool().FNextHoleCnt) * 4.0f;
    ASSERT_TRUE(isOnStitchIntersection(editor.doc().stitchIntersections(), {reach1, 0}));
    click({reach1, 0});
    EXPECT_EQ(holes().size(), c.afterFirst);
    EXPECT_TRUE(pointNear(holes().front()->Center(), {0, 0}));
    EXPECT_TRUE(pointNear(holes().back()->Center(), {4, 0}));
    const float reach2 = 4.0f + float(editor.tool().FNextHoleCnt) * 4.0f;
    click({reach2, 0});
    ASSERT_EQ(holes().size(), c.afterSecond);
    EXPECT_TRUE(pointNear(holes().back()->Center(), {reach2, 0}));
    // Each new hole links to the one before.
    const std::vector<TQN_Path *> h = holes();
    for (std::size_t i = 0; i + 1 < h.size(); ++i) EXPECT_EQ(h[i]->FNextStitchID, h[i + 1]->ID()) << i;
    // A click away from every crossing and vertex is ignored.
    const int count = editor.tool().FStitchingCount;
    click({50.0f, 3.0f});
    EXPECT_EQ(editor.tool().FStitchingCount, count);
  }
}

// A press of a one-prong iron whose position has a hole of another seam beside it, along
// the line ahead or across it, at 0.3 to 0.74 of the pitch (4 mm, and 5/32 in): the
// press takes a hole closer than half the pitch and makes no hole; from half the pitch on
// it makes its own at its position, a pitch on from the last. The clicks go through the
// pointer handlers.
TEST_F(StitchToolTest, APressTakesAHoleWithinHalfThePitchAndMakesItsOwnBeyond) {
  editor.view().FScale = 40.0f;
  const float inch = 25.4f;
  for (const float pitch : {4.0f, 5.0f / 32.0f * inch})
    for (const bool across : {false, true})
      for (const float share : {0.3f, 0.45f, 0.49f, 0.51f, 0.55f, 0.6f, 0.7f, 0.74f}) {
        SCOPED_TRACE(testing::Message() << "pitch " << pitch << ", a hole " << share << " of it "
                                        << (across ? "across the line" : "ahead on the line"));
        editor.doc().clear();
        chooseTestIron(pitch);
        editor.panel().FixedPitchLen = pitch;
        addLine({0, 0}, {100, 0});
        commandFinished(editor);
        const TPointF third(2.0f * pitch, 0.0f);
        const TPointF beside = across ? TPointF(third.X, share * pitch) : TPointF(third.X + share * pitch, 0.0f);
        addHole(beside);
        sbToolsClick(editor, TTool::Stitch);
        test::toolClick(editor, {0, 0});
        test::toolClick(editor, {pitch, 0});
        ASSERT_EQ(holes().size(), 3u);
        test::toolClick(editor, third);
        EXPECT_EQ(editor.tool().FStitchingCount, 3);
        const bool made = share >= 0.5f;
        ASSERT_EQ(holes().size(), made ? 4u : 3u);
        if (made) {
          EXPECT_TRUE(pointNear(holes().back()->Center(), third));
        }
        EXPECT_TRUE(pointNear(holes().front()->Center(), beside));
      }
}

TEST_F(StitchToolTest, AClickOnTheRouteEndPricksTheWholeRoute) {
  useIron(1);
  struct Case {
    TPitchMode mode;
    std::size_t holes;
    const char *pitchPhrase;
  };
  // 31 mm at pitch 4 walks 9 points: 8 a pitch apart and the end, 3 mm on.
  const Case cases[] = {
      {TPitchMode::Fixed, 9, "Estimated best pitch: "},
      {TPitchMode::Auto, 9, "Auto pitch: "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.mode));
    editor.doc().clear();
    sbToolsClick(editor, TTool::Stitch);
    editor.panel().PitchMode = c.mode;
    editor.panel().CornerModeIndex = 2;
    editor.panel().FixedPitchLen = 4.0f;
    addLine({0, 0}, {31, 0});
    const std::size_t states = undoStates();
    stitchBetweenPoints(editor, {0, 0}, {31, 0});
    EXPECT_EQ(holes().size(), c.holes);
    EXPECT_EQ(editor.tool().FStitchingCount, 0);
    EXPECT_EQ(undoStates(), states + 1);
    EXPECT_TRUE(pointNear(holes().front()->Center(), {0, 0}));
    EXPECT_TRUE(pointNear(holes().back()->Center(), {31, 0}));
    EXPECT_TRUE(editor.statusInfo().texts().Length.startsWith(QString::fromLatin1(c.pitchPhrase))) << editor.statusInfo().texts().Length.toStdString();
    EXPECT_EQ(editor.statusInfo().texts().NumOfStitches, QStringLiteral("# of Pricked Holes:%1  ").arg(c.holes));
  }
}

TEST_F(StitchToolTest, RoutePrickingSearchesThePitchOnlyWhenAsked) {
  useIron(1);
  struct Case {
    TPitchMode mode;
    bool searched;
  };
  const Case cases[] = {{TPitchMode::Fixed, false}, {TPitchMode::Auto, true}, {TPitchMode::NumOfHoles, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.mode));
    editor.doc().clear();
    addLine({0, 0}, {30.5f, 0});
    editor.panel().PitchMode = c.mode;
    editor.panel().CornerModeIndex = 2;
    editor.panel().FixedPitchLen = 4.0f;
    editor.panel().NumOfStitchingHoles = 10;
    editor.tool().FStitchingCount = 2;
    editor.tool().FStitchRealOrigin = editor.tool().FStitchRealLastPos = {0, 0};
    TVertexNetwork network(doc(), editor.doc().intersections());
    ASSERT_TRUE(network.dpConnect({0, 0}, {30.5f, 0}));
    const TRoutePricking r = prickRouteToVertex(editor, network, network.GetVertex({30.5f, 0}), {30.5f, 0});
    EXPECT_TRUE(r.Done);
    if (c.searched) {
      EXPECT_GT(r.Trials, 1);
    } else if (c.mode == TPitchMode::Fixed) {
      EXPECT_EQ(r.Trials, 1);
    }
    if (c.mode == TPitchMode::NumOfHoles) {
      // Ten holes a ninth of the length apart.
      EXPECT_EQ(r.Count, 10);
      EXPECT_EQ(holes().size(), 10u);
    }
    if (c.mode == TPitchMode::Fixed) {
      for (std::size_t i = 0; i + 2 < holes().size(); ++i)
        EXPECT_NEAR(calcDistance(holes()[i]->Center(), holes()[i + 1]->Center()), 4.0f, 1e-3);
    }
  }
}

TEST_F(StitchToolTest, AnLShapedRouteInSmartCornerModeHolesTheCorner) {
  useIron(1);
  sbToolsClick(editor, TTool::Stitch);
  editor.panel().PitchMode = TPitchMode::Auto;
  editor.panel().CornerModeIndex = 0;
  editor.panel().FixedPitchLen = 4.0f;
  addLine({0, 0}, {21, 0});
  addLine({21, 0}, {21, 13});
  stitchBetweenPoints(editor, {0, 0}, {21, 13});
  bool corner = false, end = false;
  for (const TQN_Path *h : holes()) {
    corner = corner || pointNear(h->Center(), {21, 0});
    end = end || pointNear(h->Center(), {21, 13});
  }
  EXPECT_TRUE(corner);
  EXPECT_TRUE(end);
  EXPECT_EQ(editor.tool().FStitchingCount, 0);
}


// A stitch route whose first stretch is a run of lines shorter than the closeness, on one
// straight line with a long line after it: 75 lines of 0.04 over 3 mm then 37 mm, and 160
// lines over two eighths of an inch then five inches, each drawn either way and stitched
// from either end with a fixed pitch of 4. The holes start at the clicked start, follow
// each other 4 apart along the line and end at the clicked end.
TEST_F(StitchToolTest, AStitchRouteOverARunOfTinyLinesStartsWhereItIsClicked) {
  useIron(1);
  struct Case {
    const char *name;
    float y, start, runTo, end;
    int lines;
  };
  const float inch = 25.4f;
  const Case cases[] = {
      {"millimetres", 0.0f, 10.0f, 13.0f, 50.0f, 75},
      {"eighths of an inch", 7.0f * inch / 8.0f, 3.0f * inch / 8.0f, 5.0f * inch / 8.0f, 43.0f * inch / 8.0f, 160},
  };
  for (const Case &c : cases)
    for (const bool backwards : {false, true})
      for (const bool fromTheEnd : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << (backwards ? ", lines drawn backwards" : "")
                                        << (fromTheEnd ? ", from the far end" : ""));
        editor.doc().clear();
        sbToolsClick(editor, TTool::Stitch);
        editor.panel().PitchMode = TPitchMode::Fixed;
        editor.panel().CornerModeIndex = 2;
        editor.panel().FixedPitchLen = 4.0f;
        std::vector<TPointF> at;
        for (int i = 0; i <= c.lines; ++i)
          at.push_back({c.start + (c.runTo - c.start) * static_cast<float>(i) / static_cast<float>(c.lines), c.y});
        at.push_back({c.end, c.y});
        for (std::size_t i = 0; i + 1 < at.size(); ++i) backwards ? addLine(at[i + 1], at[i]) : addLine(at[i], at[i + 1]);
        const TPointF from = fromTheEnd ? at.back() : at.front(), to = fromTheEnd ? at.front() : at.back();
        stitchBetweenPoints(editor, from, to);
        const std::vector<TQN_Path *> made = holes();
        if (made.size() < 3) {
          ADD_FAILURE() << made.size() << " holes";
          continue;
        }
        EXPECT_TRUE(pointNear(made.front()->Center(), from, 0.01));
        EXPECT_TRUE(pointNear(made.back()->Center(), to, 0.01));
        for (std::size_t i = 0; i < made.size(); ++i) {
          EXPECT_NEAR(made[i]->Center().Y, c.y, 0.01) << "hole " << i;
          if (i + 2 < made.size()) {
            EXPECT_NEAR(calcDistance(made[i]->Center(), made[i + 1]->Center()), 4.0f, 0.01) << "hole " << i;
          }
        }
      }
}

// A pitch search stepping down from its base stops at half the base: below that the walks
// grow without bound as the pitch nears zero. The bases here lie a hair above a whole
// number of precision steps, so without the floor one trial would walk at a pitch of
// about 0.005 mm.
TEST_F(StitchToolTest, APitchSearchNeverTriesPitchesBelowHalfItsBase) {
  useIron(1);
  // A route search that never ends early: the wanted count cannot be reached.
  const std::vector<TQN_Path *> route{addLine({0, 0}, {200, 0})};
  THolePlacer placer(editor);
  ASSERT_TRUE(placer.Ready());
  TRouteTrialSearch::TRule rule;
  rule.SetNum = true;
  rule.WantedCount = 7;
  TRouteTrialSearch search(placer, route, {0, 0}, {200, 0}, {200, 0}, rule);
  search.search(4.005f, 0.1f, 100, 0.01f);
  // base + d for i = 0..99, base - d for i = 1..20 (4.005 - 2.0 >= 2.0025 > 4.005 - 2.1).
  EXPECT_EQ(search.Trials, 100 + 20);

  // A circle's automatic pitch: the seed lies between 4.0 and 4.2 (the first walk at 4 mm
  // ends short of the start), the step is twice the precision: seed - d for i = 1..10.
  editor.doc().clear();
  TQN_Path *circle = addCircle({0, 0}, 40.0f);
  editor.panel().FixedPitchLen = 4.0f;
  editor.panel().PitchMode = TPitchMode::Auto;
  editor.changeOptions().AutoPitchPrecision = 0.1f;
  editor.changeOptions().AutoPitchSteps = 100;
  TPointF start, second;
  circle->getFirstTwoPoints(start, second);
  EXPECT_EQ(prickLoop({circle}, start).Trials, 1 + 100 + 10);
}

// A click pricks a loop alike whether the drawing holds few holes or thousands more on
// other seams: the same new holes at the same places, linked alike, and the holes already
// on the loop found and used alike. The click stores one undo state, which undo and redo
// step over whole.
TEST_F(StitchToolTest, ALoopPricksTheSameHolesBesideThousandsOfOthers) {
  useIron(1);
  editor.panel().PitchMode = TPitchMode::Auto;
  editor.panel().CornerModeIndex = 0;
  editor.panel().FixedPitchLen = 4.0f;
  // The holes on the 40 x 20 loop in document order: each centre with the positions in
  // that list of the holes it links to (-1: none, -2: a hole off the loop).
  struct Seam {
    std::vector<TPointF> Centres;
    std::vector<std::pair<int, int>> Links;
  };
  const auto seam = [&] {
    const auto onLoop = [](TPointF c) {
      const bool across = c.X >= -0.5f && c.X <= 40.5f && (std::fabs(c.Y) < 0.5f || std::fabs(c.Y - 20.0f) < 0.5f);
      const bool down = c.Y >= -0.5f && c.Y <= 20.5f && (std::fabs(c.X) < 0.5f || std::fabs(c.X - 40.0f) < 0.5f);
      return across || down;
    };
    std::vector<TQN_Path *> on;
    for (TQN_Path *h : holes())
      if (onLoop(h->Center())) on.push_back(h);
    const auto positionOf = [&](int id) {
      if (id == -1) return -1;
      for (std::size_t i = 0; i < on.size(); ++i)
        if (on[i]->ID() == id) return static_cast<int>(i);
      return -2;
    };
    Seam r;
    for (const TQN_Path *h : on) {
      r.Centres.push_back(h->Center());
      r.Links.emplace_back(positionOf(h->FPrevStitchID), positionOf(h->FNextStitchID));
    }
    return r;
  };
  // Holes of other seams: rows of 100 to the right of the loop, and a ring 6 mm round it.
  const auto addOtherHoles = [&](int count) {
    if (count == 0) return;
    for (int i = 0; i < count; ++i) addHole({60.0f + 3.0f * float(i % 100), -100.0f + 6.0f * float(i / 100)});
    for (float t = -6.0f; t <= 46.0f; t += 3.0f) {
      addHole({t, -6.0f});
      addHole({t, 26.0f});
      if (t <= 26.0f) {
        addHole({-6.0f, t});
        addHole({46.0f, t});
      }
    }
  };
  const auto prick = [&](bool holesOnLoop, int others) {
    editor.doc().clear();
    addOtherHoles(others / 2);
    addRectangle(40.0f, 20.0f);
    if (holesOnLoop)
      for (const TPointF c : {TPointF(10.3f, 0.0f), TPointF(21.7f, 20.0f), TPointF(40.0f, 7.1f)}) addHole(c);
    addOtherHoles(others / 2);
    commandFinished(editor);
    const std::size_t states = undoStates();
    const Seam before = seam();
    sbToolsClick(editor, TTool::Stitch);
    click({20.0f, 0.0f});
    EXPECT_EQ(undoStates(), states + 1);
    const Seam after = seam();
    actUndoExecute(editor);
    EXPECT_EQ(seam().Centres.size(), before.Centres.size()) << "undone";
    actRedoExecute(editor);
    EXPECT_EQ(seam().Centres.size(), after.Centres.size()) << "redone";
    return after;
  };
  for (const bool holesOnLoop : {false, true}) {
    SCOPED_TRACE(holesOnLoop ? "with holes on the loop" : "on a bare loop");
    const Seam alone = prick(holesOnLoop, 0);
    ASSERT_GT(alone.Centres.size(), 20u);
    const Seam beside = prick(holesOnLoop, 3000);
    ASSERT_EQ(beside.Centres.size(), alone.Centres.size());
    for (std::size_t i = 0; i < alone.Centres.size(); ++i) {
      EXPECT_TRUE(beside.Centres[i].exactlyEquals(alone.Centres[i])) << i;
      EXPECT_EQ(beside.Links[i], alone.Links[i]) << i;
    }
  }
}

// A finder made for an area answers every look-up as a finder of every hole does: within
// the area, beyond it (where it lists the other holes), for holes added since, and on ties
// (the earlier hole).
TEST_F(StitchToolTest, AHoleFinderForAnAreaAnswersAsOneOfEveryHole) {
  std::mt19937 rng(81);
  const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  doc().addLayer(2, QStringLiteral("other"), true);
  for (int i = 0; i < 600; ++i) {
    const TPointF c{uniform(-50, 50), uniform(-50, 50)};
    addHole(c, i % 7 == 0 ? 2 : 0);
    if (i % 50 == 0) addHole(c);  // two holes at one place
  }
  const TRectF area{-10, -10, 10, 10};
  THoleFinder every(editor), near(editor, area);
  const auto expectSame = [&](float from, float to, const char *where) {
    for (int k = 0; k < 300; ++k) {
      const TPointF p{uniform(from, to), uniform(from, to)};
      const float distance = uniform(0.1f, 8.0f);
      ASSERT_EQ(near.findHoleNear(p, distance), every.findHoleNear(p, distance)) << where << " " << k;
    }
  };
  expectSame(-8, 8, "within the area");
  for (const TPointF c : {TPointF(1, 1), TPointF(30, 30)}) {
    TQN_Path *hole = addHole(c);
    every.addHole(hole);
    near.addHole(hole);
  }
  expectSame(-8, 8, "within the area, holes added");
  expectSame(-60, 60, "anywhere");
  expectSame(-8, 8, "within the area again");
}

}  // namespace
}  // namespace quillon
