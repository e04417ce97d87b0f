/*
 * Lays holes along an ordered chain in two steps: one pass marks the corners and the arcs that
 * take a single hole, then one walk over the chain fills the runs between them. A run is measured
 * together with the near halves of the single-hole arcs beside it, so its spacing counts from arc
 * middle to arc middle. placeHolesOnIntervals never places the end of what it is given; the next
 * run or arc, or on an open chain the closing step, supplies that hole. Holes must be placed in
 * chain order, because each new one is linked after the hole made before it, and closeChainLinks
 * has to come last.
 */
#include "stitching/corner_distribution.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/number_text.h"
#include "stitching/chain_distribution.h"
#include "stitching/hole_placement.h"

namespace quillon {

namespace {

constexpr double kTiny = 1e-9;
constexpr double kDegToRad = std::numbers::pi / 180.0;

// (0, 0) stands for "no direction"; callers test for it with isZero before they rely on the
// result.
TPointF unitOrZero(double x, double y) {
  const double len = std::hypot(x, y);
  if (len <= kTiny) return {0.0f, 0.0f};
  return {float(x / len), float(y / len)};
}

TPointF unitFrom(TPointF a, TPointF b) { return unitOrZero(double(b.X) - a.X, double(b.Y) - a.Y); }

// The tangent of an ARC at the angle (degrees), in the sense of its sweep.
TPointF arcTangent(const TQN_Path &arc, double degrees) {
  const double a = degrees * kDegToRad;
  // At 0 degrees a positive sweep gives (0, 1) and a negative one (0, -1).
  return arc.SweepAngle() >= 0.0f ? unitOrZero(-std::sin(a), std::cos(a)) : unitOrZero(std::sin(a), -std::cos(a));
}

double totalLength(const std::vector<TPathInterval> &segments) {
  double total = 0.0;
  for (const TPathInterval &s : segments) total += std::hypot(double(s.Ed.X) - s.St.X, double(s.Ed.Y) - s.St.Y);
  return total;
}

// Holes at the fractions i / n (i from `firstIndex`) of the segments' length; the end
// itself is never placed. The first hole takes `startDirection` when asked.
void placeHolesOnIntervals(TChainDistribution &run, const std::vector<TPathInterval> &segments, int n,
                           float spacing, TPointF startDirection, bool useStartDirection, int firstIndex) {
  const double total = totalLength(segments);
  if (total < kTiny) return;
  // With a total of 10 and n = 4 the holes fall at 0, 2.5, 5 and 7.5; firstIndex 1 leaves out the
  // one at 0. Each place is computed from i, not by adding up steps, so rounding does not build up
  // along the run.
  for (int i = firstIndex; i < n; ++i) {
    TPointF position, direction;
    pointAtLength(segments, total * i / n, position, direction);
    if (i == 0 && useStartDirection) direction = startDirection;
    placeChainHole(run, position, direction, spacing);
  }
}

void append(std::vector<TPathInterval> &to, const std::vector<TPathInterval> &from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

TPointF startTangent(const TQN_Path &shape) {
  if (shape.isKind(TShapeKind::Line)) return unitFrom(shape.StartPt(), shape.EndPt());
  if (shape.isKind(TShapeKind::Bezier)) {
    // A control point lying on the start yields (0, 0), and the next one is tried.
    for (const TPointF toward : {shape.BezierCp1(), shape.BezierCp2(), shape.EndPt()}) {
      const TPointF t = unitFrom(shape.StartPt(), toward);
      if (!t.isZero()) return t;
    }
    return {0.0f, 0.0f};
  }
  if (shape.isKind(TShapeKind::Arc)) return arcTangent(shape, shape.StartAngle());
  return {0.0f, 0.0f};
}

TPointF endTangent(const TQN_Path &shape) {
  if (shape.isKind(TShapeKind::Line)) return unitFrom(shape.StartPt(), shape.EndPt());
  if (shape.isKind(TShapeKind::Bezier)) {
    for (const TPointF from : {shape.BezierCp2(), shape.BezierCp1(), shape.StartPt()}) {
      const TPointF t = unitFrom(from, shape.EndPt());
      if (!t.isZero()) return t;
    }
    return {0.0f, 0.0f};
  }
  if (shape.isKind(TShapeKind::Arc)) return arcTangent(shape, double(shape.StartAngle()) + shape.SweepAngle());
  return {0.0f, 0.0f};
}

float junctionAngle(const TQN_Path &a, const TQN_Path &b) {
  const TPointF e = endTangent(a), s = startTangent(b);
  if (e.isZero() || s.isZero()) return 180.0f;
  // The sign turns the arriving direction round: (1, 0) followed by (1, 0) gives -1 and so 180
  // degrees. Rounding can push the product just past 1, where acos returns NaN, and a NaN angle
  // would never count as below the threshold; hence the clamp.
  const double c = std::clamp(-(double(e.X) * s.X + double(e.Y) * s.Y), -1.0, 1.0);
  return float(std::acos(c) / kDegToRad);
}

std::vector<TPathInterval> halfOutlineIntervals(const TQN_Path &shape, bool second) {
  const std::vector<TPathInterval> segments = outlineIntervals(shape);
  const double half = totalLength(segments) / 2.0;
  // An empty list has length 0 and leaves here, before size() - 1 and back() are evaluated on it.
  if (half * 2.0 < kTiny) return {};
  // The split: the first segment that reaches half the length, else the end of the last.
  std::size_t at = segments.size() - 1;
  TPointF split = segments.back().Ed;
  double walked = 0.0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const TPathInterval &s = segments[i];
    const double len = std::hypot(double(s.Ed.X) - s.St.X, double(s.Ed.Y) - s.St.Y);
    // With segments of 3, 5 and 2 the half is 5, so the split lies (5 - 3) / 5 = 0.4 along the
    // second. The tolerance keeps a split that falls on a joint in the earlier segment despite
    // rounding.
    if (walked + len >= half - kTiny) {
      const double f = len <= kTiny ? 0.0 : std::clamp((half - walked) / len, 0.0, 1.0);
      at = i;
      split = {float(s.St.X + f * (double(s.Ed.X) - s.St.X)), float(s.St.Y + f * (double(s.Ed.Y) - s.St.Y))};
      break;
    }
    walked += len;
  }
  std::vector<TPathInterval> piece;
  const auto longEnough = [](TPointF a, TPointF b) { return std::hypot(double(b.X) - a.X, double(b.Y) - a.Y) > kTiny; };
  if (second) {
    // A split at the segment's very end leaves no remainder, so no zero-length piece is added.
    // Both halves use the same split point and therefore meet exactly.
    if (longEnough(split, segments[at].Ed)) piece.push_back({split, segments[at].Ed});
    piece.insert(piece.end(), segments.begin() + std::ptrdiff_t(at) + 1, segments.end());
  } else {
    piece.assign(segments.begin(), segments.begin() + std::ptrdiff_t(at));
    if (longEnough(segments[at].St, split)) piece.push_back({segments[at].St, split});
  }
  return piece;
}

void distributeHolesSmartCorner(THolePlacer &placer, const std::vector<TQN_Path *> &chain, bool closed, float pitch,
                                float threshold, THoleTally &tally) {
  tally = THoleTally();
  const std::size_t n = chain.size();
  if (n == 0 || !placer.Ready()) return;
  TChainDistribution run(placer, pitch, chain, closed);

  // Single-hole arcs and corners.
  std::vector<bool> single(n, false), corner(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const TQN_Path &s = *chain[i];
    const float length = shapeOutlineLength(s);
    // At pitch 3 an arc of 7 counts 2 intervals and is single; an arc of 9 counts 3, which becomes
    // 4 (2.25 is nearer to 3 than 4.5), and is treated as an ordinary shape.
    if (s.isKind(TShapeKind::Arc) && length > kTiny)
      single[i] = intervalCount(length, pitch, true) == 2 && (closed || (i != 0 && i != n - 1));
    // corner[i] belongs to the junction at the start of shape i. For shape 0 that is the junction
    // with the last shape of a closed chain; on an open chain nothing comes before it, so it
    // always counts as a corner.
    if (i > 0)
      corner[i] = junctionAngle(*chain[i - 1], s) < threshold;
    else
      corner[i] = !closed || junctionAngle(*chain[n - 1], s) < threshold;
  }

  // Starting a closed chain at a corner keeps a smooth run from being cut in two where the list
  // happens to begin. Without any corner the walk starts at shape 0.
  std::size_t start = 0;
  if (closed) {
    const auto first = std::find(corner.begin(), corner.end(), true);
    if (first != corner.end()) start = std::size_t(first - corner.begin());
  }
  const TQN_Path *previous = nullptr;
  const TQN_Path *pendingArc = nullptr;
  // The arc before the start is walked last, but the first run must already be measured from its
  // middle.
  if (closed && single[(start + n - 1) % n]) pendingArc = chain[(start + n - 1) % n];

  std::vector<TPathInterval> runSegments;
  // `processed` counts the shapes taken and ends the walk; `cursor` may run past n and is reduced
  // modulo n at each use.
  std::size_t processed = 0, cursor = start;
  while (processed < n) {
    const std::size_t at = cursor % n;
    if (single[at]) {
      const TQN_Path &arc = *chain[at];
      // Two intervals from index 1 leave just the hole at half the arc's length.
      placeHolesOnIntervals(run, outlineIntervals(arc), 2, shapeOutlineLength(arc) / 2.0f, {}, false, 1);
      pendingArc = &arc;
      previous = &arc;
      ++processed;
      ++cursor;
      continue;
    }
    // A run: shapes up to the next corner or single-hole arc.
    runSegments.clear();
    const TQN_Path *runFirst = chain[at];
    // The first shape is taken untested, since its own corner flag is what ended the run before.
    // The count stops a closed chain without corners after one round.
    do {
      append(runSegments, outlineIntervals(*chain[cursor % n]));
      ++processed;
      ++cursor;
    } while (processed < n && !corner[cursor % n] && !single[cursor % n]);
    const TQN_Path *runLast = chain[(cursor + n - 1) % n];
    const double runLength = totalLength(runSegments);
    if (runLength < kTiny) {
      previous = runLast;
      pendingArc = nullptr;
      continue;
    }

    const std::size_t after = cursor % n;
    // The arc that ends the run is either still ahead or, once a closed chain has been walked
    // round, the one the walk began with.
    const bool closingArc = single[after] && (processed < n || (closed && after == start));
    std::vector<TPathInterval> work;
    // Example at pitch 2.5: a run of 8 between two single arcs of length 4 gives 2 + 8 + 2 = 12,
    // and 12 / 2.5 = 4.8 becomes 5 intervals of 2.4.
    if (pendingArc) work = halfOutlineIntervals(*pendingArc, true);
    append(work, runSegments);
    if (closingArc) append(work, halfOutlineIntervals(*chain[after], false));
    double w = totalLength(work);
    if (w < kTiny) w = runLength;
    // A run shorter than half the pitch would round to 0 intervals; the minimum of 1 keeps its
    // opening hole and the division by k valid.
    const int k = std::max(1, int(roundHalfEven(w / pitch)));

    int firstIndex = 0;
    TPointF startDirection;
    bool useStartDirection = false;
    if (pendingArc) {
      firstIndex = 1;  // the arc's middle hole opens the run
    } else {
      // The first run of a closed chain starts at a junction too: with the chain's last shape.
      const TQN_Path *before = previous ? previous : (closed && n > 1 ? chain[(start + n - 1) % n] : nullptr);
      // `before` stays null for the first run of an open chain and for a closed chain of one
      // shape, which have no other shape to form a bisector with.
      if (before) {
        startDirection = bisectorDirection(endTangent(*before), startTangent(*runFirst));
        useStartDirection = true;
      } else if ((runFirst->isKind(TShapeKind::Arc) || runFirst->isKind(TShapeKind::Bezier)) &&
                 !startTangent(*runFirst).isZero()) {
        // An open chain starting on a curve: its tangent, not the chord of its first piece.
        startDirection = startTangent(*runFirst);
        useStartDirection = true;
      }
    }
    placeHolesOnIntervals(run, work, k, float(w / k), startDirection, useStartDirection, firstIndex);
    previous = runLast;
    pendingArc = nullptr;
  }

  // The last shape of an open chain is never a single-hole arc, so runSegments still holds the run
  // that reaches the chain's end.
  if (!closed) {
    // The end hole, along the last segment of the last run.
    const TPathInterval last = runSegments.empty() ? TPathInterval{chain.back()->EndPt(), chain.back()->EndPt()}
                                                   : runSegments.back();
    const double dx = double(last.Ed.X) - last.St.X, dy = double(last.Ed.Y) - last.St.Y;
    const double len = std::hypot(dx, dy);
    const TPointF direction = len < kTiny ? TPointF(1.0f, 0.0f) : TPointF(float(dx / len), float(dy / len));
    // The whole pitch is passed here, not the last run's spacing. If that run is 1 long at pitch
    // 3, its opening hole lies within 1.5 of the end and is taken, so no second hole is made.
    placeChainHole(run, last.Ed, direction, pitch);
  }
  closeChainLinks(run, closed);
  // Copied only now, after the last placement; until then the caller's tally is the empty one set
  // at the top.
  tally = run.Tally;
}

}  // namespace quillon
