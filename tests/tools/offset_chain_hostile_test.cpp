// Chains no pattern maker draws but a script or a damaged file may hand the offset
// builder: coordinates that are no numbers, pieces beyond the drawing's limits, hundreds
// of lines lying on one another. The builder refuses them with a reason or offsets them;
// it never crashes or hangs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/shape.h"
#include "tools/offset_builder.h"

namespace quillon {
namespace offset_chain_hostile_test {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Pieces {
  std::vector<std::unique_ptr<TQN_Path>> owned;
  std::vector<TQN_Path *> list;
  TQN_Path *add(std::unique_ptr<TQN_Path> s) {
    list.push_back(s.get());
    owned.push_back(std::move(s));
    return list.back();
  }
  TQN_Path *line(TPointF a, TPointF b) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, int(owned.size()) + 1);
    s->drawLinePath(a, b);
    return add(std::move(s));
  }
  TQN_Path *arc(TPointF c, float r, TPointF from, TPointF to, float sweep) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, int(owned.size()) + 1);
    s->drawArcPath(c, {r, r}, from, to, sweep);
    return add(std::move(s));
  }
  TQN_Path *curve(TPointF a, TPointF b, TPointF c, TPointF d) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, int(owned.size()) + 1);
    s->drawBezierPath(a, b, c, d);
    return add(std::move(s));
  }
};

// A closed outline of a line, an arc, a line and a curve with one bad number put in; the
// pieces in the order given (the automation interface hands a chain it cannot sort as
// listed), the last one reversed.
struct HostileCase {
  std::string name;
  TPointF bad;  // put in as noted by `where`
  int where;    // 0: a line's end, 1: the arc's centre, 2: a curve's handle, 3: the direction point
};

Pieces outlineWith(const HostileCase &c) {
  Pieces p;
  const TPointF lineEnd = c.where == 0 ? c.bad : TPointF{40, 0};
  p.line({0, 0}, lineEnd);
  p.curve({40, 30}, c.where == 2 ? c.bad : TPointF{20, 40}, {10, 40}, {0, 30});
  p.arc(c.where == 1 ? c.bad : TPointF{40, 15}, 15.0f, {40, 0}, {40, 30}, 180.0f);
  p.line({0, 0}, {0, 30});
  return p;
}

TEST(OffsetChainHostileTest, NumbersThatAreNoNumbersAreRefusedNotCrashedOn) {
  const std::vector<HostileCase> cases{
      {"NaN at a line's end", {kNaN, 0}, 0},
      {"infinite line end", {kInf, 0}, 0},
      {"arc about a NaN centre", {kNaN, kNaN}, 1},
      {"arc about an infinite centre", {-kInf, 15}, 1},
      {"curve handle NaN", {20, kNaN}, 2},
      {"direction point NaN", {kNaN, 5}, 3},
  };
  for (const HostileCase &c : cases) {
    Pieces p = outlineWith(c);
    const TPointF pointer = c.where == 3 ? c.bad : TPointF{20, 15};
    for (const bool closed : {true, false}) {
      SCOPED_TRACE(c.name + (closed ? ", closed" : ", open"));
      const std::optional<std::string> why = offsetChainRefusal(p.list, 3.0f, pointer);
      ASSERT_TRUE(why.has_value());
      EXPECT_NE(why->find("not a finite number"), std::string::npos) << *why;
      EXPECT_TRUE(offsetChain(p.list, 3.0f, pointer, closed, TOffsetPen{}).empty());
    }
  }
  // The distance itself.
  Pieces p = outlineWith({"", {40, 0}, 0});
  for (const float d : {kNaN, kInf}) {
    EXPECT_TRUE(offsetChainRefusal(p.list, d, {20, 15}).has_value());
    EXPECT_TRUE(offsetChain(p.list, d, {20, 15}, true, TOffsetPen{}).empty());
  }
  // The sound outline is offset.
  EXPECT_FALSE(offsetChainRefusal(p.list, 3.0f, {20, 15}).has_value());
  EXPECT_FALSE(offsetChain(p.list, 3.0f, {20, 15}, true, TOffsetPen{}).empty());
}

// An arc whose radius, sweep, start angle or centre is no number (a damaged file read as
// it stands, a script's arc): each is refused with the same reason as a bad coordinate,
// in the outline closed or open, and nothing is made. A NaN compares with no limit, so
// each field is asked whether it is finite.
TEST(OffsetChainHostileTest, ArcsWhoseNumbersAreNoNumbersAreRefused) {
  enum class Field { Radius, Sweep, StartAngle, Centre };
  struct ArcCase {
    std::string name;
    Field field;
    float bad;
  };
  std::vector<ArcCase> cases;
  for (const auto &[field, what] : {std::pair{Field::Radius, "radius"}, std::pair{Field::Sweep, "sweep"},
                                    std::pair{Field::StartAngle, "start angle"}, std::pair{Field::Centre, "centre"}})
    for (const auto &[bad, called] : {std::pair{kNaN, "NaN"}, std::pair{kInf, "+inf"}, std::pair{-kInf, "-inf"}})
      cases.push_back({std::string(called) + " " + what, field, bad});
  for (const ArcCase &c : cases) {
    Pieces p = outlineWith({"", {40, 0}, 0});
    TQN_Path &arc = *p.list[2];
    ASSERT_TRUE(arc.isKind(TShapeKind::Arc));
    switch (c.field) {
      case Field::Radius: arc.setWidth(c.bad); break;
      case Field::Sweep: arc.setSweepAngle(c.bad); break;
      case Field::StartAngle: arc.setStartAngle(c.bad); break;
      case Field::Centre: arc.setCenter({40, c.bad}); break;
    }
    for (const bool closed : {true, false}) {
      SCOPED_TRACE(c.name + (closed ? ", closed" : ", open"));
      const std::optional<std::string> why = offsetChainRefusal(p.list, 3.0f, {20, 15});
      ASSERT_TRUE(why.has_value());
      EXPECT_EQ(*why, "shape " + std::to_string(arc.ID()) + " has a coordinate that is not a finite number");
      EXPECT_TRUE(offsetChain(p.list, 3.0f, {20, 15}, closed, TOffsetPen{}).empty());
    }
  }
}

// Lines 1e6 to 1e9 mm long lie far beyond the drawing's limits, where a float holds no
// hundredth of a millimetre: refused with a reason, at once.
TEST(OffsetChainHostileTest, ChainsBeyondTheDrawingsLimitsAreRefused) {
  for (const float length : {1e6f, 1e7f, 1e8f, 1e9f}) {
    SCOPED_TRACE(length);
    Pieces p;
    p.line({0, 0}, {length, 0});
    p.line({length, 0}, {length, 50});
    p.line({length, 50}, {0, 50});
    p.line({0, 50}, {0, 0});
    for (const bool closed : {true, false}) {
      const std::optional<std::string> why = offsetChainRefusal(p.list, 3.0f, {100, 25});
      ASSERT_TRUE(why.has_value());
      EXPECT_NE(why->find("beyond the drawing's limits"), std::string::npos) << *why;
      EXPECT_TRUE(offsetChain(p.list, 3.0f, {100, 25}, closed, TOffsetPen{}).empty());
    }
  }
  // An arc whose radius reaches beyond them, about a centre within them.
  Pieces p;
  p.arc({0, 0}, 5e5f, {5e5f, 0}, {0, 5e5f}, 90.0f);
  p.line({0, 5e5f}, {5e5f, 0});
  EXPECT_TRUE(offsetChainRefusal(p.list, 3.0f, {0, 0}).has_value());
}

// Hundreds of lines lying on one another (a line pasted over and over, or a stitch line
// gone back and forth): their copy is the one line's copy, made once per stretch, and the
// builder does not take ages over it (the time is measured in bench/offset_chain_bench).
TEST(OffsetChainHostileTest, CoincidentLinesGiveTheOneLinesCopy) {
  for (const int count : {400, 866}) {
    SCOPED_TRACE(count);
    Pieces p;
    for (int i = 0; i < count; ++i)
      if (i % 2 == 0) p.line({0, 0}, {100, 0});
      else p.line({100, 0}, {0, 0});
    const std::vector<std::unique_ptr<TQN_Path>> copy = offsetChain(p.list, 3.0f, {50, 10}, false, TOffsetPen{});
    ASSERT_FALSE(copy.empty());
    // Every point of the copy lies 3 mm from the line (the round ends about its ends
    // included), and the copy reaches along it on the pointer's side.
    bool along = false;
    for (const auto &s : copy)
      for (const TPointF q : {s->StartPt(), s->EndPt()}) {
        const float x = std::clamp(q.X, 0.0f, 100.0f);
        EXPECT_NEAR(std::hypot(q.X - x, q.Y), 3.0, 0.01) << q.X << ", " << q.Y;
        along = along || (s->isKind(TShapeKind::Line) && std::fabs(s->StartPt().X - s->EndPt().X) > 99.0f &&
                          std::fabs(q.Y - 3.0f) < 0.01f);
      }
    EXPECT_TRUE(along);
    // Made once: the copy's lines on the pointer's side cover the line's 100 mm once.
    double covered = 0.0;
    for (const auto &s : copy)
      if (s->isKind(TShapeKind::Line) && std::fabs(s->StartPt().Y - 3.0f) < 0.01f && std::fabs(s->EndPt().Y - 3.0f) < 0.01f)
        covered += std::fabs(double(s->EndPt().X) - double(s->StartPt().X));
    EXPECT_NEAR(covered, 100.0, 0.01);
  }
}

}  // namespace offset_chain_hostile_test
}  // namespace quillon
