// The offset tool where pieces meet a few degrees off one tangent, offset once and the copy
// offset again (a stitch line from a cutting line, a crease line from a stitch line): a
// knife sheath's edge running 0.69 degrees off its tip's tangent at 3/8 in and then 5/32 in
// back, a belt's tip, and lines, arcs and curves meeting 0 to 3 degrees off one tangent, in
// millimetres and inches, on both sides, drawn both ways. A chain the drawing check finds
// clean gives copies it finds clean: no shape shorter than the check's joint allowance
// (0.2 mm), no warning; every point at the distance from the chain where its nearest point
// of the chain lies inside a piece (within 0.01 mm; farther, never nearer, where a corner
// is carried round), and nowhere nearer the chain than the distance by GEOS's measure.
// Runs of such pieces with random angles and distances (named seeds, each a ctest test
// of its own) offset twice on one side are never nearer the chain than the two distances'
// sum, and where no corner is mitred lie on the copy at the sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "edit/drawing_check.h"
#include "model/document.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "tools/offset_chain_checks.h"
#include "tools/offset_tool.h"

namespace quillon {
namespace offset_chain_copy_of_copy_test {

using namespace offset_chain_checks;

// Ends nearer than this are one joint to the drawing check.
constexpr double kJointAllowance = 0.2;
constexpr double kInch = 25.4;

V inch(double x, double y) { return {x * kInch, y * kInch}; }

// A knife sheath 2 in wide, in inches: the mouth, the left edge down into a curve to the
// tip, a curve back up to the right edge. The left curve leaves its edge `off` degrees
// toward the tip, off its tangent (a convex joint outside); the right curve arrives as
// far off the other way (a concave joint outside).
Chain sheath(double off) {
  const V a = inch(2, 0), b = inch(0, 0), c = inch(0, 4), tip = inch(1, 6.5), e = inch(2, 4);
  return {"knife sheath " + std::to_string(off) + " degrees off tangent",
          {line(a, b), line(b, c), curve(c, c + heading(90 - off) * 30.0, tip + V{-20, -5}, tip),
           curve(tip, tip + V{20, -5}, e + heading(-90 - off) * -30.0, e), line(e, a)},
          true};
}

// A belt's end 1 in wide: straight edges running on their tangents into a tip of two curves.
Chain beltTip() {
  const double width = kInch, length = 150.0;
  const V point{length + width * 0.6, width / 2};
  return {"belt tip",
          {line({0, 0}, {length, 0}), curve({length, 0}, {length + width * 0.4, 0}, point + V{0, -width * 0.3}, point),
           curve(point, point + V{0, width * 0.3}, {length + width * 0.4, width}, {length, width}),
           line({length, width}, {0, width}), line({0, width}, {0, 0})},
          true};
}

// Two pieces meeting at (100, 100), the first arriving heading 30 degrees (no line lies
// near an axis, where the drawing check would warn), the second leaving `off` degrees off
// that heading: a line into a curve or an arc, a curve or an arc into a line.
enum class Pair { LineCurve, LineArc, CurveLine, ArcCurve };
Chain nearTangentPair(Pair pair, double off) {
  const V o{100, 100};
  constexpr double h = 30.0;
  const auto curveLeaving = [&](double to) {
    const V e = o + heading(to + 20.0) * 36.0;
    return curve(o, o + heading(to) * 12.0, e - heading(to + 40.0) * 10.0, e);
  };
  const auto curveArriving = [&] {
    const V s = o - heading(h - 22.0) * 38.0;
    return curve(s, s + heading(h - 40.0) * 10.0, o - heading(h) * 12.0, o);
  };
  const char *names[] = {"line into curve", "line into arc", "curve into line", "arc into curve"};
  Chain out{std::string(names[int(pair)]) + ", " + std::to_string(off) + " degrees off tangent", {}, false};
  switch (pair) {
    case Pair::LineCurve: out.pieces = {line(o - heading(h) * 40.0, o), curveLeaving(h + off)}; break;
    case Pair::LineArc: out.pieces = {line(o - heading(h) * 40.0, o), arcLeaving(o, h + off, 30.0, 60.0)}; break;
    case Pair::CurveLine: out.pieces = {curveArriving(), line(o, o + heading(h + off) * 40.0)}; break;
    case Pair::ArcCurve: out.pieces = {arcArriving(o, h, 30.0, 60.0), curveLeaving(h + off)}; break;
  }
  return out;
}

// The shapes of a copy shorter than the joint allowance, as text.
std::string shortShapes(const std::vector<TQN_Path *> &copies) {
  std::ostringstream out;
  for (const TQN_Path *s : copies)
    if (shapeLength(*s) < kJointAllowance)
      out << " " << shapeLength(*s) << " mm at (" << s->StartPt().X << ", " << s->StartPt().Y << ");";
  return out.str();
}

// The least distance between the copy and the chain, by GEOS.
double nearestApproach(const Chain &chain, const std::vector<TQN_Path *> &copies) {
  GeosCheck geos;
  std::vector<std::vector<V>> lines;
  for (const TQN_Path *s : copies) {
    lines.emplace_back();
    appendCopyPoints(*s, lines.back());
  }
  return geos.distanceBetween(geos.lines(lines), geos.lineString(chainPolyline(chain)));
}

class OffsetChainCopyOfCopyTest : public OffsetChainEditorTest {
 protected:
  // The drawing check's warnings of the document as it stands.
  std::size_t warnings() {
    for (TQN_Path *s : doc()) editor.beginEdit().computeRecords(s);
    return collectDrawingCheckWarnings(editor).size();
  }

  // The copy of the chain (the document holds the chain and the copy): no shape under
  // the joint allowance, no warning, every point at `net` from `chain` (on `side`, where
  // it is not 0).
  void expectClean(const Chain &chain, const std::vector<TQN_Path *> &copies, double net, double side) {
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(shortShapes(copies), "") << "shapes shorter than the joint allowance";
    EXPECT_EQ(warnings(), 0u) << "the drawing check finds the copy at fault";
    const CopyErrors e = copyErrors(chain, copies, net, side);
    EXPECT_LE(e.worst, 0.01) << "a point off the exact parallel at (" << e.at.x << ", " << e.at.y << ")";
    EXPECT_GE(nearestApproach(chain, copies), net - 0.01) << "the copy comes nearer the chain than the distance";
  }

  // The chain offset by d1 on the side, drawn as asked; its copy offset by d2 back toward
  // the chain and, in a second run, on away from it.
  void checkTwice(const Chain &chain, Drawn drawn, double side, double d1, double d2) {
    SCOPED_TRACE(chain.name + ", drawn " + drawnName(drawn) + (side > 0 ? ", left" : ", right") + ", " +
                 std::to_string(d1) + " mm then " + std::to_string(d2) + " mm");
    editor.doc().clear();
    for (const Piece &p : chain.pieces) addPiece(p);
    ASSERT_EQ(warnings(), 0u) << "the chain itself is not clean";
    const std::size_t at = chain.pieces.size() / 2;
    const V pointer = pointerBeside(chain, at, side);
    const std::vector<TQN_Path *> first = offsetAsUserAt(chain, drawn, pointer, d1);
    {
      SCOPED_TRACE("the copy");
      expectClean(chain, first, d1, side);
    }
    Chain copy = chainOfCopies(first);
    copy.closed = chain.closed;
    const Piece &piece = chain.pieces[at];
    for (const double way : {-1.0, 1.0}) {
      SCOPED_TRACE(way < 0 ? "its copy toward the chain" : "its copy away from the chain");
      // Between the chain and the copy, or beyond the copy.
      const V again = way < 0 ? pointer : piece.at(0.5) + piece.normal(0.5) * ((d1 + 1.5) * side);
      const std::vector<TQN_Path *> second = offsetAsUserAt(copy, Drawn::Forward, again, d2);
      // Measured from the copy it was made from; away from the chain, never nearer the
      // chain than the summed distance either (toward it, a corner the copy mitred is
      // mitred again, and comes nearer the chain than the difference).
      expectClean(copy, second, d2, 0.0);
      if (way > 0) {
        EXPECT_GE(nearestApproach(chain, second), d1 + d2 - 0.01) << "nearer the chain than the sum";
      }
    }
  }
};

// A knife sheath's edge at 3/8 in outside and the copy 5/32 in back (and the other way
// round), a belt's tip at 3/16 in and 1/8 in, both sides, drawn both ways.
TEST_F(OffsetChainCopyOfCopyTest, SheathAndBeltTipCopiesOfCopiesAreClean) {
  struct Row {
    Chain chain;
    double d1, d2;
  };
  const std::vector<Row> rows{{sheath(0.69), 9.525, 3.96875},
                              {sheath(0.3), 9.525, 3.96875},
                              {beltTip(), 4.7625, 3.175},
                              {beltTip(), 3.175, 1.5875}};
  for (const Row &row : rows)
    for (const double side : {1.0, -1.0})
      for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed}) checkTwice(row.chain, drawn, side, row.d1, row.d2);
}

// Lines, arcs and curves meeting 0 to 3 degrees off one tangent, either way, offset 3 mm
// and 2 mm, 3/16 in and 1/8 in, 3/8 in and 5/32 in, on both sides, drawn both ways.
TEST_F(OffsetChainCopyOfCopyTest, NearTangentJoinsOffsetTwiceAreClean) {
  struct Distances {
    double d1, d2;
  };
  const std::vector<Distances> distances{{3.0, 2.0}, {4.7625, 3.175}, {9.525, 3.96875}};
  for (const Pair pair : {Pair::LineCurve, Pair::LineArc, Pair::CurveLine, Pair::ArcCurve})
    for (const double off : {0.0, 0.1, -0.1, 0.3, -0.3, 0.69, -0.69, 1.5, -1.5, 3.0, -3.0})
      for (const Distances &ds : distances)
        for (const double side : {1.0, -1.0})
          for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed})
            checkTwice(nearTangentPair(pair, off), drawn, side, ds.d1, ds.d2);
}

// ----- runs of near-tangent pieces offset twice, from named seeds -----

// A random open run: 2 to 5 pieces (lines, arcs of 10 to 150 mm through 10 to 60 degrees,
// gentle curves), each leaving where the one before ends 0.05 to 3 degrees off its
// heading either way (one in four on it).
struct RandomRun {
  Chain chain;
  double d1 = 0.0, d2 = 0.0, side = 1.0;
  Drawn drawn = Drawn::Forward;
};

RandomRun randomRun(std::mt19937 &rng, int index) {
  std::uniform_real_distribution<double> unit01(0.0, 1.0);
  const auto between = [&](double a, double b) { return a + (b - a) * unit01(rng); };
  const auto sign = [&] { return unit01(rng) < 0.5 ? -1.0 : 1.0; };
  RandomRun run;
  run.chain = {"run " + std::to_string(index), {}, false};
  V at{between(50, 150), between(50, 150)};
  double h = between(0, 360);
  const int n = 2 + int(unit01(rng) * 4);
  for (int i = 0; i < n; ++i) {
    if (i > 0 && unit01(rng) >= 0.25) h += sign() * between(0.05, 3.0);
    const int kind = int(unit01(rng) * 3);
    const double length = between(10, 60);
    Piece p;
    if (kind == 0) {
      p = line(at, at + heading(h) * length);
    } else if (kind == 1) {
      p = arcLeaving(at, h, between(10, 150), sign() * between(10, 60));
    } else {
      const double bend = sign() * between(10, 50);
      const V to = at + heading(h + bend / 2) * length;
      p = curve(at, at + heading(h) * (length / 3), to - heading(h + bend) * (length / 3), to);
    }
    at = p.at(1);
    h = angleOf(p.tangent(1));
    run.chain.pieces.push_back(p);
  }
  // A distance as typed: whole or half millimetres, or sixteenths of an inch.
  const auto distance = [&] {
    if (unit01(rng) < 0.5) return (1 + int(unit01(rng) * 8)) * 0.5;
    return (1 + int(unit01(rng) * 5)) * kInch / 16;
  };
  run.d1 = distance();
  run.d2 = distance();
  run.side = sign();
  run.drawn = unit01(rng) < 0.5 ? Drawn::Forward : Drawn::Reversed;
  return run;
}

// Whether a corner of the run turns away from the side (its copies part there, and the
// copy is mitred).
bool hasMitredCorner(const Chain &chain, double side) {
  for (std::size_t i = 1; i < chain.pieces.size(); ++i)
    if (cross(chain.pieces[i - 1].tangent(1), chain.pieces[i].tangent(0)) * side > 1e-9) return true;
  return false;
}

// Whether a piece of the run bends tighter than the distance toward the side, where its
// copy would have no parallel.
bool bendsTighterThan(const Chain &chain, double d, double side) {
  for (const Piece &p : chain.pieces)
    for (int i = 0; i < 8; ++i) {
      const double t0 = i / 8.0, t1 = (i + 1) / 8.0;
      const double turn = std::asin(std::clamp(cross(p.tangent(t0), p.tangent(t1)), -1.0, 1.0));
      if (turn * side < 0 && dist(p.at(t0), p.at(t1)) < d * std::fabs(turn) * 1.5) return true;
    }
  return false;
}

// The seeds, each a ctest test of its own (tests/CMakeLists.txt).
constexpr std::uint32_t kCopyOfCopySeeds[] = {20261231, 20270101, 20270102, 20270103};
constexpr int kRunsPerSeed = 40;

class OffsetChainCopyOfCopyPropertyTest : public OffsetChainEditorTest,
                                          public ::testing::WithParamInterface<std::uint32_t> {};

// Each run offset on its side by d1, and the copy again by d2 on the same side: no point
// of the copy of the copy nearer the run than d1 + d2 (less 0.01 mm); where no corner of
// the run is mitred, every point of it within 0.01 mm of the run's copy at d1 + d2 and
// every point of that copy within 0.01 mm of it; no shape under the joint allowance.
TEST_P(OffsetChainCopyOfCopyPropertyTest, CopiesOfCopiesKeepTheSummedDistance) {
  std::mt19937 rng(GetParam());
  int compared = 0;
  for (int index = 0; index < kRunsPerSeed; ++index) {
    const RandomRun run = randomRun(rng, index);
    const double sum = run.d1 + run.d2;
    if (bendsTighterThan(run.chain, sum, run.side)) continue;
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", " + run.chain.name + ": " + describe(run.chain, 10) +
                 ", d " + std::to_string(run.d1) + " then " + std::to_string(run.d2) + ", " +
                 (run.side > 0 ? "left" : "right") + ", drawn " + drawnName(run.drawn));
    const std::size_t at = run.chain.pieces.size() / 2;
    const V pointer = pointerBeside(run.chain, at, run.side);
    const std::vector<TQN_Path *> first = offsetAsUserAt(run.chain, run.drawn, pointer, run.d1);
    ASSERT_FALSE(first.empty());
    const Chain copy = chainOfCopies(first);
    const Piece &piece = run.chain.pieces[at];
    const V beyond = piece.at(0.5) + piece.normal(0.5) * ((run.d1 + std::min(1.5, run.d2 / 2)) * run.side);
    const std::vector<TQN_Path *> again = offsetAsUserAt(copy, Drawn::Forward, beyond, run.d2);
    ASSERT_FALSE(again.empty());
    EXPECT_GE(nearestApproach(run.chain, again), sum - 0.01) << "the copy of the copy comes nearer the run";
    EXPECT_EQ(shortShapes(again), "");
    if (hasMitredCorner(run.chain, run.side)) continue;
    std::vector<std::vector<V>> twice;
    for (const TQN_Path *s : again) {
      twice.emplace_back();
      appendCopyPoints(*s, twice.back());
    }
    const std::vector<TQN_Path *> direct = offsetAsUserAt(run.chain, run.drawn, pointer, sum);
    ASSERT_FALSE(direct.empty());
    std::vector<std::vector<V>> once;
    for (const TQN_Path *s : direct) {
      once.emplace_back();
      appendCopyPoints(*s, once.back());
    }
    GeosCheck geos;
    const GEOSGeometry *a = geos.lines(twice), *b = geos.lines(once);
    const double hausdorff = geos.hausdorff(a, b, 0.05);
    EXPECT_GE(hausdorff, 0.0);
    EXPECT_LE(hausdorff, 0.01) << "the copy of the copy strays from the copy at the summed distance";
    ++compared;
  }
  std::printf("copies of copies (seed %u): %d compared with the copy at the summed distance\n", unsigned(GetParam()),
              compared);
}

INSTANTIATE_TEST_SUITE_P(Seeds, OffsetChainCopyOfCopyPropertyTest, ::testing::ValuesIn(kCopyOfCopySeeds));

}  // namespace offset_chain_copy_of_copy_test
}  // namespace quillon
