/*
 * Finds the shape a hole lies on and turns the hole's place along it into one number for sorting.
 * searchHost works in two passes because the band in which votes count hangs on the nearest
 * distance, known only once every shape has been measured. The winner's nearest point then goes
 * through holeParamOnHost, which picks the measure for its kind. Both public searches share this
 * code and differ only in the list they pass.
 */
#include "stitching/hole_host.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "edit/drawing_check.h"
#include "edit/trim.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"

namespace quillon {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

float paramOnLine(const TQN_Path &line, TPointF p) {
  const double dx = double(line.EndPt().X) - line.StartPt().X, dy = double(line.EndPt().Y) - line.StartPt().Y;
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return 0.0f;
  // Projection on the line's direction, not clamped: on a line from (0, 0) to (10, 0) the point
  // (12, 1) gives 12, so holes just past an end still sort in order.
  return float(((double(p.X) - line.StartPt().X) * dx + (double(p.Y) - line.StartPt().Y) * dy) / length);
}

float paramOnArc(const TQN_Path &arc, TPointF p) {
  const TPointF c = arc.Center();
  const double atPoint = std::atan2(double(p.Y) - c.Y, double(p.X) - c.X);
  const double atStart = std::atan2(double(arc.StartPt().Y) - c.Y, double(arc.StartPt().X) - c.X);
  double e = atPoint - atStart;
  // A negative sweep counts the other way: a point a quarter turn ahead of the start gives pi / 2
  // for a positive sweep, but -pi / 2 and then 3 pi / 2 for a negative one.
  if (arc.SweepAngle() < 0.0f) e = -e;
  while (e < 0.0) e += kTwoPi;
  while (e >= kTwoPi) e -= kTwoPi;
  // A hair below a full turn would round up to 2 pi as a float: that is the start again.
  const float result = float(e);
  return result >= float(kTwoPi) ? 0.0f : result;
}

float paramOnBezier(const TQN_Path &bezier, TPointF p) {
  const std::vector<TPathPoint> &points = bezier.Data().Points();
  if (points.size() < 2) return 0.0f;
  double before = 0.0;  // outline length up to the current piece
  double best = std::numeric_limits<float>::max();
  double result = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const TPointF a = points[i].Point, b = points[i + 1].Point;
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0)) continue;
    // Dividing by the squared length makes v a fraction of the piece. With pieces of 3 and 4 and a
    // foot a quarter along the second, the result is 3 + 0.25 * 4 = 4.
    double v = ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / (length * length);
    v = std::clamp(v, 0.0, 1.0);
    const double distance = std::hypot(a.X + v * dx - p.X, a.Y + v * dy - p.Y);
    // Strictly nearer, so the first of equally near pieces keeps the foot.
    if (distance < best) {
      best = distance;
      result = before + v * length;
    }
    before += length;
  }
  return float(result);
}

bool insideWidened(const TRectF &box, TPointF p, float margin) {
  return p.X >= box.Left - margin && p.X <= box.Right + margin && p.Y >= box.Top - margin &&
         p.Y <= box.Bottom + margin;
}

struct THostCandidate {
  TQN_Path *Shape;
  float Distance;
  TPointF Nearest;
};

}  // namespace

float holeParamOnHost(const TQN_Path *host, TPointF point) {
  if (!host) return 0.0f;
  if (host->isKind(TShapeKind::Line)) return paramOnLine(*host, point);
  if (host->isKind(TShapeKind::Arc)) return paramOnArc(*host, point);
  if (host->isKind(TShapeKind::Bezier)) return paramOnBezier(*host, point);
  return 0.0f;
}

namespace {

// The host search of findHoleHost over the shapes of `shapes` (document shapes in document
// order).
template <class Shapes>
TQN_Path *searchHost(const TShapeList &doc, const Shapes &shapes, const TQN_Path &hole, float &param,
                     const THostVotes *votes) {
  // Set before any return, so a hole without host leaves 0 and not the caller's old value.
  param = 0.0f;
  const TPointF c = hole.Center();
  float nearest = kHoleHostReach;
  // One list for every search of this thread: a reordering searches twice per hole.
  thread_local std::vector<THostCandidate> candidates;
  // The list outlives the call and still holds the shapes of the previous search.
  candidates.clear();
  for (TQN_Path *s : shapes) {
    if (!isLineArcOrBezier(s) || !isLintCandidate(doc, s)) continue;
    // A shape with any point within reach of the centre passes this test, so it drops no possible
    // host before the nearest point is computed.
    if (!insideWidened(s->getBoundary(false), c, kHoleHostReach)) continue;
    const TPointF q = nearestPointOnShape(*s, c);
    if (s->isKind(TShapeKind::Arc) && !IsPointOnArc(q, *s)) continue;
    const float d = calcDistance(q, c);
    // Exactly 0.6 is already out of reach, and the negated form rejects a NaN distance as well.
    if (!(d < kHoleHostReach)) continue;
    candidates.push_back({s, d, q});
    nearest = std::min(nearest, d);
  }
  if (candidates.empty()) return nullptr;

  TQN_Path *host = nullptr;
  // Below any real count, so the first candidate in the band is accepted even with no votes.
  int bestVotes = -1;
  float bestDistance = nearest;
  for (const THostCandidate &cand : candidates) {
    // With distances 0.20, 0.28 and 0.35 the limit is 0.30: the third is out whatever its votes,
    // and the second beats the first if more holes chose it.
    if (cand.Distance > nearest + kHoleHostVoteBand) continue;
    int count = 0;
    if (votes) {
      const auto it = votes->find(cand.Shape);
      if (it != votes->end()) count = it->second;
    }
    // Without votes each count is 0 and distance alone decides; the strict comparison leaves a tie
    // to the earlier shape.
    if (count > bestVotes || (count == bestVotes && cand.Distance < bestDistance)) {
      bestVotes = count;
      bestDistance = cand.Distance;
      host = cand.Shape;
      param = holeParamOnHost(cand.Shape, cand.Nearest);
    }
  }
  return host;
}

}  // namespace

TQN_Path *findHoleHost(const TShapeList &doc, const TQN_Path &hole, float &param, const THostVotes *votes) {
  // `doc` is passed twice: as the document the candidates are checked against and as the list to
  // search.
  return searchHost(doc, doc, hole, param, votes);
}

TQN_Path *findHoleHostAmong(const TShapeList &doc, const std::vector<TQN_Path *> &shapes, const TQN_Path &hole,
                            float &param, const THostVotes *votes) {
  return searchHost(doc, shapes, hole, param, votes);
}

}  // namespace quillon
