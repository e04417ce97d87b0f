#include "model/route_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/document.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/model_test_util.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"

namespace quillon {
namespace {

using test::pointNear;

// The document owns the shapes and the crossing records.
class RouteNetworkTest : public ::testing::Test {
 protected:
  // A shape drawn by `draw` before the document takes it.
  template <class Fn>
  TQN_Path *newShape(Fn &&draw) {
    auto s = std::make_unique<TQN_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, doc.getNextID());
    draw(*s);
    return document.add(std::move(s), 0);
  }
  TQN_Path *line(TPointF a, TPointF b) {
    return newShape([&](TQN_Path &s) { s.drawLinePath(a, b); });
  }
  TIntersection *crossing(TPointF p, TQN_Path *a, TQN_Path *b) {
    auto *record = new TIntersection(p, a, b);
    record->FIsCrossing = true;
    document.addIntersection(record);
    return record;
  }

  // A line across and a line down at each of `places` (across first), from `low` to
  // `high`, with a record at every crossing.
  std::vector<TQN_Path *> crossingLines(const std::vector<float> &places, float low, float high) {
    std::vector<TQN_Path *> lines;
    for (const float at : places) {
      lines.push_back(line({low, at}, {high, at}));
      lines.push_back(line({at, low}, {at, high}));
    }
    for (std::size_t a = 0; a < lines.size(); a += 2)
      for (std::size_t d = 1; d < lines.size(); d += 2)
        crossing({lines[d]->StartPt().X, lines[a]->StartPt().Y}, lines[a], lines[d]);
    return lines;
  }
  // Each search from another record adds its joints to the same network.
  void connectFromEveryRecord(TVertexNetwork &net, TPointF goal) {
    for (const TIntersection *record : intersections) net.dpConnect(record->FPoint, goal);
  }

  TDocument document{QStringLiteral("Layer")};
  TShapeList &doc = document.PathList();
  const TIntersections &intersections = document.intersections();
};

// The best way into v, as the vertices it passes from v back to the start.
std::vector<TPointF> wayBack(const TRouteVertex *v) {
  std::vector<TPointF> points;
  for (; v != nullptr; v = v->FMinDistFromVertex) points.push_back(v->FPoint);
  return points;
}

TEST_F(RouteNetworkTest, NewConnectionPointJointAndVertexStartEmpty) {
  const TConnectionPointInfo cp;
  EXPECT_TRUE(cp.FPoint.exactlyEquals({-10000.0f, -10000.0f}));
  EXPECT_EQ(cp.FPath, nullptr);
  EXPECT_EQ(cp.FIntersection, nullptr);
  EXPECT_FALSE(cp.FIsStartPt);
  EXPECT_FALSE(cp.FIsEndPt);
  const TJointInfo joint;
  EXPECT_EQ(joint.FPath, nullptr);
  EXPECT_EQ(joint.FLength, 0.0f);
  const TRouteVertex vertex;
  EXPECT_EQ(vertex.FMinDist, 0.0f);
  EXPECT_EQ(vertex.FMinDistJoint, nullptr);
  EXPECT_EQ(vertex.FMinDistFromVertex, nullptr);
  const TVertexNetwork net(doc, intersections);
  EXPECT_EQ(net.Count(), 0);
  EXPECT_EQ(net.StartVertex(), nullptr);
  EXPECT_EQ(net.EndVertex(), nullptr);
}

TEST_F(RouteNetworkTest, ConnectionPointFlagsFollowTheShapesEndsAndAreNeverCleared) {
  TQN_Path *l = line({0, 0}, {10, 0});
  TQN_Path *tiny = line({0, 0}, {0.03f, 0});  // both ends within 0.05 of the origin

  TConnectionPointInfo cp;
  cp.SetPoint(l, {0.049f, 0});
  EXPECT_TRUE(cp.FIsStartPt);
  EXPECT_FALSE(cp.FIsEndPt);
  cp.SetPoint(l, {9.96f, 0});  // now near the end: the start flag stays
  EXPECT_TRUE(cp.FIsStartPt);
  EXPECT_TRUE(cp.FIsEndPt);

  TConnectionPointInfo mid;
  mid.SetPoint(l, {5, 0});
  EXPECT_FALSE(mid.FIsStartPt || mid.FIsEndPt);
  TConnectionPointInfo both;
  both.SetPoint(tiny, {0.01f, 0});  // near both ends: only the start counts
  EXPECT_TRUE(both.FIsStartPt);
  EXPECT_FALSE(both.FIsEndPt);

  TIntersection record({5, 0}, l, tiny);
  mid.SetPoint(tiny, &record, {5, 0});
  EXPECT_EQ(mid.FPath, tiny);
  EXPECT_EQ(mid.FIntersection, &record);
  EXPECT_FALSE(mid.FIsStartPt || mid.FIsEndPt);
  const TConnectionPointInfo clone = mid.Clone();
  EXPECT_EQ(clone.FPath, tiny);
  EXPECT_EQ(clone.FIntersection, &record);
  EXPECT_TRUE(clone.FPoint.exactlyEquals({5, 0}));
}

TEST_F(RouteNetworkTest, JointPointsAndOpponents) {
  TQN_Path *l = line({0, 0}, {10, 0});
  TQN_Path *other = line({0, 5}, {10, 5});
  TConnectionPointInfo a, b;
  a.SetPoint(other, {2, 0});
  b.SetPoint(l, {7, 0});
  TJointInfo joint;
  joint.SetJoint(a, b);
  EXPECT_EQ(joint.FPath, l);  // the second point's shape

  EXPECT_TRUE(joint.hasPoint(l, {2.04f, 0}));
  EXPECT_FALSE(joint.hasPoint(l, {2.06f, 0}));
  EXPECT_FALSE(joint.hasPoint(other, {2, 0}));  // another shape
  EXPECT_TRUE(joint.hasPoint(l, {7, 0.03f}));

  EXPECT_TRUE(joint.getOpponent({2.004f, 0}).exactlyEquals({7, 0}));  // same point after rounding
  EXPECT_TRUE(joint.getOpponent({7, 0}).exactlyEquals({2, 0}));
  // 2.006 rounds to 2.01, but it is point 0's point all the same: the answer is point 1.
  EXPECT_TRUE(joint.getOpponent({2.006f, 0}).exactlyEquals({7, 0}));
  EXPECT_TRUE(joint.getOpponent({1.96f, 0.01f}).exactlyEquals({7, 0}));
  EXPECT_TRUE(joint.getOpponent({6.995f, 0}).exactlyEquals({2, 0}));
}

// A joint has a point near Pt exactly when the distance to one of its points is below 0.05:
// points scattered around a joint's points, near the limit on both axes and on one, at small
// and at large coordinates.
TEST_F(RouteNetworkTest, JointHasAPointExactlyWhenItsDistanceIsBelowTheReach) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> offset(-0.07f, 0.07f);
  for (const TPointF at : {TPointF{2.0f, 3.0f}, TPointF{-0.004f, 0.003f}, TPointF{81234.5f, -40961.25f}}) {
    TQN_Path *l = line(at, {at.X + 10.0f, at.Y});
    TConnectionPointInfo a, b;
    a.SetPoint(l, at);
    b.SetPoint(l, {at.X + 10.0f, at.Y});
    TJointInfo joint;
    joint.SetJoint(a, b);
    int near = 0;
    for (int i = 0; i < 20000; ++i) {
      const TPointF p{at.X + offset(random), at.Y + offset(random)};
      const bool expected = isSamePoint(p, a.FPoint, 0.05f) || isSamePoint(p, b.FPoint, 0.05f);
      ASSERT_EQ(joint.hasPoint(l, p), expected) << p.X << ", " << p.Y;
      near += expected ? 1 : 0;
    }
    EXPECT_GT(near, 5000);
    EXPECT_LT(near, 15000);
    for (const TPointF d : {TPointF{0.035f, 0.035f}, TPointF{0.0354f, 0.0354f}, TPointF{0.0353f, -0.0355f},
                            TPointF{0.0499f, 0.0f}, TPointF{0.05f, 0.0f}, TPointF{0.0f, -0.0501f}}) {
      const TPointF p{at.X + d.X, at.Y + d.Y};
      EXPECT_EQ(joint.hasPoint(l, p), isSamePoint(p, a.FPoint, 0.05f)) << d.X << ", " << d.Y;
    }
  }
}

// A vertex is stored rounded and found from every point closer than 0.05 to the point it
// was made for, whichever way that point rounds.
TEST_F(RouteNetworkTest, VerticesAreStoredRoundedAndFoundWithinTheReach) {
  TVertexNetwork net(doc, intersections);
  TRouteVertex *v = net.addVertex({1.0051f, -2.3449f});
  EXPECT_FLOAT_EQ(v->FPoint.X, 1.01f);
  EXPECT_FLOAT_EQ(v->FPoint.Y, -2.34f);
  EXPECT_EQ(net.GetVertex({1.0071f, -2.336f}), v);
  EXPECT_EQ(net.GetVertex({1.0151f, -2.3449f}), v);   // rounds to 1.02, 0.01 away
  EXPECT_EQ(net.GetVertex({1.0049f, -2.3451f}), v);   // rounds to (1.00, -2.35)
  EXPECT_EQ(net.GetVertex({1.0541f, -2.3449f}), v);   // 0.049 away
  EXPECT_EQ(net.GetVertex({1.0561f, -2.3449f}), nullptr);  // 0.051 away
  EXPECT_EQ(net.GetVertex({1.0051f, -2.2939f}), nullptr);
  TRouteVertex *twin = net.addVertex({1.01f, -2.34f});
  EXPECT_EQ(net.Count(), 2);
  EXPECT_EQ(net.GetVertex({1.01f, -2.34f}), v);  // the first in creation order
  EXPECT_EQ(net[1], twin);
  EXPECT_EQ(net.GetVertex({-0.001f, 0.001f}), nullptr);
  TRouteVertex *origin = net.addVertex({-0.001f, 0.0f});  // rounds to -0: the same point as 0
  EXPECT_EQ(net.GetVertex({0.002f, -0.004f}), origin);
}

// A corner is one vertex however its points round: a rectangle whose corner records lie at
// float sums of odd eighths of an inch (25.4f + 3.175f = 28.5749989) while its sides' ends
// are rounded to 0.0001 (28.5750008), on either side of a 0.005 step. The route between the
// records of two neighbouring corners is the side joining them, both ways.
TEST_F(RouteNetworkTest, ACornerWhosePointsRoundApartIsOneVertex) {
  const float l = 31.75f + 3.175f, t = 25.4f + 3.175f, r = 133.35f - 3.175f, b = 76.2f - 3.175f;
  const TPointF corners[] = {{l, t}, {r, t}, {r, b}, {l, b}};
  std::vector<TQN_Path *> sides;
  for (int i = 0; i < 4; ++i) sides.push_back(line(roundPoint4(corners[i]), roundPoint4(corners[(i + 1) % 4])));
  ASSERT_NE(round2(corners[1].Y), round2(sides[1]->StartPt().Y));  // the case: they round apart
  for (int i = 0; i < 4; ++i) crossing(corners[(i + 1) % 4], sides[i], sides[(i + 1) % 4]);
  for (int i = 0; i < 4; ++i)
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "side " << i << (reversed ? " backwards" : ""));
      const TPointF from = corners[reversed ? (i + 1) % 4 : i], to = corners[reversed ? i : (i + 1) % 4];
      TVertexNetwork net(doc, intersections);
      ASSERT_TRUE(net.dpConnect(from, to));
      ASSERT_NE(net.EndVertex(), nullptr);
      EXPECT_NEAR(net.EndVertex()->FMinDist, calcDistance(from, to), 1e-3);
      EXPECT_EQ(net.getActualPathList(net.EndVertex()), std::vector<TQN_Path *>{sides[static_cast<std::size_t>(i)]});
      EXPECT_EQ(net.GetVertex(sides[static_cast<std::size_t>(i)]->StartPt()), net.GetVertex(corners[i]));
    }
}

// Points farther apart than twice the closeness are never one vertex, whatever order they
// come in: a chain of points 0.04 apart (its ends 0.12 apart) with one 0.049 beside it and
// one 0.051 beyond its end, joined in every order. Each point's vertex is found from it,
// the points of a vertex lie closer than 0.05 to the point it was made for, and the
// vertices are numbered in the list as they stand.
TEST_F(RouteNetworkTest, NoVertexHoldsPointsFartherApartThanTwiceTheCloseness) {
  std::vector<TPointF> points{{0.0f, 0.0f}, {0.04f, 0.0f}, {0.08f, 0.0f}, {0.12f, 0.0f}, {0.04f, 0.049f}, {0.171f, 0.0f}};
  std::vector<std::size_t> order{0, 1, 2, 3, 4, 5};
  int orders = 0;
  do {
    SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2] << order[3] << order[4] << order[5]);
    TVertexNetwork net(doc, intersections);
    std::vector<const TRouteVertex *> joined(points.size());
    for (const std::size_t i : order) {
      joined[i] = net.joinVertex(points[i]);
      ASSERT_EQ(net.GetVertex(points[i]), joined[i]);
    }
    // Asked after all are in, each point still has the vertex it joined.
    std::vector<const TRouteVertex *> found(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      found[i] = net.GetVertex(points[i]);
      ASSERT_NE(found[i], nullptr);
      EXPECT_EQ(found[i], joined[i]) << "point " << i;
      EXPECT_LT(calcDistance(points[i], found[i]->FMadeAt), 0.05f) << "point " << i;
    }
    for (std::size_t i = 0; i < points.size(); ++i)
      for (std::size_t j = i + 1; j < points.size(); ++j)
        if (found[i] == found[j]) {
          EXPECT_LT(calcDistance(points[i], points[j]), 0.1f) << i << " and " << j;
        }
    EXPECT_NE(found[0], found[3]);
    EXPECT_GE(net.Count(), 2);
    for (int i = 0; i < net.Count(); ++i) EXPECT_EQ(net[i]->FOrder, static_cast<std::size_t>(i));
    ++orders;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(orders, 720);
}

TEST_F(RouteNetworkTest, StartAndGoalOnTheSamePointAfterRoundingGiveNoNetwork) {
  line({5, 0}, {10, 0});
  TVertexNetwork net(doc, intersections);
  EXPECT_FALSE(net.dpConnect({5.001f, 0}, {5.004f, 0}));
  EXPECT_EQ(net.Count(), 0);
  EXPECT_TRUE(net.Joints().empty());
  EXPECT_EQ(net.EndVertex(), nullptr);
}

// A vertex reached again at a point that rounds alike but lies a little apart: what meets
// the new point is looked for again. The line on to the goal starts 0.049 from where the
// loop comes back and 0.052 from the first line's end, so only the second arrival finds it.
TEST_F(RouteNetworkTest, ASecondArrivalAtAVertexLooksAgainFromItsOwnPoint) {
  line({0, 0}, {10, 0});
  line({10.003f, 0}, {10.003f, 10});
  line({10.003f, 10}, {15, 5});
  line({15, 5}, {10.003f, 0});
  line({10.052f, 0}, {30, 5});
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({0, 0}, {30, 5}));
  ASSERT_NE(net.EndVertex(), nullptr);
  EXPECT_EQ(net.GetVertex({10.003f, 0}), net.GetVertex({10, 0}));
  // The piece of the last line starts at the vertex's point (10, 0), 0.003 before the
  // point it was found from.
  EXPECT_NEAR(net.EndVertex()->FMinDist, 10.0 + 0.003 + std::hypot(30.0 - 10.003, 5.0), 1e-3);
}

TEST_F(RouteNetworkTest, RouteOverTwoJoinedLines) {
  TQN_Path *first = line({0, 0}, {10, 0});
  TQN_Path *second = line({10, 0}, {10, 5});
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({0, 0}, {10, 5}));

  ASSERT_EQ(net.Count(), 3);
  EXPECT_TRUE(net[0]->FPoint.exactlyEquals({0, 0}));
  EXPECT_TRUE(net[1]->FPoint.exactlyEquals({10, 0}));
  EXPECT_TRUE(net[2]->FPoint.exactlyEquals({10, 5}));
  ASSERT_EQ(net.Joints().size(), 2u);
  EXPECT_FLOAT_EQ(net.Joints()[0]->FLength, 10.0f);
  EXPECT_FLOAT_EQ(net.Joints()[1]->FLength, 5.0f);
  // Every joint is listed at both of its vertices.
  EXPECT_EQ(net[1]->FJoints.size(), 2u);

  EXPECT_EQ(net.StartVertex(), net[0]);
  EXPECT_EQ(net.EndVertex(), net[2]);
  EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 15.0f);
  EXPECT_EQ(net.StartVertex()->FMinDist, 0.0f);
  EXPECT_EQ(net.StartVertex()->FMinDistJoint, nullptr);
  EXPECT_EQ(net.getActualPathList(net.EndVertex()), (std::vector<TQN_Path *>{second, first}));

  // Walking back: the second line's piece, then the first's.
  const TJointInfo *last = net.EndVertex()->FMinDistJoint;
  const TJointInfo *before = net.EndVertex()->FMinDistFromVertex->FMinDistJoint;
  EXPECT_EQ(last->getActualPath()->Data().toText(), "M10,0 L10,5 ");
  EXPECT_EQ(before->getActualPath()->Data().toText(), "M0,0 L10,0 ");
}

TEST_F(RouteNetworkTest, RouteAcrossAnIntersection) {
  // A T: the stem ends on the middle of the bar, where a record joins them.
  TQN_Path *bar = line({0, 0}, {10, 0});
  TQN_Path *stem = line({5, 0}, {5, 5});
  crossing({5, 0}, bar, stem);
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({5, 5}, {0, 0}));

  // (5,5); the foot (5,0); along the bar to (0,0); the foot to (10,0). From (0,0) the
  // bar runs back to the foot, where the record is, so it is no joint of its own: the
  // bar's two halves meet at the foot. Joints: stem 5, foot to (0,0) 5, foot to (10,0) 5.
  ASSERT_EQ(net.Count(), 4);
  EXPECT_TRUE(net[3]->FPoint.exactlyEquals({10, 0}));
  ASSERT_EQ(net.Joints().size(), 3u);
  for (const auto &j : net.Joints()) EXPECT_FLOAT_EQ(j->FLength, 5.0f);

  EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 10.0f);
  EXPECT_EQ(net.getActualPathList(net.EndVertex()), (std::vector<TQN_Path *>{bar, stem}));
  const TJointInfo *onBar = net.EndVertex()->FMinDistJoint;
  EXPECT_EQ(onBar->getActualPath()->Data().toText(), "M5,0 L0,0 ");
  EXPECT_EQ(net.EndVertex()->FMinDistFromVertex->FMinDistJoint->getActualPath()->Data().toText(), "M5,0 L5,5 ");
  const std::vector<TPointF> way = wayBack(net.EndVertex());
  ASSERT_EQ(way.size(), 3u);
  EXPECT_TRUE(way[1].exactlyEquals({5, 0}));
  // The far end of the bar is 10 away too, by the foot.
  EXPECT_FLOAT_EQ(net[3]->FMinDist, 10.0f);
}

// Where shapes cross in their middles a route changes from one to the other: a joint
// along a shape stops at the first intersection of the shape on its way, and the
// network goes on from there.
TEST_F(RouteNetworkTest, RoutesChangeShapesWhereTheyCrossInTheirMiddles) {
  struct Case {
    const char *name;
    std::function<void()> draw;
    TPointF from, to;
    float length;
    std::vector<TPointF> way;  // from the goal back to the start
  };
  const float r = 10.0f, diagonal = r / std::numbers::sqrt2_v<float>;
  const Case cases[] = {
      {"a cross: along the bar to the crossing, then up the other line",
       [&] {
         TQN_Path *bar = line({0, 0}, {10, 0});
         crossing({5, 0}, bar, line({5, -5}, {5, 5}));
       },
       {0, 0},
       {5, 5},
       10.0f,
       {{5, 5}, {5, 0}, {0, 0}}},
      {"past one crossing to turn at the next",
       [&] {
         TQN_Path *bar = line({0, 0}, {20, 0});
         crossing({5, 0}, bar, line({5, -5}, {5, 5}));
         crossing({15, 0}, bar, line({15, -5}, {15, 5}));
       },
       {0, 0},
       {15, -5},
       20.0f,
       {{15, -5}, {15, 0}, {5, 0}, {0, 0}}},
      {"a line across a quarter arc, found by the document's own intersection upkeep",
       [&] {
         TQN_Path *arc = newShape([&](TQN_Path &s) { s.drawArcPath({0, 0}, {r, r}, {r, 0}, {0, r}, 90); });
         document.beginEdit().computeRecords(arc);
         document.beginEdit().computeRecords(line({0, 0}, {10, 10}));
       },
       {10, 10},
       {10, 0},
       // Down the line to the crossing, then an eighth of the circle.
       10.0f * std::numbers::sqrt2_v<float> - r + r * std::numbers::pi_v<float> / 4.0f,
       {{10, 0}, {diagonal, diagonal}, {10, 10}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    document.clear();
    c.draw();
    TVertexNetwork net(doc, intersections);
    ASSERT_TRUE(net.dpConnect(c.from, c.to));
    EXPECT_NEAR(net.EndVertex()->FMinDist, c.length, 0.02);
    const std::vector<TPointF> way = wayBack(net.EndVertex());
    ASSERT_EQ(way.size(), c.way.size());
    for (std::size_t i = 0; i < way.size(); ++i) EXPECT_TRUE(pointNear(way[i], c.way[i], 0.01)) << i;
    // Each piece of the route runs between its two vertices.
    for (const TRouteVertex *v = net.EndVertex(); v->FMinDistJoint != nullptr; v = v->FMinDistFromVertex) {
      const std::unique_ptr<TQN_Path> piece = v->FMinDistJoint->getActualPath();
      const TPointF ends[] = {piece->StartPt(), piece->EndPt()};
      for (const TPointF vertex : {v->FPoint, v->FMinDistFromVertex->FPoint})
        EXPECT_TRUE(pointNear(ends[0], vertex, 0.02) || pointNear(ends[1], vertex, 0.02));
    }
  }
}

// The way a joint takes to its far end is cut at the first intersection on it, counted
// the way the joint's length is measured.
TEST_F(RouteNetworkTest, JointsStopAtTheFirstIntersectionOnTheirWay) {
  TQN_Path *bar = line({0, 0}, {20, 0});
  TQN_Path *lonely = line({0, 30}, {10, 30});
  // A circle of radius 10 about (50,50): its outline starts at the left point (40,50)
  // and runs over the top (50,40) at a quarter, the right (60,50) at a half and the
  // bottom (50,60) at three quarters.
  TQN_Path *circle = newShape([](TQN_Path &s) { s.drawEllipsePath({50, 50}, 20, 20); });
  TQN_Path *crosser = line({0, -9}, {0, 9});
  for (const TPointF p : {TPointF{5, 0}, TPointF{15, 0}}) crossing(p, bar, crosser);
  for (const TPointF p : {TPointF{40, 50}, TPointF{60, 50}, TPointF{50, 60}}) crossing(p, circle, crosser);
  const float d = 10.0f / std::numbers::sqrt2_v<float>;
  const TPointF upperLeft{50 - d, 50 - d}, lowerRight{50 + d, 50 + d};  // at 1/8 and 5/8
  TVertexNetwork net(doc, intersections);
  struct Case {
    const char *name;
    TQN_Path *shape;
    TPointF from, to, stop;
  };
  const Case cases[] = {
      {"line, forwards", bar, {0, 0}, {20, 0}, {5, 0}},
      {"line, backwards", bar, {20, 0}, {0, 0}, {15, 0}},
      {"line, from an intersection", bar, {5, 0}, {20, 0}, {15, 0}},
      {"line, an intersection at the far end does not stop it", bar, {10, 0}, {15.03f, 0}, {15.03f, 0}},
      {"line, nothing on the way", bar, {6, 0}, {14, 0}, {14, 0}},
      {"a shape without intersections", lonely, {0, 30}, {10, 30}, {10, 30}},
      {"outline, forwards", circle, {50, 40}, lowerRight, {60, 50}},
      {"outline, backwards with nothing on the way", circle, {50, 40}, upperLeft, upperLeft},
      {"outline, the shorter way round passes the outline's start", circle, {50, 60}, upperLeft, {40, 50}},
      {"outline, round to itself: the nearer intersection either way", circle, {40, 50}, {40, 50}, {50, 60}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(pointNear(net.firstIntersectionOnTheWay(c.shape, c.from, c.to), c.stop, 1e-4));
  }
}

TEST_F(RouteNetworkTest, ShapesMeetOnlyAtEndsAndIntersectionRecords) {
  // The same T without a record: the stem's foot is no way onto the bar.
  line({0, 0}, {10, 0});
  line({5, 0}, {5, 5});
  TVertexNetwork tee(doc, intersections);
  EXPECT_FALSE(tee.dpConnect({5, 5}, {0, 0}));
  EXPECT_EQ(tee.Count(), 2);

  // Two lines apart from each other.
  line({20, 0}, {30, 0});
  TVertexNetwork apart(doc, intersections);
  EXPECT_FALSE(apart.dpConnect({0, 0}, {30, 0}));
  EXPECT_EQ(apart.GetVertex({30, 0}), nullptr);
  EXPECT_EQ(apart.EndVertex(), nullptr);
  EXPECT_TRUE(apart.VertexQueue().empty());
}

TEST_F(RouteNetworkTest, GoalInTheMiddleOfAShapeRunsNoSearch) {
  line({0, 0}, {10, 0});
  TVertexNetwork net(doc, intersections);
  EXPECT_FALSE(net.dpConnect({0, 0}, {5, 0}));
  ASSERT_EQ(net.Count(), 2);  // (0,0) and (10,0)
  EXPECT_EQ(net.EndVertex(), nullptr);
  EXPECT_EQ(net.StartVertex(), nullptr);
  EXPECT_EQ(net[1]->FMinDist, 0.0f);  // unreached: no search ran
}

TEST_F(RouteNetworkTest, StartInTheMiddleOfALineGoesToTheFartherEndFirst) {
  line({0, 0}, {10, 0});
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({3, 0}, {0, 0}));
  // The first joint runs to the farther end (10,0); from there the whole line leads back
  // to (0,0). No joint joins (3,0) with (0,0) directly, so the way is 7 + 10.
  ASSERT_EQ(net.Joints().size(), 2u);
  const TJointInfo &first = *net.Joints()[0];
  EXPECT_TRUE(first.FPoints[0].FPoint.exactlyEquals({3, 0}));
  EXPECT_TRUE(first.FPoints[1].FPoint.exactlyEquals({10, 0}));
  EXPECT_FLOAT_EQ(first.FLength, 7.0f);
  EXPECT_FLOAT_EQ(net.Joints()[1]->FLength, 10.0f);
  for (const auto &j : net.Joints()) EXPECT_FALSE(j->hasPoint(j->FPath, {3, 0}) && j->hasPoint(j->FPath, {0, 0}));
  EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 17.0f);
}

TEST_F(RouteNetworkTest, JointStopsAtAGoalOnAnIntersection) {
  TQN_Path *bar = line({0, 0}, {10, 0});
  TQN_Path *cross = line({5, -5}, {5, 5});
  crossing({5, 0}, bar, cross);
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({0, 0}, {5, 0}));

  const TJointInfo &first = *net.Joints()[0];
  EXPECT_EQ(first.FPath, bar);
  EXPECT_TRUE(first.FPoints[1].FPoint.exactlyEquals({5, 0}));  // not the bar's end (10,0)
  EXPECT_FLOAT_EQ(first.FLength, 5.0f);
  EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 5.0f);
  EXPECT_EQ(net.EndVertex()->FMinDistJoint, &first);
  EXPECT_EQ(first.getActualPath()->Data().toText(), "M0,0 L5,0 ");
  // (0,0), (5,0), then both ends of the bar's other half and of the crossing line.
  EXPECT_EQ(net.Count(), 5);
  EXPECT_EQ(net.Joints().size(), 4u);
}

TEST_F(RouteNetworkTest, HasIntersectionGoalIgnoresRecordsAtTheStartOfTheJoint) {
  TQN_Path *bar = line({0, 0}, {10, 0});
  TQN_Path *cross = line({5, -5}, {5, 5});
  TQN_Path *far = line({50, 0}, {60, 0});
  crossing({5, 0}, bar, cross);
  const TVertexNetwork net(doc, intersections);
  EXPECT_TRUE(net.hasIntersectionGoal(bar, {0, 0}, {10, 0}, {5.04f, 0}));
  EXPECT_TRUE(net.hasIntersectionGoal(cross, {5, 5}, {999, 999}, {5, 0}));  // ToPt is not examined
  EXPECT_FALSE(net.hasIntersectionGoal(bar, {5.03f, 0}, {10, 0}, {5, 0}));  // starts on the record
  EXPECT_FALSE(net.hasIntersectionGoal(bar, {0, 0}, {10, 0}, {5.06f, 0}));
  EXPECT_FALSE(net.hasIntersectionGoal(far, {50, 0}, {60, 0}, {5, 0}));
}

TEST_F(RouteNetworkTest, FirstOfTwoWaysThatRoundAlikeStays) {
  // Two ways from (0,0) to (10,0), over (5,+y1) and over (5,-y2): 2 * sqrt(25 + y^2) is
  // 10.004 for y1^2 = 0.020004 and 10.001 for y2^2 = 0.00500025. Both round to 10.00.
  const float y1 = std::sqrt(0.020004f), y2 = std::sqrt(0.00500025f);
  struct Case {
    const char *name;
    bool longerFirst;
    float expected;
  };
  for (const Case &c : {Case{"longer way listed first", true, 10.004f}, Case{"shorter way first", false, 10.001f}}) {
    SCOPED_TRACE(c.name);
    document.clear();
    const float firstY = c.longerFirst ? y1 : -y2, secondY = c.longerFirst ? -y2 : y1;
    line({0, 0}, {5, firstY});
    line({5, firstY}, {10, 0});
    line({0, 0}, {5, secondY});
    line({5, secondY}, {10, 0});
    TVertexNetwork net(doc, intersections);
    ASSERT_TRUE(net.dpConnect({0, 0}, {10, 0}));
    EXPECT_NEAR(net.EndVertex()->FMinDist, c.expected, 2e-5);
    EXPECT_NEAR(net.EndVertex()->FMinDistFromVertex->FPoint.Y, round2(firstY), 1e-6);
  }
}

TEST_F(RouteNetworkTest, ShorterWayFoundLaterReplacesTheFirst) {
  // From (0,0) to (10,0): a half circle of radius 5 (length about 15.7) reaches (10,0)
  // first, in one step; the two lines over (5,1) (2 * sqrt(26) = 10.198) come later and
  // replace it, with the length rounded to 0.01.
  TQN_Path *arc = newShape([](TQN_Path &s) { s.drawArcPath({5, 0}, {5, 5}, {0, 0}, {10, 0}, 180); });
  TQN_Path *up = line({0, 0}, {5, 1});
  TQN_Path *down = line({5, 1}, {10, 0});
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({0, 0}, {10, 0}));
  EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 10.2f);
  EXPECT_EQ(net.getActualPathList(net.EndVertex()), (std::vector<TQN_Path *>{down, up}));
  EXPECT_NEAR(net.GetVertex({5, 1})->FMinDist, 5.09902f, 1e-4);
  // The half circle is still a joint of the network, just not on the way.
  EXPECT_TRUE(std::any_of(net.Joints().begin(), net.Joints().end(), [&](const auto &j) { return j->FPath == arc; }));
}

// A DOT's outline has no straight segments, so a joint along it has length 0: a vertex
// reached over it is reached, at the distance of the vertex it came from. Here the search
// starts on a dot's outline at (51,50); the dot's end is set to (0,0), where the ways on
// begin: a half circle of radius 5 to (10,0), found first, and two lines over (5,1), found
// later and shorter. The shorter way queues the half circle's far end at (0,0) again; (0,0)
// keeps its way of 0 and every way back ends at the start.
TEST_F(RouteNetworkTest, AVertexReachedThroughAWayOfLengthZeroIsReached) {
  TQN_Path *dot = newShape([](TQN_Path &s) {
    s.drawDotPath({50, 50}, 1.0f);
    s.setEndPt({0, 0});
  });
  newShape([](TQN_Path &s) { s.drawArcPath({5, 0}, {5, 5}, {0, 0}, {10, 0}, 180); });
  TQN_Path *up = line({0, 0}, {5, 1});
  TQN_Path *down = line({5, 1}, {10, 0});
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({51, 50}, {10, 0}));  // (51,50) lies on the dot's outline

  const TRouteVertex *origin = net.GetVertex({0, 0});
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(origin->FMinDist, 0.0f);
  ASSERT_NE(origin->FMinDistJoint, nullptr);
  EXPECT_EQ(origin->FMinDistJoint->FPath, dot);
  EXPECT_EQ(origin->FMinDistFromVertex, net.StartVertex());
  EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 10.2f);
  EXPECT_EQ(net.getActualPathList(net.EndVertex()), (std::vector<TQN_Path *>{down, up, dot}));

  // Met again from (10,0) along the line, (0,0) still keeps its way: 20 is no shorter than 0.
  TQN_Path *l = line({0, 0}, {0, 10});
  TVertexNetwork again(doc, intersections);
  ASSERT_TRUE(again.dpConnect({51, 50}, {0, 10}));
  const std::size_t steps = again.Steps();
  again.addToQueue(again.EndVertex(), nullptr, {51, 50});
  again.dpProcessQueue({51, 50});
  const TRouteVertex *o = again.GetVertex({0, 0});
  EXPECT_EQ(o->FMinDist, 0.0f);
  EXPECT_EQ(o->FMinDistJoint->FPath, dot);
  EXPECT_EQ(again.EndVertex()->FMinDistJoint->FPath, l);
  EXPECT_EQ(again.Steps(), steps + 1);  // one pair taken, nothing queued again
}

TEST_F(RouteNetworkTest, QuarterOfAClosedOutline) {
  // A circle of radius 10 about (50,50): its outline starts at the left point (40,50) and
  // runs over the top (50,40), the right and the bottom (50,60) back to the start.
  TQN_Path *circle = newShape([](TQN_Path &s) { s.drawEllipsePath({50, 50}, 20, 20); });
  const double total = circle->calcTotalLength();
  ASSERT_NEAR(total, 20 * std::numbers::pi, 0.05);
  const TVertexNetwork net(doc, intersections);

  float from = -1, to = -1;
  EXPECT_NEAR(net.calcPathLen(circle, {40, 50}, {50, 40}, from, to), total / 4, 1e-3);
  EXPECT_EQ(from, 0.0f);
  EXPECT_NEAR(to, total / 4, 1e-3);
  // Three quarters one way are a quarter the other way round.
  EXPECT_NEAR(net.calcPathLen(circle, {40, 50}, {50, 60}, from, to), total / 4, 1e-3);
  EXPECT_NEAR(to, 3 * total / 4, 1e-3);
  // Start and end of the outline: the whole length.
  EXPECT_NEAR(net.calcPathLen(circle, {40, 50}, {40, 50}, from, to), total, 1e-3);

  // The actual path of a joint between the left and the bottom point is the lower-left
  // quarter, not the other three.
  TConnectionPointInfo left, bottom;
  left.SetPoint(circle, {40, 50});
  bottom.SetPoint(circle, {50, 60});
  TJointInfo joint;
  joint.SetJoint(left.Clone(), bottom);
  joint.FLength = net.calcPathLen(circle, {40, 50}, {50, 60}, from, to);
  const std::unique_ptr<TQN_Path> piece = joint.getActualPath();
  ASSERT_NE(piece, nullptr);
  EXPECT_NEAR(piece->calcTotalLength(), total / 4, 1e-3);
  EXPECT_TRUE(pointNear(piece->StartPt(), {50, 60}));
  EXPECT_TRUE(pointNear(piece->EndPt(), {40, 50}));
  for (const TPathPoint &p : piece->Data().Points()) {
    EXPECT_LE(p.Point.X, 50.0f + 1e-4f);
    EXPECT_GE(p.Point.Y, 50.0f - 1e-4f);
  }
  EXPECT_EQ(piece->FShapeType, circle->FShapeType);  // a copy of the shape
  EXPECT_EQ(piece->ID(), circle->ID());
}

TEST_F(RouteNetworkTest, ActualPathOfAnOpenCurveIsThePieceBetweenItsPoints) {
  // An arc of radius 10 about (0,0) from (10,0) over a quarter turn to (0,10).
  TQN_Path *arc = newShape([](TQN_Path &s) { s.drawArcPath({0, 0}, {10, 10}, {10, 0}, {0, 10}, 90); });
  const double total = arc->calcTotalLength();
  ASSERT_NEAR(total, 5 * std::numbers::pi, 0.05);
  const TVertexNetwork net(doc, intersections);

  // The outline point nearest the middle of the arc; along the arc it lies about
  // 10 * its angle from the start.
  TPointF middle = arc->Data()[0].Point;
  for (const TPathPoint &p : arc->Data().Points())
    if (std::fabs(double(p.Point.X) - p.Point.Y) < std::fabs(double(middle.X) - middle.Y)) middle = p.Point;
  ASSERT_TRUE(pointNear(middle, {7.0711f, 7.0711f}, 1.0));
  const double alongArc = 10 * std::atan2(double(middle.Y), double(middle.X));

  TConnectionPointInfo start, mid;
  start.SetPoint(arc, {10, 0});
  mid.SetPoint(arc, middle);
  TJointInfo joint;
  joint.SetJoint(mid, start);
  float from = 0, to = 0;
  joint.FLength = net.calcPathLen(arc, middle, {10, 0}, from, to);
  EXPECT_NEAR(joint.FLength, alongArc, 0.02);
  EXPECT_EQ(to, 0.0f);
  const std::unique_ptr<TQN_Path> piece = joint.getActualPath();
  EXPECT_NEAR(piece->calcTotalLength(), joint.FLength, 1e-3);
  EXPECT_TRUE(pointNear(piece->StartPt(), {10, 0}));
  EXPECT_TRUE(pointNear(piece->EndPt(), middle));
  for (const TPathPoint &p : piece->Data().Points()) EXPECT_LE(p.Point.Y, middle.Y + 1e-4f);

  // Start to end: the whole outline, as it stands.
  TConnectionPointInfo end;
  end.SetPoint(arc, {0, 10});
  TJointInfo whole;
  whole.SetJoint(start, end);
  EXPECT_EQ(whole.getActualPath()->Data().toText(), arc->Data().toText());
}

TEST_F(RouteNetworkTest, ClearAllReleasesTheNetwork) {
  line({0, 0}, {10, 0});
  line({10, 0}, {10, 5});
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({0, 0}, {10, 5}));
  net.clearAll();
  EXPECT_EQ(net.Count(), 0);
  EXPECT_TRUE(net.Joints().empty());
  EXPECT_TRUE(net.VertexQueue().empty());
  EXPECT_EQ(net.GetVertex({0, 0}), nullptr);
  // A second query on the same network gives the same answer.
  ASSERT_TRUE(net.dpConnect({10, 5}, {0, 0}));
  EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 15.0f);
}

TEST_F(RouteNetworkTest, LongChainBuildsWithoutExhaustingTheStack) {
  constexpr int kSegments = 100000;
  for (int i = 0; i < kSegments; ++i) line({static_cast<float>(i), 0}, {static_cast<float>(i + 1), 0});
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({0, 0}, {static_cast<float>(kSegments), 0}));
  EXPECT_EQ(net.Count(), kSegments + 1);
  EXPECT_EQ(net.Joints().size(), static_cast<std::size_t>(kSegments));
  EXPECT_EQ(net.EndVertex()->FMinDist, static_cast<float>(kSegments));
  const std::vector<TQN_Path *> shapes = net.getActualPathList(net.EndVertex());
  ASSERT_EQ(shapes.size(), static_cast<std::size_t>(kSegments));
  EXPECT_EQ(shapes.front(), doc[kSegments - 1]);
  EXPECT_EQ(shapes.back(), doc[0]);
  // Vertices in creation order along the chain.
  EXPECT_TRUE(net[kSegments / 2]->FPoint.exactlyEquals({static_cast<float>(kSegments / 2), 0}));
}

// findJoint must give what scanning every joint in creation order gives, asked along each
// of `lines` at the joints' points, a few hundredths beside them and off them, and at the
// two points of every joint.
void expectFindJointAsAScanFindsIt(const TVertexNetwork &net, const std::vector<TQN_Path *> &lines) {
  std::vector<TPointF> probes;
  for (const auto &J : net.Joints())
    for (const TConnectionPointInfo &p : J->FPoints)
      for (const TPointF offset : {TPointF{0, 0}, TPointF{0.049f, 0}, TPointF{0, -0.051f}, TPointF{0.03f, 0.03f}})
        probes.push_back(p.FPoint + offset);
  probes.push_back({NAN, 1});
  int found = 0;
  for (std::size_t k = 0; k + 1 < probes.size(); k += 7) {
    for (TQN_Path *shape : lines) {
      const TPointF pt1 = probes[k], pt2 = probes[std::min(k ^ 4, probes.size() - 1)];  // the other point
      TJointInfo *scanned = nullptr;
      for (const auto &J : net.Joints())
        if (J->hasPoint(shape, pt1) && J->hasPoint(shape, pt2)) {
          scanned = J.get();
          break;
        }
      EXPECT_EQ(net.findJoint(shape, pt1, pt2), scanned);
      found += scanned != nullptr;
    }
  }
  EXPECT_GT(found, 0);
  // Asked for the two points of a joint: the first joint that has both.
  for (const auto &J : net.Joints()) {
    const TJointInfo *first = nullptr;
    for (const auto &K : net.Joints())
      if (K->hasPoint(J->FPath, J->FPoints[0].FPoint) && K->hasPoint(J->FPath, J->FPoints[1].FPoint)) {
        first = K.get();
        break;
      }
    EXPECT_EQ(net.findJoint(J->FPath, J->FPoints[0].FPoint, J->FPoints[1].FPoint), first);
  }
}

// findJoint looks only near its first point: a grid of crossing lines (joints meet at
// shared points and at points a few hundredths apart).
TEST_F(RouteNetworkTest, FindJointGivesTheFirstMatchingJointInCreationOrder) {
  std::vector<float> places;
  for (int i = 0; i < 6; ++i) places.push_back(static_cast<float>(i) + 0.5f + 0.03f * static_cast<float>(i % 3));
  const std::vector<TQN_Path *> lines = crossingLines(places, 0, 7);
  TVertexNetwork net(doc, intersections);
  connectFromEveryRecord(net, {3.5f, 3.5f});
  ASSERT_GT(net.Joints().size(), 50u);
  expectFindJointAsAScanFindsIt(net, lines);
}

// The same where the joints' points lie a few hundredths on either side of whole and tenth
// millimetres, on both sides of zero, so that the points a joint is asked for and its own
// points fall in different cells of any grid of whole or tenth millimetres.
TEST_F(RouteNetworkTest, FindJointFindsJointsWhosePointsLieAcrossCellEdges) {
  const std::vector<TQN_Path *> lines = crossingLines(
      {-2.03f, -1.98f, -1.02f, -0.97f, -0.04f, 0.02f, 0.96f, 1.03f, 1.98f, 2.06f, 2.67f, 2.73f}, -3, 3);
  TVertexNetwork net(doc, intersections);
  connectFromEveryRecord(net, {0.02f, 0.02f});
  ASSERT_GT(net.Joints().size(), 200u);
  expectFindJointAsAScanFindsIt(net, lines);
}

// A network asked first about an empty drawing and asked again after the drawing has grown
// builds what a new network builds there: the same vertices and joints in the same order, every vertex found
// at its point, every joint found by its points and listed at its vertices as itself.
TEST_F(RouteNetworkTest, NetworkReusedOnALargerDrawingBuildsWhatANewOneBuilds) {
  TVertexNetwork reused(doc, intersections);
  EXPECT_FALSE(reused.dpConnect({0.5f, 0.5f}, {39.5f, 39.5f}));  // nothing drawn: the start vertex only
  EXPECT_EQ(reused.Count(), 1);
  constexpr int kEach = 40;
  std::vector<TQN_Path *> across, down;
  for (int i = 0; i < kEach; ++i) {
    const float at = static_cast<float>(i) + 0.5f;
    across.push_back(i % 2 ? line({kEach, at}, {0, at}) : line({0, at}, {kEach, at}));
    down.push_back(line({at, 0}, {at, kEach}));
  }
  for (TQN_Path *a : across)
    for (TQN_Path *d : down) crossing({d->StartPt().X, a->StartPt().Y}, a, d);

  ASSERT_TRUE(reused.dpConnect({0.5f, 0.5f}, {39.5f, 39.5f}));
  TVertexNetwork fresh(doc, intersections);
  ASSERT_TRUE(fresh.dpConnect({0.5f, 0.5f}, {39.5f, 39.5f}));
  ASSERT_GT(fresh.Joints().size(), 3000u);
  ASSERT_EQ(reused.Joints().size(), fresh.Joints().size());
  ASSERT_EQ(reused.Count(), fresh.Count());
  EXPECT_EQ(reused.EndVertex()->FMinDist, fresh.EndVertex()->FMinDist);
  for (std::size_t i = 0; i < fresh.Joints().size(); ++i) {
    const TJointInfo &r = *reused.Joints()[i], &f = *fresh.Joints()[i];
    ASSERT_EQ(r.FPath, f.FPath) << "joint " << i;
    EXPECT_EQ(r.FLength, f.FLength);
    EXPECT_TRUE(r.FPoints[0].FPoint.exactlyEquals(f.FPoints[0].FPoint) && r.FPoints[1].FPoint.exactlyEquals(f.FPoints[1].FPoint));
    EXPECT_EQ(r.FOrder, i);
    EXPECT_EQ(reused.findJoint(r.FPath, r.FPoints[0].FPoint, r.FPoints[1].FPoint), reused.Joints()[i].get());
  }
  for (int i = 0; i < fresh.Count(); ++i) {
    const TRouteVertex *v = reused[i];
    ASSERT_TRUE(v->FPoint.exactlyEquals(fresh[i]->FPoint)) << "vertex " << i;
    EXPECT_EQ(v->FMinDist, fresh[i]->FMinDist);
    EXPECT_EQ(reused.GetVertex(v->FPoint), v);
    EXPECT_EQ(v->FJoints.size(), fresh[i]->FJoints.size());
    for (const TJointInfo *J : v->FJoints) EXPECT_EQ(reused.Joints()[J->FOrder].get(), J);
  }
}

// After a long walk GetVertex finds every vertex at its point (a vertex added where one is
// does not take its place), findJoint every joint (the first in creation order, near
// crowded points and elsewhere), and a second search over the same network meets the
// vertices it made before rather than making them again.
TEST_F(RouteNetworkTest, AfterALongWalkEveryVertexAndJointIsFoundAtItsPoints) {
  std::vector<float> places;
  for (int i = 0; i < 72; ++i) places.push_back(static_cast<float>(i) + 0.5f);
  places.push_back(20.53f);
  places.push_back(40.47f);
  crossingLines(places, 0, 72);
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({0.5f, 0.5f}, {70.5f, 70.5f}));
  ASSERT_GT(net.Count(), 5000);
  int checked = 0;
  for (std::size_t i = 0; i < net.Joints().size(); i += 37) {
    const TJointInfo *J = net.Joints()[i].get();
    const TPointF a = J->FPoints[0].FPoint, b = J->FPoints[1].FPoint;
    const TJointInfo *first = nullptr;
    for (const auto &K : net.Joints())
      if (K->hasPoint(J->FPath, a) && K->hasPoint(J->FPath, b)) {
        first = K.get();
        break;
      }
    EXPECT_EQ(net.findJoint(J->FPath, a, b), first) << "joint " << i;
    EXPECT_EQ(net.findJoint(J->FPath, b, a), first) << "joint " << i;
    ++checked;
  }
  EXPECT_GT(checked, 200);

  for (int i = 0; i < net.Count(); ++i) ASSERT_EQ(net.GetVertex(net[i]->FPoint), net[i]) << "vertex " << i;
  const TRouteVertex *inPlace = net[net.Count() * 3 / 4];
  const TRouteVertex *again = net.addVertex(inPlace->FPoint);
  EXPECT_EQ(net.GetVertex(inPlace->FPoint), inPlace);
  const int made = net.Count();
  const std::size_t joints = net.Joints().size();
  ASSERT_TRUE(net.dpConnect({70.5f, 0.5f}, {0.5f, 70.5f}));
  // Only what the first search did not reach is new: the end of the line down at 70.5
  // beside the second start.
  ASSERT_EQ(net.Count(), made + 1);
  EXPECT_TRUE(net[made]->FPoint.exactlyEquals({70.5f, 0.0f}));
  EXPECT_EQ(net.Joints().size(), joints + 1);
  for (int i = 0; i < net.Count(); ++i) {
    if (net[i] == again) continue;
    ASSERT_EQ(net.GetVertex(net[i]->FPoint), net[i]) << "vertex " << i;
  }
}

// A long walk makes no joint twice. Three rails with rungs across them (the last rung
// across two), the rungs' ends points of no record, beside a grid the walk cannot reach.
// The walk goes along the first rail, back along the second, down the first rung (arriving
// at the first rail from the second) and along the third rail; only then does it try the
// way from the first rail up that rung again, along the joint it arrived by before.
TEST_F(RouteNetworkTest, ALongWalkMakesEachJointOnce) {
  constexpr int kRungs = 1500;
  constexpr float kEnd = kRungs + 1.0f;
  TQN_Path *first = line({0.0f, 0.5f}, {kEnd, 0.5f});
  TQN_Path *second = line({0.0f, 1.5f}, {kEnd, 1.5f});
  TQN_Path *third = line({0.0f, -0.5f}, {kEnd, -0.5f});
  for (int i = 1; i <= kRungs; ++i) {
    const auto x = static_cast<float>(i);
    TQN_Path *rung = line({x, i < kRungs ? -1.0f : 0.0f}, {x, 2.0f});
    if (i < kRungs) crossing({x, -0.5f}, third, rung);
    crossing({x, 0.5f}, first, rung);
    crossing({x, 1.5f}, second, rung);
  }
  std::vector<float> places;
  for (int i = 0; i < 120; ++i) places.push_back(5000.5f + static_cast<float>(i));
  crossingLines(places, 5000.0f, 5121.0f);

  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect({0.0f, 0.5f}, {kEnd, 1.5f}));

  // Each rail in a piece more than it has crossings, each rung in a piece more than it
  // crosses rails; every crossing and every end a vertex.
  EXPECT_EQ(net.Joints().size(), 7u * kRungs + 1u);
  EXPECT_EQ(net.Count(), 5 * kRungs + 5);
  std::set<std::tuple<const TQN_Path *, const TRouteVertex *, const TRouteVertex *>> joints;
  for (const auto &J : net.Joints()) {
    // The pair std::minmax returns refers to its arguments, so they are named first.
    const TRouteVertex *a = net.GetVertex(J->FPoints[0].FPoint), *b = net.GetVertex(J->FPoints[1].FPoint);
    const auto ends = std::minmax(a, b, std::less<>());
    EXPECT_TRUE(joints.insert({J->FPath, ends.first, ends.second}).second) << "joint " << J->FOrder << " made twice";
  }
  EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, kRungs + 2.0f);
}

// The first record on a way along a LINE, as a scan of all its records in list order
// finds it: the smallest distance along the way inside it, the earlier record on a tie.
TPointF firstOnTheWayByScan(const TIntersections &records, const TQN_Path *line, TPointF from, TPointF to) {
  const double dx = double(to.X) - from.X, dy = double(to.Y) - from.Y;
  const double span = std::hypot(dx, dy);
  if (span == 0.0) return to;
  TPointF best = to;
  double bestTravel = 0.0;
  bool found = false;
  for (const TIntersection *r : records) {
    if (r->FPath1 != line && r->FPath2 != line) continue;
    const TPointF X = r->FPoint;
    if (!std::isfinite(X.X) || !std::isfinite(X.Y)) continue;
    if (isSamePoint(X, from, 0.05f) || isSamePoint(X, to, 0.05f)) continue;
    const double travel = ((double(X.X) - from.X) * dx + (double(X.Y) - from.Y) * dy) / span;
    if (travel > 0.0 && travel < span && (!found || travel < bestTravel)) {
      best = X;
      bestTravel = travel;
      found = true;
    }
  }
  return best;
}

TEST_F(RouteNetworkTest, FirstIntersectionOnALineIsTheOneAScanOfItsRecordsFinds) {
  // Lines across (some drawn right to left), lines down and slanted lines, crossing each
  // other; the crossing points of the slanted ones lie a little off the lines as floats
  // do. Three lines pass through (5.5, 5.5); a record far from its line (as a damaged file
  // may hold) and a line of no length take part too.
  std::vector<TQN_Path *> lines;
  for (int i = 0; i < 8; ++i) {
    const float at = static_cast<float>(i) + 0.5f;
    lines.push_back(i % 3 == 1 ? line({9, at}, {0, at}) : line({0, at}, {9, at}));
    lines.push_back(line({at, 0}, {at, 9}));
  }
  TQN_Path *slant = line({0.2f, 0.1f}, {8.9f, 8.7f});
  TQN_Path *steep = line({7.3f, 0.1f}, {2.1f, 8.8f});
  TQN_Path *diagonal = line({0.5f, 0.5f}, {8.5f, 8.5f});
  TQN_Path *dot = line({4.0f, 4.0f}, {4.0f, 4.0f});
  const auto crossAt = [](const TQN_Path *p, const TQN_Path *q, TPointF &x) {
    const double ax = p->StartPt().X, ay = p->StartPt().Y, bx = double(p->EndPt().X) - ax, by = double(p->EndPt().Y) - ay;
    const double cx = q->StartPt().X, cy = q->StartPt().Y, ex = double(q->EndPt().X) - cx, ey = double(q->EndPt().Y) - cy;
    const double den = bx * ey - by * ex;
    if (std::fabs(den) < 1e-12) return false;
    const double t = ((cx - ax) * ey - (cy - ay) * ex) / den, u = ((cx - ax) * by - (cy - ay) * bx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1) return false;
    x = {static_cast<float>(ax + bx * t), static_cast<float>(ay + by * t)};
    return true;
  };
  std::vector<TQN_Path *> all = lines;
  for (TQN_Path *s : {slant, steep, diagonal}) all.push_back(s);
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      TPointF x;
      if (crossAt(all[i], all[j], x)) crossing(x, all[j], all[i]);
    }
  crossing({5.5f, 5.51f}, lines[10], diagonal);  // a second record near the shared point
  crossing({30.0f, 2.0f}, lines[2], slant);
  crossing({4.0f, 4.0f}, dot, diagonal);
  all.push_back(dot);
  ASSERT_GT(intersections.Count(), 100);

  TVertexNetwork net(doc, intersections);
  int compared = 0, stopped = 0;
  for (const TQN_Path *s : all) {
    std::vector<TPointF> places = {s->StartPt(), s->EndPt(), {4.26f, 4.3f}, {NAN, 1.0f}};
    for (const TIntersection *r : intersections)
      if (r->FPath1 == s || r->FPath2 == s)
        for (const TPointF offset : {TPointF{0, 0}, TPointF{0.03f, -0.02f}, TPointF{0.3f, 0.4f}})
          places.push_back(r->FPoint + offset);
    for (std::size_t f = 0; f < places.size(); ++f)
      for (std::size_t t = 0; t < places.size(); t += (f % 3) + 1) {
        const TPointF expected = firstOnTheWayByScan(intersections, s, places[f], places[t]);
        const TPointF got = net.firstIntersectionOnTheWay(s, places[f], places[t]);
        ASSERT_TRUE(std::memcmp(&got, &expected, sizeof(TPointF)) == 0)
            << "from (" << places[f].X << ", " << places[f].Y << ") to (" << places[t].X << ", " << places[t].Y
            << ") got (" << got.X << ", " << got.Y << ") expected (" << expected.X << ", " << expected.Y << ")";
        ++compared;
        stopped += std::memcmp(&expected, &places[t], sizeof(TPointF)) != 0;
      }
  }
  EXPECT_GT(compared, 10000);
  EXPECT_GT(stopped, compared / 4);  // most ways meet a record before their end
}


// A large network builds the same vertices and joints in the same order, and finds the same
// distances, whatever the order of the records in their list (here the grid's records across and down, a slanted line's
// after them, against the same records shuffled).
TEST_F(RouteNetworkTest, RecordsInAnyOrderGiveTheSameNetwork) {
  std::vector<float> places;
  for (int i = 0; i < 72; ++i) places.push_back(static_cast<float>(i) + 0.5f);
  const std::vector<TQN_Path *> lines = crossingLines(places, 0, 72);
  TQN_Path *slanted = line({0.25f, 0.5f}, {71.25f, 71.5f});  // y = x + 0.25
  for (std::size_t k = 0; k < lines.size(); k += 2) {
    const float at = places[k / 2];
    crossing({at - 0.25f, at}, lines[k], slanted);
    if (at + 0.25f < 71.5f) crossing({at, at + 0.25f}, lines[k + 1], slanted);
  }
  std::vector<TIntersection *> shuffled = intersections.Items();
  std::mt19937 random(11);
  std::shuffle(shuffled.begin(), shuffled.end(), random);

  TVertexNetwork listed(doc, intersections), mixed(doc, shuffled);
  ASSERT_TRUE(listed.dpConnect({0.25f, 0.5f}, {70.5f, 3.5f}));
  ASSERT_TRUE(mixed.dpConnect({0.25f, 0.5f}, {70.5f, 3.5f}));
  ASSERT_GT(listed.Joints().size(), 10000u);
  ASSERT_EQ(mixed.Joints().size(), listed.Joints().size());
  ASSERT_EQ(mixed.Count(), listed.Count());
  for (std::size_t i = 0; i < listed.Joints().size(); ++i) {
    const TJointInfo &m = *mixed.Joints()[i], &l = *listed.Joints()[i];
    ASSERT_EQ(m.FPath, l.FPath) << "joint " << i;
    ASSERT_TRUE(m.FPoints[0].FPoint.exactlyEquals(l.FPoints[0].FPoint) &&
                m.FPoints[1].FPoint.exactlyEquals(l.FPoints[1].FPoint))
        << "joint " << i;
    EXPECT_EQ(m.FLength, l.FLength);
  }
  for (int i = 0; i < listed.Count(); ++i) {
    ASSERT_TRUE(mixed[i]->FPoint.exactlyEquals(listed[i]->FPoint)) << "vertex " << i;
    EXPECT_EQ(mixed[i]->FMinDist, listed[i]->FMinDist) << "vertex " << i;
  }
  EXPECT_EQ(wayBack(mixed.EndVertex()), wayBack(listed.EndVertex()));
}


// ---- Drawings whose ends lie about the closeness apart ----

// The ends of every shape of a drawing in groups: two ends closer than 0.05 are in one
// group, and so are their groups (found pair by pair, with no network).
class TEndGroups {
 public:
  explicit TEndGroups(const TShapeList &shapes) {
    for (const TQN_Path *s : shapes) {
      FPoints.push_back(s->StartPt());
      FPoints.push_back(s->EndPt());
    }
    for (std::size_t i = 0; i < FPoints.size(); ++i) FGroup.push_back(i);
    for (std::size_t i = 0; i < FPoints.size(); ++i)
      for (std::size_t j = i + 1; j < FPoints.size(); ++j)
        if (calcDistance(FPoints[i], FPoints[j]) < 0.05f) FGroup[root(j)] = root(i);
  }
  // Whether a point closer than 0.05 to `a` and one closer than 0.05 to `b` are in one group.
  bool together(TPointF a, TPointF b) {
    for (std::size_t i = 0; i < FPoints.size(); ++i)
      for (std::size_t j = 0; j < FPoints.size(); ++j)
        if (calcDistance(a, FPoints[i]) < 0.05f && calcDistance(b, FPoints[j]) < 0.05f && root(i) == root(j))
          return true;
    return false;
  }

 private:
  std::size_t root(std::size_t i) {
    while (FGroup[i] != i) i = FGroup[i] = FGroup[FGroup[i]];
    return i;
  }
  std::vector<TPointF> FPoints;
  std::vector<std::size_t> FGroup;
};

// What the searches gave and what the walks back from their vertices showed.
struct TWaysBackFound {
  int Searches = 0, Reached = 0;  // searches run, vertices with a way back
  std::vector<std::string> Faults;
};

// Walks back from every vertex with a way and holds what a way back must be: it reaches
// the start without meeting a vertex twice (within as many steps as there are vertices);
// each piece (as the ruler and route pricking take it) starts where the way stands or at
// another end of the same group, and the last ends at the start's group; the length is
// no shorter than the straight distance less the jumps from one joint's point to the
// next one's (each joint is at least as long as the chord between its points, or where it
// takes a whole shape's length, between the shape's ends; so the joints and the jumps add
// up to at least the straight distance).
void checkWaysBack(const TVertexNetwork &net, TPointF from, TEndGroups &groups, TWaysBackFound &found) {
  const auto fault = [&](const TRouteVertex *v, const std::string &what) {
    std::ostringstream text;
    text << "from (" << from.X << ", " << from.Y << ") to (" << v->FPoint.X << ", " << v->FPoint.Y << "): " << what;
    found.Faults.push_back(text.str());
  };
  for (int i = 0; i < net.Count(); ++i) {
    const TRouteVertex *v = net[i];
    if (v == net.StartVertex() || v->FMinDistJoint == nullptr) continue;
    ++found.Reached;
    std::set<const TRouteVertex *> passed;
    TPointF at = v->FPoint, atJoint = v->FPoint;
    double jumps = 0.0;
    const TRouteVertex *w = v;
    for (; w != nullptr && w != net.StartVertex() && w->FMinDistJoint != nullptr; w = w->FMinDistFromVertex) {
      if (!passed.insert(w).second || passed.size() > static_cast<std::size_t>(net.Count())) break;
      const TJointInfo &J = *w->FMinDistJoint;
      // The joint's point at w (the one nearer where the way stands if the network puts
      // neither there) and the one at its other end.
      const bool zeroHere = net.GetVertex(J.FPoints[0].FPoint) == w ||
                            (net.GetVertex(J.FPoints[1].FPoint) != w &&
                             calcDistance(at, J.FPoints[0].FPoint) <= calcDistance(at, J.FPoints[1].FPoint));
      const TPointF here = J.FPoints[zeroHere ? 0 : 1].FPoint, there = J.FPoints[zeroHere ? 1 : 0].FPoint;
      // The piece runs the way that puts its ends nearer the joint's points.
      const std::unique_ptr<TQN_Path> piece = J.getActualPath();
      const TPointF a = piece->StartPt(), b = piece->EndPt();
      const bool forward = calcDistance(here, a) + calcDistance(there, b) <= calcDistance(here, b) + calcDistance(there, a);
      const TPointF entry = forward ? a : b, exit = forward ? b : a;
      if (!groups.together(at, entry))
        fault(v, "a piece starts " + std::to_string(calcDistance(at, entry)) + " away, at another group");
      at = exit;
      // The chord the joint's length is at least: between the joint's points, or between
      // the piece's ends where it is the length of the whole shape.
      const bool chordOfPoints = calcDistance(here, there) <= J.FLength + 1e-4f;
      jumps += calcDistance(atJoint, chordOfPoints ? here : entry);
      atJoint = chordOfPoints ? there : exit;
    }
    if (w != net.StartVertex()) {
      fault(v, w != nullptr && passed.count(w) != 0 ? "the way back meets a vertex twice" : "the way back stops short");
      continue;
    }
    if (!groups.together(at, from)) fault(v, "the last piece ends " + std::to_string(calcDistance(at, from)) + " away");
    jumps += calcDistance(atJoint, from);
    const double straight = calcDistance(from, v->FPoint) - jumps;
    // Lengths are added rounded to 0.01.
    if (double(v->FMinDist) < straight - 0.005 * double(passed.size()) - 1e-4)
      fault(v, "length " + std::to_string(v->FMinDist) + " below the straight distance less the jumps, " +
                   std::to_string(straight));
  }
}

// A search ends: each pair it takes from the queue follows a first arrival at a vertex or
// its distance falling by 0.01 or more, and each such change queues at most a pair per
// joint; a network of this size never needs more than this many.
std::size_t stepBound(const TVertexNetwork &net) {
  return static_cast<std::size_t>(net.Count() + 1) * (net.Joints().size() + 1) * 4;
}

// Random drawings near the closeness (seed 20261216): four to eight joins, each (but the
// first) 1-20 mm from an earlier one and joined to it by a line, with a few more lines
// between joins 1-20 mm apart; at a join each line's end lies 0.04-0.06 from another's.
// At some joins a stub of 0.04-0.06 runs from an end to another end (or to a new point),
// at others an arc of radius 0.16 over 20-359 degrees leaves an end. From an end at the first join, at the
// last and at one between to an end at another join: every way back reaches its start,
// its pieces meet, its length is not below the straight distance, and every search ends.
TEST_F(RouteNetworkTest, WaysBackOverRandomDrawingsNearTheCloseness) {
  constexpr unsigned kSeed = 20261216;
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * unit(random); };
  const auto towards = [&](TPointF p, float length) {
    const float a = uniform(0.0f, 2.0f * std::numbers::pi_v<float>);
    return TPointF{p.X + length * std::cos(a), p.Y + length * std::sin(a)};
  };
  TWaysBackFound found;
  for (int drawing = 0; drawing < 300; ++drawing) {
    document.clear();
    std::vector<TPointF> centres{{50.0f, 50.0f}};
    const int joins = 4 + static_cast<int>(random() % 5);
    while (static_cast<int>(centres.size()) < joins)
      centres.push_back(towards(centres[random() % centres.size()], uniform(1.0f, 20.0f)));
    // A join's first end is its centre, each further one 0.04-0.06 from an earlier one.
    std::vector<std::vector<TPointF>> ends(centres.size());
    const auto endAt = [&](std::size_t k) {
      const TPointF p = ends[k].empty() ? centres[k] : towards(ends[k][random() % ends[k].size()], uniform(0.04f, 0.06f));
      ends[k].push_back(p);
      return p;
    };
    const auto join = [&](std::size_t a, std::size_t b) { line(endAt(a), endAt(b)); };
    for (std::size_t k = 1; k < centres.size(); ++k) {
      std::size_t nearest = 0;
      for (std::size_t j = 1; j < k; ++j)
        if (calcDistance(centres[j], centres[k]) < calcDistance(centres[nearest], centres[k])) nearest = j;
      join(nearest, k);
    }
    for (int extra = 0; extra < 3; ++extra) {
      const std::size_t a = random() % centres.size(), b = random() % centres.size();
      const float d = calcDistance(centres[a], centres[b]);
      if (d >= 1.0f && d <= 20.0f) join(a, b);
    }
    for (std::size_t k = 0; k < 3 * centres.size(); ++k) {
      std::vector<TPointF> &here = ends[k % centres.size()];
      const TPointF e = here[random() % here.size()];
      const float what = unit(random);
      if (what < 0.5f) {
        // A stub from one end to another 0.04-0.06 away, or to a new point that far.
        std::vector<TPointF> apart;
        for (const TPointF f : here)
          if (calcDistance(e, f) >= 0.04f && calcDistance(e, f) <= 0.06f) apart.push_back(f);
        const TPointF f = apart.empty() ? towards(e, uniform(0.04f, 0.06f)) : apart[random() % apart.size()];
        line(e, f);
        if (apart.empty()) here.push_back(f);
      } else if (what < 0.65f) {
        const float r = 0.16f, a = uniform(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float sweep = uniform(20.0f, 359.0f) * (unit(random) < 0.5f ? 1.0f : -1.0f);
        const TPointF c{e.X - r * std::cos(a), e.Y - r * std::sin(a)};
        const float b = a + sweep * std::numbers::pi_v<float> / 180.0f;
        newShape([&](TQN_Path &s) { s.drawArcPath(c, {r, r}, e, {c.X + r * std::cos(b), c.Y + r * std::sin(b)}, sweep); });
      }
    }
    TEndGroups groups(doc);
    const std::size_t last = centres.size() - 1;
    for (std::size_t from = 0; from <= last; ++from) {
      const std::size_t to = (from + 1 + random() % last) % centres.size();
      const TPointF start = ends[from][random() % ends[from].size()], goal = ends[to][random() % ends[to].size()];
      TVertexNetwork net(doc, intersections);
      if (!net.dpConnect(start, goal)) continue;
      ++found.Searches;
      ASSERT_LE(net.Steps(), stepBound(net)) << "drawing " << drawing;
      checkWaysBack(net, start, groups, found);
    }
  }
  EXPECT_GT(found.Searches, 500);
  EXPECT_GT(found.Reached, 10000);
  for (std::size_t i = 0; i < found.Faults.size() && i < 10; ++i) ADD_FAILURE() << found.Faults[i];
  EXPECT_EQ(found.Faults.size(), 0u);
}

// Drawings the random ones above found at fault before: a loop of lines whose ends miss
// each other by 0.04-0.06, joined at one corner by a stub of 0.052; and seven lines whose
// ends lie 0.04-0.06 apart about (50, 50), one of them a stub of 0.050 there. The ways back
// from their goals (and from every other vertex) passed a vertex twice.
TEST_F(RouteNetworkTest, WaysBackOverStubsBetweenEndsNearTheClosenessEndAtTheirStart) {
  struct Case {
    const char *name;
    TPointF start, goal;
    std::vector<std::pair<TPointF, TPointF>> lines;
  };
  const Case cases[] = {
      {"a loop with a stub at a corner",
       {50.0f, 50.0f},
       {59.1483688f, 48.2451401f},
       {{{50.0f, 50.0f}, {53.6090088f, 31.529562f}},
        {{59.1483688f, 48.2451401f}, {53.5720329f, 31.5507736f}},
        {{53.5304031f, 31.5488205f}, {59.1101418f, 48.2440643f}},
        {{59.1410255f, 48.2044258f}, {53.5498314f, 31.5039616f}},
        {{53.5498314f, 31.5039616f}, {53.5720329f, 31.5507736f}}}},
      {"seven lines about a point",
       {59.4168663f, 49.8478088f},
       {49.9525337f, 49.976326f},
       {{{50.0f, 50.0f}, {46.6198349f, 51.4710922f}},
        {{49.9525337f, 49.976326f}, {48.1927986f, 34.7047424f}},
        {{49.9636726f, 50.0252953f}, {57.0199738f, 66.5119476f}},
        {{49.9525795f, 49.9352531f}, {59.4168663f, 49.8478088f}},
        {{57.0326805f, 66.4734955f}, {46.5927048f, 51.4795494f}},
        {{48.2268105f, 34.6756477f}, {49.9608383f, 49.9867401f}},
        {{49.9636726f, 50.0252953f}, {49.9525337f, 49.976326f}}}},
  };
  for (const Case &c : cases)
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (reversed ? ", lines drawn backwards" : ""));
      document.clear();
      for (const auto &[a, b] : c.lines) reversed ? line(b, a) : line(a, b);
      TEndGroups groups(doc);
      TVertexNetwork net(doc, intersections);
      ASSERT_TRUE(net.dpConnect(c.start, c.goal));
      ASSERT_NE(net.EndVertex()->FMinDistJoint, nullptr);
      EXPECT_LE(net.Steps(), stepBound(net));
      EXPECT_GE(net.EndVertex()->FMinDist, calcDistance(c.start, c.goal) - 0.1f);
      TWaysBackFound found;
      checkWaysBack(net, c.start, groups, found);
      EXPECT_GE(found.Reached, 2);
      for (const std::string &fault : found.Faults) ADD_FAILURE() << fault;
    }
}

// Four lines and an arc of radius 0.16 over 343 degrees whose ends lie 0.047 apart, with
// the records of every pair that crosses, searched from a point beside the arc to the far
// end of the lines: joints along the arc from points it cannot place there have lengths of
// 0, and the search went on without end. It ends within the bound, and the way back from
// every vertex reaches the start without meeting a vertex twice.
TEST_F(RouteNetworkTest, ASearchFromBesideATinyArcAmongCrossingsEnds) {
  line({50.0f, 50.0f}, {45.0503426f, 42.5335541f});
  newShape([](TQN_Path &s) {
    s.drawArcPath({45.1906853f, 42.6103897f}, {0.16f, 0.16f}, {45.0503426f, 42.5335541f}, {45.0792198f, 42.4956055f},
                  -342.85968f);
  });
  line({43.3665581f, 45.2706566f}, {61.6011047f, 53.0124435f});
  line({61.5694466f, 53.0449905f}, {79.8730698f, 60.9254303f});
  line({69.825676f, 68.5221405f}, {45.0043793f, 42.569397f});
  std::vector<TIntersection *> records;
  for (int i = 0; i < doc.Count(); ++i)
    for (int j = i + 1; j < doc.Count(); ++j)
      for (TIntersection *r : IntersectShapes(doc[i], doc[j])) records.push_back(r);
  document.addIntersections(records);
  ASSERT_GE(intersections.Count(), 6);

  const TPointF start{45.1340408f, 42.5432549f}, goal{79.8730698f, 60.9254303f};
  TVertexNetwork net(doc, intersections);
  ASSERT_TRUE(net.dpConnect(start, goal));
  EXPECT_LE(net.Steps(), stepBound(net));
  ASSERT_NE(net.EndVertex()->FMinDistJoint, nullptr);
  EXPECT_GE(net.EndVertex()->FMinDist, calcDistance(start, goal));
  for (int i = 0; i < net.Count(); ++i) {
    std::set<const TRouteVertex *> passed;
    const TRouteVertex *w = net[i];
    while (w != nullptr && w != net.StartVertex() && passed.insert(w).second) w = w->FMinDistFromVertex;
    EXPECT_EQ(w, net.StartVertex()) << "vertex " << i << " at " << net[i]->FPoint.X << ", " << net[i]->FPoint.Y;
  }
}


// ---- Steps along lines and arcs ----

// The length of a drawn piece, added up from the points of its outline (a move starts
// anew).
double drawnLength(const TPathData &data) {
  double sum = 0.0;
  const TPathPoint *previous = nullptr;
  for (const TPathPoint &e : data.Points()) {
    if (e.Kind == TPathPointKind::LineTo && previous != nullptr)
      sum += std::hypot(double(e.Point.X) - previous->Point.X, double(e.Point.Y) - previous->Point.Y);
    previous = &e;
  }
  return sum;
}

// What the searches over drawings of lines and arcs gave.
struct TStepsFound {
  int Searches = 0, Routes = 0, Steps = 0;
  std::vector<std::string> Faults;
};

// Walks back from every reached vertex and holds what a route must be: it reaches the
// start within as many steps as there are vertices; each step's length is the length of
// the piece drawn for it (added up from the piece's points) within 0.01; the pieces run
// from the vertex at the route's end, each meeting the next within the closeness (0.05),
// to the start's vertex; and the route is no shorter than the straight distance between
// its two vertices less the closeness.
void checkSteps(const TVertexNetwork &net, const std::string &query, TStepsFound &found) {
  constexpr double kCloseness = 0.05, kRounded = 0.0071;  // a vertex's point is rounded to 0.01
  const auto fault = [&](const TRouteVertex *v, const std::string &what) {
    std::ostringstream text;
    text << query << " to (" << v->FPoint.X << ", " << v->FPoint.Y << "): " << what;
    found.Faults.push_back(text.str());
  };
  const TRouteVertex *start = net.StartVertex();
  for (int i = 0; i < net.Count(); ++i) {
    const TRouteVertex *v = net[i];
    if (v == start || !v->FReached || v->FMinDistJoint == nullptr) continue;
    ++found.Routes;
    TPointF at = v->FPoint;  // where the pieces so far have led
    double tolerance = kCloseness + kRounded;
    const TRouteVertex *w = v;
    int steps = 0;
    for (; w != nullptr && w != start && w->FMinDistJoint != nullptr && steps <= net.Count();
         w = w->FMinDistFromVertex, ++steps) {
      const TJointInfo &J = *w->FMinDistJoint;
      const TRouteVertex *from = w->FMinDistFromVertex;
      if (from == nullptr) break;
      ++found.Steps;
      const std::unique_ptr<TQN_Path> piece = J.getActualPath();
      const double drawn = drawnLength(piece->Data());
      if (std::fabs(drawn - double(J.FLength)) > 0.01)
        fault(v, "a step of length " + std::to_string(J.FLength) + " drawn " + std::to_string(drawn) + " long");
      // The piece may run either way; its end nearer where the way stands is where it meets.
      const TPointF a = piece->Data().Points().front().Point, b = piece->Data().LastPoint();
      const bool forward = calcDistance(a, at) + calcDistance(b, from->FPoint) <=
                           calcDistance(b, at) + calcDistance(a, from->FPoint);
      const TPointF entry = forward ? a : b, exit = forward ? b : a;
      if (calcDistance(entry, at) > tolerance)
        fault(v, "pieces lie " + std::to_string(calcDistance(entry, at)) + " apart");
      at = exit;
      tolerance = kCloseness;
    }
    if (w != start) {
      fault(v, "the way back does not reach the start");
      continue;
    }
    if (calcDistance(at, start->FPoint) > kCloseness + kRounded)
      fault(v, "the last piece ends " + std::to_string(calcDistance(at, start->FPoint)) + " from the start");
    const double straight = calcDistance(v->FPoint, start->FPoint);
    if (double(v->FMinDist) < straight - kCloseness)
      fault(v, "a route of " + std::to_string(v->FMinDist) + " where the straight distance is " + std::to_string(straight));
  }
}

// Random drawings of lines and arcs (seed 20261217): each piece 1-20 mm long from an end
// of the drawing so far (or joining two ends 1-20 mm apart with a line), drawn either way;
// arcs over 20-340 degrees either way round, and full circles from an end round to it; the
// records of every crossing as a drawing read from a file gets them. Searches from ends,
// records and points on a shape or up to 0.09 beside it, to ends and records: every route
// of every reached vertex holds what checkSteps holds.
TEST_F(RouteNetworkTest, StepsOverRandomLinesAndArcsAreAsLongAsTheirPieces) {
  constexpr unsigned kSeed = 20261217;
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
  const auto pick = [&](const auto &list) { return list[random() % list.size()]; };
  const double pi = std::numbers::pi;
  const auto around = [](TPointF c, double r, double angle) {
    return TPointF{static_cast<float>(c.X + r * std::cos(angle)), static_cast<float>(c.Y + r * std::sin(angle))};
  };
  TStepsFound found;
  for (int drawing = 0; drawing < 400; ++drawing) {
    document.clear();
    std::vector<TPointF> ends{{50.0f, 50.0f}};
    // Where a point beside each shape may be taken: a line's ends, or an arc's centre,
    // radius, start angle and sweep (radians).
    struct TPlace {
      bool IsArc;
      TPointF A, B;
      double R, From, Sweep;
    };
    std::vector<TPlace> places;
    const int pieces = 4 + static_cast<int>(random() % 9);
    for (int k = 0; k < pieces; ++k) {
      const TPointF p = pick(ends);
      const bool backwards = unit(random) < 0.5;
      const double what = unit(random);
      if (what < 0.4) {
        const TPointF q = around(p, uniform(1.0, 20.0), uniform(0.0, 2.0 * pi));
        backwards ? line(q, p) : line(p, q);
        ends.push_back(q);
        places.push_back({false, p, q, 0, 0, 0});
      } else if (what < 0.5) {
        const TPointF q = pick(ends);
        const float d = calcDistance(p, q);
        if (d < 1.0f || d > 20.0f) continue;
        backwards ? line(q, p) : line(p, q);
        places.push_back({false, p, q, 0, 0, 0});
      } else {
        const bool full = what > 0.85;
        const double sweep = (full ? 2.0 * pi : uniform(20.0, 340.0) * pi / 180.0) * (unit(random) < 0.5 ? 1.0 : -1.0);
        const double r = uniform(1.0, 20.0) / std::fabs(sweep), a = uniform(0.0, 2.0 * pi);
        const TPointF c = around(p, r, a + pi);
        const TPointF q = full ? p : around(c, r, a + sweep);
        const float degrees = full ? std::copysign(360.0f, static_cast<float>(sweep)) : static_cast<float>(sweep * 180.0 / pi);
        const auto radius = static_cast<float>(r);
        newShape([&](TQN_Path &s) {
          backwards ? s.drawArcPath(c, {radius, radius}, q, p, -degrees) : s.drawArcPath(c, {radius, radius}, p, q, degrees);
        });
        if (!full) ends.push_back(q);
        places.push_back({true, c, {}, r, a, sweep});
      }
    }
    // The outlines run between the ends as drawn (a long arc's within a hundredth or two).
    for (const TQN_Path *s : doc)
      ASSERT_TRUE(pointNear(s->Data().Points().front().Point, s->StartPt(), 0.05) &&
                  pointNear(s->Data().LastPoint(), s->EndPt(), 0.05))
          << "drawing " << drawing;
    document.computeRecordsOfAppendedShapes(0);
    std::vector<TPointF> records;
    for (const TIntersection *record : intersections) records.push_back(record->FPoint);
    // A point on a shape or up to 0.09 beside it.
    const auto besideAShape = [&] {
      const TPlace &s = pick(places);
      const double t = uniform(0.0, 1.0), off = uniform(-0.09, 0.09);
      if (s.IsArc) return around(s.A, s.R + off, s.From + t * s.Sweep);
      const double dx = double(s.B.X) - s.A.X, dy = double(s.B.Y) - s.A.Y, len = std::hypot(dx, dy);
      return TPointF{static_cast<float>(s.A.X + t * dx - off * dy / len), static_cast<float>(s.A.Y + t * dy + off * dx / len)};
    };
    for (int query = 0; query < 6; ++query) {
      const double from = unit(random);
      const TPointF start = from < 0.4 || records.empty() ? (from < 0.2 ? pick(ends) : besideAShape()) : pick(records);
      const TPointF goal = unit(random) < 0.5 || records.empty() ? pick(ends) : pick(records);
      TVertexNetwork net(doc, intersections);
      if (!net.dpConnect(start, goal)) continue;
      ++found.Searches;
      std::ostringstream name;
      name << "drawing " << drawing << " from (" << start.X << ", " << start.Y << ")";
      checkSteps(net, name.str(), found);
    }
  }
  EXPECT_GT(found.Searches, 1500);
  EXPECT_GT(found.Steps, 50000);
  for (std::size_t i = 0; i < found.Faults.size() && i < 10; ++i) ADD_FAILURE() << found.Faults[i];
  EXPECT_EQ(found.Faults.size(), 0u) << "of " << found.Routes << " routes";
}

// Drawings the random ones above found at fault before, each searched from the point
// named to the goal named, drawn as listed and with every shape drawn the other way: a
// full circle from a join whose step was drawn as nothing while counted 8.67 mm; a step
// along an arc counted 7.82 mm and drawn as nothing, among two lines and four arcs; a way
// back whose pieces lay 1.26 mm apart, among three lines and four arcs; a full circle
// crossed for 0.00001 mm where its piece was 13.5 mm long.
TEST_F(RouteNetworkTest, StepsOverDrawingsOfLinesAndArcsFoundAtFaultAreAsLongAsTheirPieces) {
  struct Shape {
    bool arc;
    TPointF centre;
    float radius;
    TPointF from, to;
    float sweep;
  };
  struct Case {
    const char *name;
    TPointF start, goal;
    std::vector<Shape> shapes;
  };
  const Case cases[] = {
      {"a full circle whose step was drawn as nothing",
       {50.367733f, 50.7544289f},
       {42.0220833f, 59.8073387f},
       {{true, {46.9179153f, 52.3269539f}, 3.8618598f, {46.8119087f, 56.1873589f}, {50.0f, 50.0f}, -128.625549f},
        {false, {}, 0.0f, {37.7756233f, 45.3336487f}, {46.8119087f, 56.1873589f}, 0.0f},
        {false, {}, 0.0f, {37.7756233f, 45.3336487f}, {47.0503426f, 29.0284634f}, 0.0f},
        {false, {}, 0.0f, {46.8119087f, 56.1873589f}, {50.0f, 50.0f}, 0.0f},
        {true, {47.7980118f, 48.6026192f}, 2.60795403f, {50.0f, 50.0f}, {50.0f, 50.0f}, 360.0f},
        {true, {48.1630592f, 62.9539986f}, 6.90021992f, {42.0220833f, 59.8073387f}, {46.8119087f, 56.1873589f}, 51.577034f},
        {true, {47.0472908f, 20.226675f}, 8.80178928f, {38.2456055f, 20.1840839f}, {47.0503426f, 29.0284634f}, -90.2971039f}}},
      {"a step along an arc counted apart from its piece",
       {66.6894379f, 40.287693f},
       {68.313591f, 40.1893158f},
       {{true, {59.6098595f, 54.3909149f}, 10.5654869f, {63.5924454f, 44.6047745f}, {50.0f, 50.0f}, -87.5879517f},
        {true, {61.8781395f, 44.1644135f}, 1.76996112f, {62.4639359f, 42.4942017f}, {63.5924454f, 44.6047745f}, -274.921051f},
        {false, {}, 0.0f, {81.1454239f, 42.8297691f}, {62.4639359f, 42.4942017f}, 0.0f},
        {false, {}, 0.0f, {63.5924454f, 44.6047745f}, {64.9475708f, 32.0891991f}, 0.0f},
        {true, {64.6553345f, 41.0095215f}, 3.74907446f, {68.313591f, 40.1893158f}, {63.5924454f, 44.6047745f}, -240.893341f},
        {true, {67.6673355f, 41.5655899f}, 1.52045262f, {68.313591f, 40.1893158f}, {69.1877594f, 41.5754967f}, -294.779938f}}},
      {"a way back whose pieces lay apart",
       {61.2641716f, 45.0471382f},
       {50.0f, 50.0f},
       {{true, {47.9581032f, 51.6656227f}, 2.63507891f, {45.9933128f, 49.9097061f}, {50.0f, 50.0f}, 99.0082092f},
        {false, {}, 0.0f, {50.0f, 50.0f}, {66.4525223f, 47.529644f}, 0.0f},
        {false, {}, 0.0f, {61.0955658f, 43.7969742f}, {66.4525223f, 47.529644f}, 0.0f},
        {false, {}, 0.0f, {61.0955658f, 43.7969742f}, {60.635952f, 40.7000809f}, 0.0f},
        {true, {61.5980148f, 42.7799683f}, 2.29161668f, {61.2641716f, 45.0471382f}, {60.635952f, 40.7000809f}, -213.199829f},
        {true, {60.5836983f, 44.4777374f}, 0.887276351f, {61.2641716f, 45.0471382f}, {60.7708588f, 45.3450508f}, -322.09906f},
        {true, {60.0547523f, 38.8986702f}, 6.26628637f, {62.7649612f, 33.2487907f}, {61.2641716f, 45.0471382f}, 143.245117f}}},
      {"a full circle crossed for next to nothing",
       {50.4385872f, 39.660347f},
       {51.2008858f, 22.7927437f},
       {{true, {47.8885193f, 52.9827232f}, 3.6544466f, {51.4033966f, 53.983036f}, {50.0f, 50.0f}, -70.591217f},
        {false, {}, 0.0f, {50.0f, 50.0f}, {49.6693954f, 39.8576126f}, 0.0f},
        {true, {50.4906387f, 41.9282684f}, 2.22756886f, {49.6693954f, 39.8576126f}, {49.6693954f, 39.8576126f}, 360.0f},
        {true, {49.4975433f, 37.5892296f}, 2.2748816f, {49.6693954f, 39.8576126f}, {50.4385872f, 39.660347f}, 339.897003f},
        {false, {}, 0.0f, {51.2008858f, 22.7927437f}, {50.4385872f, 39.660347f}, 0.0f},
        {false, {}, 0.0f, {50.4385872f, 39.660347f}, {37.4614639f, 27.2672558f}, 0.0f},
        {false, {}, 0.0f, {44.6243477f, 17.2510548f}, {51.2008858f, 22.7927437f}, 0.0f}}},
  };
  for (const Case &c : cases)
    for (const bool backwards : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (backwards ? ", drawn the other way" : ""));
      document.clear();
      for (const Shape &s : c.shapes) {
        if (!s.arc) {
          backwards ? line(s.to, s.from) : line(s.from, s.to);
          continue;
        }
        newShape([&](TQN_Path &p) {
          const TPointF radius{s.radius, s.radius};
          backwards ? p.drawArcPath(s.centre, radius, s.to, s.from, -s.sweep) : p.drawArcPath(s.centre, radius, s.from, s.to, s.sweep);
        });
      }
      document.computeRecordsOfAppendedShapes(0);
      TVertexNetwork net(doc, intersections);
      ASSERT_TRUE(net.dpConnect(c.start, c.goal));
      ASSERT_NE(net.EndVertex()->FMinDistJoint, nullptr);
      TStepsFound found;
      checkSteps(net, c.name, found);
      EXPECT_GT(found.Routes, 5);
      for (const std::string &fault : found.Faults) ADD_FAILURE() << fault;
    }
}

// A run of lines shorter than the closeness between two long ones on one straight line:
// 25 lines of 0.04 over 1 mm between two of 4 mm, and 80 lines over an eighth of an inch
// between two of five eighths. The route from one far end to the other, both ways, with
// the lines drawn either way, is as long as the lines (added up here) and its pieces add up
// to that too: each point of the run is an end of two lines, and a vertex may not hold
// all of them.
TEST_F(RouteNetworkTest, ARunOfLinesShorterThanTheClosenessCountsItsWholeLength) {
  struct Case {
    const char *name;
    float y, start, runFrom, runTo, end;
    int lines;
  };
  const float inch = 25.4f;
  const Case cases[] = {
      {"millimetres", 0.0f, 0.0f, 4.0f, 5.0f, 9.0f, 25},
      {"eighths of an inch", 7.0f * inch / 8.0f, 3.0f * inch / 8.0f, inch, 9.0f * inch / 8.0f, 14.0f * inch / 8.0f, 80},
  };
  for (const Case &c : cases)
    for (const bool backwards : {false, true})
      for (const bool fromTheEnd : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << (backwards ? ", lines drawn backwards" : "")
                                        << (fromTheEnd ? ", from the far end" : ""));
        document.clear();
        std::vector<TPointF> at{{c.start, c.y}};
        for (int i = 0; i <= c.lines; ++i)
          at.push_back({c.runFrom + (c.runTo - c.runFrom) * static_cast<float>(i) / static_cast<float>(c.lines), c.y});
        at.push_back({c.end, c.y});
        double total = 0.0;
        for (std::size_t i = 0; i + 1 < at.size(); ++i) {
          backwards ? line(at[i + 1], at[i]) : line(at[i], at[i + 1]);
          total += calcDistance(at[i], at[i + 1]);
        }
        const TPointF from = fromTheEnd ? at.back() : at.front(), to = fromTheEnd ? at.front() : at.back();
        TVertexNetwork net(doc, intersections);
        ASSERT_TRUE(net.dpConnect(from, to));
        ASSERT_NE(net.EndVertex()->FMinDistJoint, nullptr);
        EXPECT_NEAR(net.EndVertex()->FMinDist, total, 0.01);
        double drawn = 0.0;
        for (const TRouteVertex *v = net.EndVertex(); v != nullptr && v->FMinDistJoint != nullptr; v = v->FMinDistFromVertex)
          drawn += drawnLength(v->FMinDistJoint->getActualPath()->Data());
        EXPECT_NEAR(drawn, total, 0.01);
      }
}

}  // namespace
}  // namespace quillon
