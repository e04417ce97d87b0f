// Box stitching: holes projected across onto facing lines; the gusset strip: a loop's
// holes unrolled onto one straight line below the drawing, stretched on request.
#include "stitching/box_stitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>

#include "model/shape.h"
#include "shell/options.h"
#include "shell/tool_panel.h"
#include "shell/view_transform.h"
#include "stitching/chain_distribution.h"
#include "stitching/stitch_tool.h"
#include "support/editor_fixture.h"
#include "tools/tool_change.h"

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
      EXPECT_NEAR(hole->Center().X, expected->second.X, 1e-3);
      EXPECT_NEAR(hole->Center().Y, expected->second.Y, 1e-3);
      EXPECT_FLOAT_EQ(hole->Rotation(), -90.0f);  // along the horizontal target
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
  EXPECT_NEAR(made[0]->Center().X, 10, 1e-3);
  EXPECT_NEAR(made[0]->Center().Y, -7, 1e-3);
  EXPECT_NEAR(made[1]->Center().X, 30, 1e-3);
  EXPECT_NEAR(made[1]->Center().Y, -7, 1e-3);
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
  EXPECT_NEAR(made[0]->Center().X, 10 + shift, 1e-3);
  EXPECT_NEAR(made[0]->Center().Y, 10 - shift, 1e-3);
  EXPECT_NEAR(made[0]->Rotation(), -45.0f, 1e-3);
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
    std::sort(strip.begin(), strip.end(), [](TQN_Path *a, TQN_Path *b) { return a->Center().X < b->Center().X; });
    return strip;
  }
  TQN_Path *loopHoleAt(TPointF p) const {
    for (TQN_Path *h : loopHoles)
      if (std::abs(h->Center().X - p.X) < 1e-3f && std::abs(h->Center().Y - p.Y) < 1e-3f) return h;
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
      EXPECT_NEAR(strip[i]->Center().X, -25.0 + offsets[i] * c.scale, 1e-3);
      EXPECT_NEAR(strip[i]->Center().Y, 60.0, 1e-4);
      EXPECT_FLOAT_EQ(strip[i]->Rotation(), -90.0f);
      EXPECT_TRUE(strip[i]->FSelected);
    }
    TQN_Path *line = doc()[doc().Count() - 1 - static_cast<int>(strip.size())];
    ASSERT_TRUE(line->isKind(TShapeKind::Line));
    EXPECT_TRUE(line->FSelected);
    EXPECT_NEAR(line->StartPt().X, -25.0, 1e-4);
    EXPECT_NEAR(line->EndPt().X, -25.0 + 140.0 * c.scale, 1e-3);
    EXPECT_NEAR(line->StartPt().Y, 60.0, 1e-4);
    EXPECT_NEAR(line->EndPt().Y, 60.0, 1e-4);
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
      const double gap = strip[i]->Center().X - strip[i - 1]->Center().X;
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
  EXPECT_EQ(strip.Consumed[0]->Center(), TPointF(20, 6));
}

// A seam as it truly runs: lines and circular arcs in walking order, for measuring where
// a hole lies along it without the program's flattening.
struct TTruePiece {
  TPointF A, B;          // a line from A to B, or an arc's centre in A
  float Radius = 0.0f;   // 0 for a line
  double FromDeg = 0.0;  // an arc's start angle and sweep (degrees; y grows downward)
  double SweepDeg = 0.0;
  double length() const {
    return Radius > 0 ? double(Radius) * std::abs(SweepDeg) * std::numbers::pi / 180.0
                      : std::hypot(double(B.X) - A.X, double(B.Y) - A.Y);
  }
  // How far along the piece the point nearest to p lies, and its distance from p.
  double along(TPointF p, double &distance) const {
    const double len = length();
    if (Radius == 0) {
      const double dx = (double(B.X) - A.X) / len, dy = (double(B.Y) - A.Y) / len;
      const double t = std::clamp((double(p.X) - A.X) * dx + (double(p.Y) - A.Y) * dy, 0.0, len);
      distance = std::hypot(double(p.X) - (A.X + t * dx), double(p.Y) - (A.Y + t * dy));
      return t;
    }
    const double phi = std::atan2(double(p.Y) - A.Y, double(p.X) - A.X) * 180.0 / std::numbers::pi;
    const double turned = std::fmod((SweepDeg > 0 ? phi - FromDeg : FromDeg - phi) + 720.0, 360.0);
    double t = turned / std::abs(SweepDeg);
    if (t > 1.0) t = (turned - std::abs(SweepDeg) < 360.0 - turned) ? 1.0 : 0.0;
    const double at = (FromDeg + t * SweepDeg) * std::numbers::pi / 180.0;
    distance = std::hypot(double(p.X) - (A.X + Radius * std::cos(at)), double(p.Y) - (A.Y + Radius * std::sin(at)));
    return t * len;
  }
};

// The walked length of the point of the seam nearest to p, from the start of its first piece.
double walkedLength(const std::vector<TTruePiece> &seam, TPointF p) {
  double start = 0.0, best = 0.0, bestDistance = 1e9;
  for (const TTruePiece &piece : seam) {
    double distance = 0.0;
    const double along = piece.along(p, distance);
    if (distance < bestDistance - 1e-6) {
      bestDistance = distance;
      best = start + along;
    }
    start += piece.length();
  }
  return best;
}

double seamLength(const std::vector<TTruePiece> &seam) {
  double total = 0.0;
  for (const TTruePiece &piece : seam) total += piece.length();
  return total;
}

// A bag panel 200 x 150 with its bottom corners rounded r 20, and its seam 3 mm inside
// along the left side, the bottom and the right side: an open U of lines and arcs,
// 473.41 mm, some pieces drawn against the walk.
class GussetSeam : public GussetStrip {
 protected:
  void SetUp() override {
    GussetStrip::SetUp();
    editor.view().FScale = 4.0f;
    editor.view().FOffset = {50.0f, 50.0f};
  }
  TQN_Path *arcPiece(const TTruePiece &p, bool against) {
    return against ? addArc(p.A, p.Radius, float(p.FromDeg + p.SweepDeg), float(-p.SweepDeg))
                   : addArc(p.A, p.Radius, float(p.FromDeg), float(p.SweepDeg));
  }
  // The U seam's pieces as the walk from its top left end meets them.
  static std::vector<TTruePiece> uSeam() {
    return {{{3, 0}, {3, 130}},
            {{20, 130}, {}, 17, 180, -90},
            {{20, 147}, {180, 147}},
            {{180, 130}, {}, 17, 90, -90},
            {{197, 130}, {197, 0}}};
  }
  // The panel outline, then the seam (selected).
  std::vector<TQN_Path *> drawBag() {
    addLine({0, 0}, {200, 0});
    addLine({200, 0}, {200, 130});
    addArc({180, 130}, 20, 0, 90);
    addLine({180, 150}, {20, 150});
    addArc({20, 130}, 20, 90, 90);
    addLine({0, 130}, {0, 0});
    const std::vector<TTruePiece> u = uSeam();
    std::vector<TQN_Path *> seam = {addLine(u[0].A, u[0].B), arcPiece(u[1], true), addLine(u[2].B, u[2].A),
                                    arcPiece(u[3], false), addLine(u[4].B, u[4].A)};
    return seam;
  }
  // A closed rounded rectangle 120 x 80, corners r 15, from the top side's left end,
  // clockwise on the screen.
  static std::vector<TTruePiece> roundedRectangle() {
    return {{{15, 0}, {105, 0}}, {{105, 15}, {}, 15, -90, 90}, {{120, 15}, {120, 65}}, {{105, 65}, {}, 15, 0, 90},
            {{105, 80}, {15, 80}}, {{15, 65}, {}, 15, 90, 90},  {{0, 65}, {0, 15}},     {{15, 15}, {}, 15, 180, 90}};
  }
  std::vector<TQN_Path *> drawRoundedRectangle() {
    std::vector<TQN_Path *> loop;
    for (const TTruePiece &p : roundedRectangle())
      loop.push_back(p.Radius > 0 ? arcPiece(p, false) : addLine(p.A, p.B));
    return loop;
  }
  // Holes at equal walked lengths on every piece, about 4 mm apart: one on each end and
  // on each junction (once), laid on the program's own outline of the piece.
  void holesOnEveryJunction(const std::vector<TQN_Path *> &pieces, const std::vector<TTruePiece> &truth, bool closed) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const bool reversed = !pointNear(pieces[i]->StartPt(), truth[i].Radius > 0 ? arcStart(truth[i]) : truth[i].A);
      const float length = shapeOutlineLength(*pieces[i]);
      const int n = std::max(1, int(std::lround(length / 4.0f)));
      const int last = (closed || i + 1 < pieces.size()) ? n - 1 : n;
      for (int k = 0; k <= last; ++k) {
        TPointF at, direction;
        pointAtLengthFraction(*pieces[i], float(reversed ? n - k : k) / float(n), at, direction);
        addHole(at);
      }
    }
  }
  static TPointF arcStart(const TTruePiece &p) {
    const double t = p.FromDeg * std::numbers::pi / 180.0;
    return {float(p.A.X + p.Radius * std::cos(t)), float(p.A.Y + p.Radius * std::sin(t))};
  }
  static bool pointNear(TPointF a, TPointF b) { return std::hypot(a.X - b.X, a.Y - b.Y) < 1e-3; }
};

// Every hole of the seam is on the strip once, at its walked length: on the junctions
// and on the ends of the seam too, as the program pricks it and as laid one by one.
TEST_F(GussetSeam, EveryHoleIsTakenOnceAtItsWalkedLength) {
  using TPrick = std::function<void(const std::vector<TQN_Path *> &)>;
  struct Case {
    const char *name;
    bool loop;
    TPrick prick;
    TPointF pointer;
    bool fromTheEnd;  // the walk starts at the far end of the seam
  };
  // The stitching tool's two clicks on the ends of the U, or its click on the loop.
  const auto prickRoute = [this](int cornerMode) -> TPrick {
    return [this, cornerMode](const std::vector<TQN_Path *> &) {
      editor.panel().CornerModeIndex = cornerMode;
      stitchBetweenPoints(editor, {3, 0}, {197, 0});
    };
  };
  const auto prickLoop = [this](int cornerMode) -> TPrick {
    return [this, cornerMode](const std::vector<TQN_Path *> &) {
      editor.panel().CornerModeIndex = cornerMode;
      const TPointF at = realToVirtual(editor.view(), {60, 0});
      placeStitchingHoles(editor, at.X, at.Y);
    };
  };
  const auto laid = [this](bool loop) -> TPrick {
    return [this, loop](const std::vector<TQN_Path *> &pieces) {
      holesOnEveryJunction(pieces, loop ? roundedRectangle() : uSeam(), loop);
    };
  };
  const Case cases[] = {
      {"U, pricked (smart corners), from the left end", false, prickRoute(0), {2, -2}, false},
      {"U, pricked (smart corners), from the right end", false, prickRoute(0), {198, -2}, true},
      // Where the pop-up menu was opened on the seam: the walk takes the nearer end.
      {"U, pricked (smart corners), pointer on the bottom", false, prickRoute(0), {90, 147}, false},
      {"U, pricked (smart corners), pointer on the right side", false, prickRoute(0), {197, 60}, true},
      {"U, pricked on all junctions", false, prickRoute(1), {2, -2}, false},
      {"U, pricked uniformly", false, prickRoute(2), {2, -2}, false},
      {"U, holes laid on the ends and junctions", false, laid(false), {2, -2}, false},
      {"U, holes laid on the ends and junctions, from the right end", false, laid(false), {198, -2}, true},
      {"rounded rectangle, pricked (smart corners)", true, prickLoop(0), {-1, 14}, false},
      {"rounded rectangle, pricked on all junctions", true, prickLoop(1), {-1, 14}, false},
      {"rounded rectangle, holes laid on the junctions", true, laid(true), {-1, 14}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    sbToolsClick(editor, TTool::Stitch);
    editor.panel().PitchMode = TPitchMode::Auto;
    editor.panel().FixedPitchLen = 4.0f;
    const std::vector<TQN_Path *> pieces = c.loop ? drawRoundedRectangle() : drawBag();
    c.prick(pieces);
    sbToolsClick(editor, TTool::Select);
    const std::vector<TQN_Path *> seamHoles = holes();
    ASSERT_GT(seamHoles.size(), 20u);
    loopHoles = seamHoles;
    for (TQN_Path *p : pieces) p->SetSelected(true);
    const std::vector<TTruePiece> truth = c.loop ? roundedRectangle() : uSeam();
    const double total = seamLength(truth);

    const TGussetStrip unrolled = unrollGusset(editor, c.pointer);
    ASSERT_EQ(unrolled.Consumed.size(), seamHoles.size());
    run(c.pointer, TStretchChoice{});
    const std::vector<TQN_Path *> strip = stripHoles();
    ASSERT_EQ(strip.size(), seamHoles.size());
    EXPECT_NEAR(asked, total, 0.05);

    // The seam's walked length of each strip hole's partner, in the walk's direction.
    std::vector<double> walked;
    for (TQN_Path *h : unrolled.Consumed) {
      const double w = walkedLength(truth, h->Center());
      walked.push_back(c.fromTheEnd ? total - w : w);
    }
    const double pitch = total / double(c.loop ? strip.size() : strip.size() - 1);
    for (std::size_t i = 1; i < strip.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_GT(strip[i]->Center().X - strip[i - 1]->Center().X, pitch / 2);
      double along = walked[i] - walked[0];
      if (c.loop && along < 0) along += total;
      EXPECT_NEAR(strip[i]->Center().X - strip[0]->Center().X, along, 0.05);
    }
    if (!c.loop) {
      // Holes on both ends of the seam: the strip's holes start and end with its line.
      const TQN_Path *line = doc()[doc().Count() - 1 - static_cast<int>(strip.size())];
      EXPECT_NEAR(strip.front()->Center().X, line->StartPt().X, 0.05);
      EXPECT_NEAR(strip.back()->Center().X, line->EndPt().X, 0.05);
    }
  }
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
