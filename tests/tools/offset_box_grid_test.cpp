// The grids the offset builder looks its pieces up in: a box grid visits every box that
// meets a query (a box that is not finite, or over very many cells, for every query); the
// flat index of many pieces gives, in ascending order and once each, every piece whose box
// comes within twice the sag of a piece's; the chain's distance through its grid tells
// what measuring every piece tells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "model/shape.h"
#include "tools/offset_chain_distance.h"
#include "tools/offset_elements.h"
#include "tools/offset_measure.h"
#include "tools/offset_raw_copy.h"

namespace quillon {
namespace offset_box_grid_test {

using namespace offset_elements;

// Every box visited for the query, each once.
std::vector<int> visited(const TBoxGrid &grid, const TBox &query) {
  std::vector<int> out;
  grid.forEachNear(query, [&](int i) { out.push_back(i); });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST(OffsetBoxGridTest, EveryBoxThatMeetsAQueryIsVisited) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(-50.0, 250.0), size(0.0, 3.0), big(0.0, 120.0);
  std::vector<TBox> boxes;
  for (int i = 0; i < 2000; ++i) {
    const double x = at(random), y = at(random), w = i % 50 == 0 ? big(random) : size(random);
    boxes.push_back({x, y, x + w, y + (i % 7 == 0 ? 0.0 : size(random))});
  }
  const TBoxGrid grid(boxes, 1.0);
  for (int q = 0; q < 500; ++q) {
    const double x = at(random), y = at(random);
    const TBox query = TBox{x, y, x + size(random), y + size(random)}.grown(0.05);
    const std::vector<int> got = visited(grid, query);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].meets(query)) {
        EXPECT_TRUE(std::binary_search(got.begin(), got.end(), int(i))) << q << " " << i;
      }
    }
  }
  // A query beyond every box visits none.
  EXPECT_TRUE(visited(grid, {1000.0, 1000.0, 1001.0, 1001.0}).empty());
}

TEST(OffsetBoxGridTest, ABoxNotFiniteOrOverVeryManyCellsIsNearEverything) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A thousand small boxes over 100 mm square (cells under a millimetre), one box that is
  // not finite and one over all of them.
  std::vector<TBox> boxes;
  for (int i = 0; i < 1000; ++i) {
    const double x = (i % 40) * 2.5, y = (i / 40) * 4.0;
    boxes.push_back({x, y, x + 0.5, y + 0.5});
  }
  boxes.push_back({nan, 0.0, 1.0, 1.0});
  boxes.push_back({0.0, 0.0, 100.0, 100.0});
  const TBoxGrid grid(boxes, 1e-3);
  // Beyond every other box, and among them.
  EXPECT_EQ(visited(grid, {-9.0, -9.0, -8.0, -8.0}), (std::vector<int>{1000, 1001}));
  const std::vector<int> got = visited(grid, {0.1, 0.1, 0.2, 0.2});
  EXPECT_EQ(got.front(), 0);
  EXPECT_LT(got.size(), 10u);
  EXPECT_TRUE(std::binary_search(got.begin(), got.end(), 1000));
  EXPECT_TRUE(std::binary_search(got.begin(), got.end(), 1001));
}

// A closed chain of many arcs (a scalloped ring), enough pieces for the flat index's grid:
// each piece's neighbours, in ascending order, are every piece whose box comes within twice
// the sag of its own, and none whose box lies farther than the index's margin beyond that.
TEST(OffsetFlatIndexTest, ManyPiecesFindTheirNeighboursThroughTheGrid) {
  std::vector<TElement> raw;
  constexpr int kArcs = 120;
  for (int i = 0; i < kArcs; ++i) {
    const double a = 2.0 * std::numbers::pi * i / kArcs, r = 60.0;
    raw.push_back(arcElement({r * std::cos(a), r * std::sin(a)}, 1.6, a - 1.2, 2.4, i));
  }
  const std::vector<TElement> guards{lineElement({-70.0, 0.0}, {70.0, 0.5}, -1)};
  const std::vector<int> twin = offset_raw::twinsOf(raw);
  const offset_raw::TFlatIndex index(raw, twin, guards, true);
  const std::vector<TFlat> &flats = index.flats();
  ASSERT_GT(index.rawFlats() * flats.size(), 40000u) << "few enough to be looked at pair by pair";
  const auto gap = [&](std::size_t i, std::size_t j) {
    const TBox a = TBox::of(flats[i].P0, flats[i].P1), b = TBox::of(flats[j].P0, flats[j].P1);
    return std::max({a.MinX - b.MaxX, b.MinX - a.MaxX, a.MinY - b.MaxY, b.MinY - a.MaxY, 0.0});
  };
  std::vector<int> near;
  for (std::size_t i = 0; i < flats.size(); i += 7) {
    index.near(i, near, i / 2);
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
    EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
    for (std::size_t j = i / 2; j < flats.size(); ++j) {
      const bool found = std::binary_search(near.begin(), near.end(), int(j));
      if (gap(i, j) <= 2.0 * kSag) {
        EXPECT_TRUE(found) << i << " " << j;
      } else if (gap(i, j) > 2.0 * kSag + 0.06) {
        EXPECT_FALSE(found) << i << " " << j;
      }
    }
    EXPECT_TRUE(near.empty() || std::size_t(near.front()) >= i / 2);
  }
}

std::unique_ptr<TQN_Path> piece() { return std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1); }

// A zigzag of lines and a run of curves, many pieces (looked up through the grid): whether
// a point keeps the distance is what measuring it against every piece tells.
TEST(OffsetChainDistanceTest, ThroughTheGridAsMeasuredAgainstEveryPiece) {
  std::vector<std::unique_ptr<TQN_Path>> owned;
  TPointF at{0.0f, 0.0f};
  for (int i = 0; i < 60; ++i) {
    const TPointF to{at.X + 2.0f, i % 2 == 0 ? 3.0f : 0.0f};
    owned.push_back(piece());
    owned.back()->drawLinePath(at, to);
    at = to;
  }
  for (int i = 0; i < 20; ++i) {
    const TPointF to{at.X + 4.0f, at.Y};
    owned.push_back(piece());
    owned.back()->drawBezierPath(at, {at.X + 1.0f, at.Y + 3.0f}, {at.X + 3.0f, at.Y - 3.0f}, to);
    at = to;
  }
  std::vector<const TQN_Path *> pieces;
  for (const auto &s : owned) pieces.push_back(s.get());
  const double d = 3.0;
  const offset_measure::TChainDistance chain(pieces, false, d);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> x(-5.0, 210.0), y(-8.0, 11.0);
  int kept = 0, near = 0;
  for (int k = 0; k < 4000; ++k) {
    const TPointD p{x(random), y(random)};
    double nearest = std::numeric_limits<double>::infinity();
    for (const TQN_Path *s : pieces) nearest = std::min(nearest, offset_measure::distanceToPiece(*s, p));
    // (Curves are measured as straight pieces within a thousandth of a millimetre.)
    if (std::fabs(nearest - (d - 0.008)) < 0.002) continue;
    const bool keeps = chain.keeps(p, d, 0.008, 0.008);
    EXPECT_EQ(keeps, nearest > d - 0.008) << p.X << ", " << p.Y << ": " << nearest;
    (keeps ? kept : near) += 1;
  }
  EXPECT_GT(kept, 100);
  EXPECT_GT(near, 100);
}

}  // namespace offset_box_grid_test
}  // namespace quillon
