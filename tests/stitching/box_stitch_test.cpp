// Box stitching: holes projected across onto facing lines; the gusset strip: a loop's
// holes unrolled onto one straight line below the drawing, stretched on request.
#include "stitching/box_stitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "model/shape.h"
#include "shell/options.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

class BoxStitch : public test::EditorTest {
 protected:
  void SetUp() override { chooseTestIron(4.0f); }

  // A selected line.
  TQN_Path *selectedLine(TPointF a, TPointF b) {
    TQN_Path *line = addLine(a, b);
    line->SetSelected(true);
    return line;
  }
  // The holes made after the first `before` holes of the document.
  std::vector<TQN_Path *> holesAfter(std::size_t before) const {
    std::vector<TQN_Path *> all = holes();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
};

TEST_F(BoxStitch, EachHoleGetsAPartnerOnTheFacingLine) {
  struct Case {
    const char *name;
    TPointF targetStart, targetEnd;
    float reach;                       // BoxStitchDistance
    std::map<float, TPointF> partner;  // hole x on the source -> its partner
  };
  const Case cases[] = {
      {"20 mm apart: straight across", {0, 20}, {60, 20}, 100, {{10, {10, 20}}, {20, {20, 20}}, {40, {40, 20}}, {50, {50, 20}}}},
      {"on the other side", {-10, -20}, {70, -20}, 100, {{10, {10, -20}}, {20, {20, -20}}, {40, {40, -20}}, {50, {50, -20}}}},
      {"beyond the probe: the nearest target end", {0, 150}, {60, 150}, 100,
       {{10, {0, 150}}, {20, {0, 150}}, {40, {60, 150}}, {50, {60, 150}}}},
      {"a longer probe reaches it", {0, 150}, {60, 150}, 200,
       {{10, {10, 150}}, {20, {20, 150}}, {40, {40, 150}}, {50, {50, 150}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    editor.changeOptions().BoxStitchDistance = c.reach;
    selectedLine({0, 0}, {60, 0});
    selectedLine(c.targetStart, c.targetEnd);
    for (const auto &[x, expected] : c.partner) addHole({x, 0});
    const std::size_t before = holes().size(), steps = undoStates();

    const TBoxStitchResult result = actBoxStitchExecute(editor);
    EXPECT_EQ(result.Made, 4);
    EXPECT_EQ(result.Skipped, 0);
    const std::vector<TQN_Path *> made = holesAfter(before);
    ASSERT_EQ(made.size(), 4u);
    auto expected = c.partner.begin();
    for (TQN_Path *hole : made) {
      SCOPED_TRACE(expected->first);
      EXPECT_NEAR(hole->FCenter.X, expected->second.X, 1e-3);
      EXPECT_NEAR(hole->FCenter.Y, expected->second.Y, 1e-3);
      EXPECT_FLOAT_EQ(hole->FRotation, -90.0f);  // along the horizontal target
      EXPECT_EQ(hole->PrickingIron(), editor.tool().FSelectedPrickingIron);
      EXPECT_EQ(hole->FPrevStitchID, -1);
      EXPECT_EQ(hole->FNextStitchID, -1);
      EXPECT_FALSE(hole->FSelected);
      ++expected;
    }
    EXPECT_EQ(undoStates(), steps + 1);
  }
}

TEST_F(BoxStitch, TheCrossingNearestTheHoleWinsAmongSeveralTargets) {
  selectedLine({0, 0}, {60, 0});
  selectedLine({0, 12}, {60, 12});
  selectedLine({0, 30}, {60, 30});
  selectedLine({0, -7}, {60, -7});
  // Not crossed by the probes; its end lies closer to the first hole than any crossing.
  selectedLine({12, 2}, {14, 2});
  addHole({10, 0});
  addHole({30, 0});
  const std::size_t before = holes().size();
  EXPECT_EQ(actBoxStitchExecute(editor).Made, 2);
  const std::vector<TQN_Path *> made = holesAfter(before);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NEAR(made[0]->FCenter.X, 10, 1e-3);
  EXPECT_NEAR(made[0]->FCenter.Y, -7, 1e-3);
  EXPECT_NEAR(made[1]->FCenter.X, 30, 1e-3);
  EXPECT_NEAR(made[1]->FCenter.Y, -7, 1e-3);
}

TEST_F(BoxStitch, ASlantedPairProjectsAtRightAnglesAndTurnsAlongTheTarget) {
  // The source runs at 45 degrees; the target is parallel, 20 mm away.
  selectedLine({0, 0}, {40, 40});
  const float shift = 20.0f / std::sqrt(2.0f);
  selectedLine({shift, -shift}, {40 + shift, 40 - shift});
  addHole({10, 10});
  const std::size_t before = holes().size();
  EXPECT_EQ(actBoxStitchExecute(editor).Made, 1);
  const std::vector<TQN_Path *> made = holesAfter(before);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(made[0]->FCenter.X, 10 + shift, 1e-3);
  EXPECT_NEAR(made[0]->FCenter.Y, 10 - shift, 1e-3);
  EXPECT_NEAR(made[0]->FRotation, -45.0f, 1e-3);
}

TEST_F(BoxStitch, HolesWithoutATargetAreSkippedAndCounted) {
  struct Case {
    const char *name;
    bool secondLineHasHoles;
  };
  for (const Case &c : {Case{"one line, nothing facing it", false}, Case{"every line carries holes", true}}) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    ui.statusTexts.clear();
    selectedLine({0, 0}, {60, 0});
    if (c.secondLineHasHoles) {
      selectedLine({0, 20}, {60, 20});
      addHole({30, 20});
    }
    addHole({10, 0});
    addHole({20, 0});
    const std::size_t count = doc().Count(), steps = undoStates();

    const TBoxStitchResult result = actBoxStitchExecute(editor);
    const int expected = c.secondLineHasHoles ? 3 : 2;
    EXPECT_EQ(result.Made, 0);
    EXPECT_EQ(result.Skipped, expected);
    EXPECT_EQ(doc().Count(), count);
    EXPECT_EQ(undoStates(), steps);
    ASSERT_FALSE(ui.statusTexts.isEmpty());
    EXPECT_EQ(ui.statusTexts.back(),
              QStringLiteral("Holes without a facing line (not projected): ") + QString::number(expected));
  }
}

// A closed loop of four lines, 40 x 30 mm, each with holes every 5 mm from its start
// (none on the corners; added in that order), and a short line that is the drawing's
// leftmost and lowest shape. One side of the loop is selected.
class GussetStrip : public BoxStitch {
 protected:
  void build() {
    editor.doc().clear();
    const TPointF corners[] = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    for (int i = 0; i < 4; ++i) {
      const TPointF a = corners[i], b = corners[(i + 1) % 4];
      const float length = std::hypot(b.X - a.X, b.Y - a.Y);
      sides[i] = addLine(a, b);
      for (float t = 5; t < length - 1; t += 5) addHole(a + (b - a) * (t / length));
    }
    addLine({-25, 50}, {-15, 50});
    sides[0]->SetSelected(true);
    loopHoles = holes();
  }

  // The strip's holes in order of x.
  std::vector<TQN_Path *> stripHoles() const {
    std::vector<TQN_Path *> strip = holesAfter(loopHoles.size());
    std::sort(strip.begin(), strip.end(), [](TQN_Path *a, TQN_Path *b) { return a->FCenter.X < b->FCenter.X; });
    return strip;
  }
  TQN_Path *loopHoleAt(TPointF p) const {
    for (TQN_Path *h : loopHoles)
      if (std::abs(h->FCenter.X - p.X) < 1e-3f && std::abs(h->FCenter.Y - p.Y) < 1e-3f) return h;
    return nullptr;
  }
  // Runs the command with the pointer at `pointer`; the question sees the total and
  // gives `answer`.
  void run(TPointF pointer, std::optional<TStretchChoice> answer) {
    asked = -1.0f;
    actExtractAsBoxStitchLineExecute(editor, pointer, [&](float total) {
      asked = total;
      return answer;
    });
  }

  TQN_Path *sides[4] = {};
  std::vector<TQN_Path *> loopHoles;
  float asked = -1.0f;  // the total the question was shown; -1 when not asked
};

// Where the holes of the loop fall along the walk from a corner: 5 mm steps on sides of
// 30, 40, 30 and 40 mm, the corners left out.
std::vector<double> loopOffsets() {
  std::vector<double> offsets;
  double start = 0.0;
  for (const double length : {30.0, 40.0, 30.0, 40.0}) {
    for (double t = 5; t < length - 1; t += 5) offsets.push_back(start + t);
    start += length;
  }
  return offsets;
}

TEST_F(GussetStrip, TheLoopUnrollsOntoOneLineBelowTheDrawingScaledAsChosen) {
  struct Case {
    const char *name;
    TStretchChoice choice;
    double scale;
  };
  const Case cases[] = {
      {"no compensation", {TStretchMode::None, 0, 0}, 1.0},
      {"actual length = measured total", {TStretchMode::Length, 140.0, 0}, 1.0},
      {"actual length 2 % longer", {TStretchMode::Length, 142.8, 0}, 1.02},
      {"stretch ratio -1.5 %", {TStretchMode::Ratio, 0, -1.5}, 0.985},
  };
  const std::vector<double> offsets = loopOffsets();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    build();
    const std::size_t steps = undoStates();
    run({-1, -1}, c.choice);
    EXPECT_NEAR(asked, 140.0f, 1e-3);

    // Left of the drawing at x -25, 10 mm below its lowest point (y 50); the spacing and
    // the margins at both ends (5 mm each unstretched) scale alike.
    const std::vector<TQN_Path *> strip = stripHoles();
    ASSERT_EQ(strip.size(), offsets.size());
    for (std::size_t i = 0; i < strip.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(strip[i]->FCenter.X, -25.0 + offsets[i] * c.scale, 1e-3);
      EXPECT_NEAR(strip[i]->FCenter.Y, 60.0, 1e-4);
      EXPECT_FLOAT_EQ(strip[i]->FRotation, -90.0f);
      EXPECT_TRUE(strip[i]->FSelected);
    }
    TQN_Path *line = doc()[doc().Count() - 1 - static_cast<int>(strip.size())];
    ASSERT_TRUE(line->isKind(TShapeKind::Line));
    EXPECT_TRUE(line->FSelected);
    EXPECT_NEAR(line->FStartPt.X, -25.0, 1e-4);
    EXPECT_NEAR(line->FEndPt.X, -25.0 + 140.0 * c.scale, 1e-3);
    EXPECT_NEAR(line->FStartPt.Y, 60.0, 1e-4);
    EXPECT_NEAR(line->FEndPt.Y, 60.0, 1e-4);
    EXPECT_FALSE(sides[0]->FSelected);

    // The run starts light green and ends red, on the strip and on the loop.
    EXPECT_EQ(strip.front()->FColor, kGussetFirstHoleColor);
    EXPECT_EQ(strip.back()->FColor, kGussetLastHoleColor);
    for (std::size_t i = 1; i + 1 < strip.size(); ++i) EXPECT_EQ(strip[i]->FColor, editor.display().FColor_StitchingHole);
    EXPECT_EQ(loopHoleAt({0, 5})->FColor, kGussetFirstHoleColor);
    EXPECT_EQ(loopHoleAt({5, 0})->FColor, kGussetLastHoleColor);
    EXPECT_EQ(std::count_if(loopHoles.begin(), loopHoles.end(), [](TQN_Path *h) { return h->FColor == 0xFFFFFFFFu; }),
              static_cast<std::ptrdiff_t>(loopHoles.size() - 2));
    EXPECT_EQ(undoStates(), steps + 1);
  }
}

TEST_F(GussetStrip, TheWalkStartsAtThePieceNearestThePointer) {
  struct Case {
    const char *name;
    TPointF pointer;
    TPointF first, last;  // the loop's holes met first and last
  };
  for (const Case &c : {Case{"near the top left corner", {-1, -1}, {0, 5}, {5, 0}},
                        Case{"near the top right corner", {41, -1}, {40, 5}, {35, 0}},
                        Case{"near the bottom side, left of its middle", {19, 31}, {5, 30}, {0, 25}}}) {
    SCOPED_TRACE(c.name);
    build();
    run(c.pointer, TStretchChoice{});
    EXPECT_EQ(loopHoleAt(c.first)->FColor, kGussetFirstHoleColor);
    EXPECT_EQ(loopHoleAt(c.last)->FColor, kGussetLastHoleColor);
    // Whichever corner the walk starts from, the holes keep their 5 mm spacing.
    const std::vector<TQN_Path *> strip = stripHoles();
    ASSERT_EQ(strip.size(), loopHoles.size());
    for (std::size_t i = 1; i < strip.size(); ++i) {
      const double gap = strip[i]->FCenter.X - strip[i - 1]->FCenter.X;
      EXPECT_TRUE(std::abs(gap - 5.0) < 1e-3 || std::abs(gap - 10.0) < 1e-3) << i << ": " << gap;
    }
  }
}

TEST_F(GussetStrip, CancelChangesNothing) {
  build();
  const int count = doc().Count();
  const std::size_t steps = undoStates();
  run({-1, -1}, std::nullopt);
  EXPECT_NEAR(asked, 140.0f, 1e-3);
  EXPECT_EQ(doc().Count(), count);
  EXPECT_EQ(undoStates(), steps);
  EXPECT_TRUE(sides[0]->FSelected);
  for (TQN_Path *h : loopHoles) EXPECT_EQ(h->FColor, 0xFFFFFFFFu);
}

TEST_F(GussetStrip, AnOpenRunOfSelectedLinesUnrollsFromTheEndNearestThePointer) {
  editor.doc().clear();
  selectedLine({0, 0}, {20, 0});
  selectedLine({20, 0}, {20, 10});
  for (const TPointF p : {TPointF(4, 0), TPointF(12, 0), TPointF(20, 6)}) addHole(p);
  const TGussetStrip strip = unrollGusset(editor, {21, 11});
  EXPECT_NEAR(strip.Total, 30.0f, 1e-4);
  ASSERT_EQ(strip.Offsets.size(), 3u);
  EXPECT_NEAR(strip.Offsets[0], 4.0f, 1e-4);
  EXPECT_NEAR(strip.Offsets[1], 18.0f, 1e-4);
  EXPECT_NEAR(strip.Offsets[2], 26.0f, 1e-4);
  EXPECT_EQ(strip.Consumed[0]->FCenter, TPointF(20, 6));
}

TEST_F(GussetStrip, NothingSelectedAsksNothing) {
  build();
  sides[0]->SetSelected(false);
  const int count = doc().Count();
  run({-1, -1}, TStretchChoice{});
  EXPECT_EQ(asked, -1.0f);
  EXPECT_EQ(doc().Count(), count);
}

TEST_F(GussetStrip, AScaleThatIsNoPositiveNumberIsRefused) {
  build();
  TGussetStrip strip = unrollGusset(editor, {-1, -1});
  const int count = doc().Count();
  EXPECT_FALSE(placeGussetStrip(editor, strip, {TStretchMode::Ratio, 0, -100}));
  EXPECT_FALSE(placeGussetStrip(editor, strip, {TStretchMode::Length, 0, 0}));
  EXPECT_EQ(doc().Count(), count);
  EXPECT_TRUE(placeGussetStrip(editor, strip, {TStretchMode::Ratio, 0, 3}));
}

}  // namespace
}  // namespace quillon
