#include "tools/offset_side.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "model/bezier.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "platform/clip.h"
#include "stitching/chain_distribution.h"
#include "tools/offset_elements.h"
#include "tools/offset_measure.h"
#include "tools/offset_raw_copy.h"

namespace quillon::offset_side {

using namespace offset_measure;
using offset_elements::cross;
using offset_elements::dist;
using offset_raw::toleranceFor;

namespace {

std::vector<TPointF> chainOutlinePolygon(const std::vector<const TQN_Path *> &pieces) {
  std::vector<TPointF> polygon;
  for (const TQN_Path *piece : pieces) {
    for (const TRectF &seg : piece->getIntervals(false)) {
      const TPointF st(seg.Left, seg.Top), ed(seg.Right, seg.Bottom);
      if (polygon.empty() || calcDistance(polygon.back(), st) > 1e-6f) polygon.push_back(st);
      polygon.push_back(ed);
    }
  }
  return polygon;
}

}  // namespace

TPieceSide pieceSide(const TQN_Path &piece, TPointF p) {
  TPieceSide out;
  if (piece.isKind(TShapeKind::Arc)) {
    const TPointF c = piece.Center();
    const double r = piece.Width(), fromCentre = std::hypot(double(p.X) - c.X, double(p.Y) - c.Y);
    const float sweep = piece.SweepAngle();
    // The angle from the start to the point, counted in the sweep's direction.
    double along = (std::atan2(double(p.Y) - c.Y, double(p.X) - c.X) -
                    std::atan2(double(piece.StartPt().Y) - c.Y, double(piece.StartPt().X) - c.X)) *
                   kRadToDeg;
    if (sweep < 0.0f) along = -along;
    along = std::fmod(along, 360.0);
    if (along < 0.0) along += 360.0;
    out.Distance = along <= std::fabs(sweep)
                       ? float(std::fabs(fromCentre - r))
                       : std::min(calcDistance(p, piece.StartPt()), calcDistance(p, piece.EndPt()));
    out.FootInside = along > 0.0 && along < std::fabs(sweep);
    const bool outside = fromCentre > r;
    out.Side = outside == (sweep >= 0.0f) ? 1.0f : -1.0f;
    return out;
  }
  TPointF foot, direction;
  if (piece.isKind(TShapeKind::Bezier)) {
    const double t = nearestCubicTime(cubicOf(piece), wide(p));
    out.FootInside = t > 1e-6 && t < 1.0 - 1e-6;
    foot = narrow(piecePointAt(piece, t));
    direction = BezierDerivative(cubicOf(piece), float(t));
    if (std::hypot(double(direction.X), double(direction.Y)) < 1e-9) direction = piece.EndPt() - piece.StartPt();
  } else {
    const TPointF a = piece.StartPt(), dv = piece.EndPt() - a;
    const double len2 = double(dv.X) * dv.X + double(dv.Y) * dv.Y;
    const double along = double(p.X - a.X) * dv.X + double(p.Y - a.Y) * dv.Y;
    const double f = len2 > 0.0 ? std::clamp(along / len2, 0.0, 1.0) : 0.0;
    out.FootInside = f > 0.0 && f < 1.0;
    foot = TPointF(float(a.X + dv.X * f), float(a.Y + dv.Y * f));
    direction = dv;
  }
  out.Distance = calcDistance(p, foot);
  // The left normal (d.y, -d.x), as the copies of lines and curves take it.
  const TPointF rel = p - foot;
  out.Side = double(rel.X) * direction.Y - double(rel.Y) * direction.X > 0.0 ? 1.0f : -1.0f;
  return out;
}

float chooseSide(const std::vector<const TQN_Path *> &pieces, TPointF dir, bool closed, bool *pointerInside) {
  if (pointerInside) *pointerInside = false;
  if (closed && pieces.size() >= 2) {
    const std::vector<TPointF> polygon = chainOutlinePolygon(pieces);
    if (polygon.size() <= 2) return 1.0f;
    const bool inside = clip::PointInPolygon(dir, polygon);
    if (pointerInside) *pointerInside = inside;
    // A copy at a positive distance goes to the left of each piece as seen on the screen:
    // into the outline where it runs counter-clockwise there (a negative shoelace sum with
    // y down). The outline's own turn tells it for any distance, where a test copy of a
    // piece larger than the outline would land beyond its far side.
    double twiceArea = 0.0;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
      twiceArea += double(polygon[j].X) * polygon[i].Y - double(polygon[i].X) * polygon[j].Y;
    if (twiceArea == 0.0) return 1.0f;
    const bool leftIsInside = twiceArea < 0.0;
    return leftIsInside == inside ? 1.0f : -1.0f;
  }
  std::optional<TPieceSide> nearest;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const TQN_Path *piece = pieces[i];
    if (!piece->isKind(TShapeKind::Line) && !piece->isKind(TShapeKind::Arc) && !piece->isKind(TShapeKind::Bezier))
      continue;
    const TPieceSide side = pieceSide(*piece, dir);
    if (!nearest || side.Distance < nearest->Distance) {
      nearest = side;
      at = i;
    }
  }
  if (!nearest) return 1.0f;
  // Nearest to a corner between two pieces (beyond a tooth's tip, say), the side of the one
  // piece's line says nothing: the point lies on a side of the chain where it lies on that
  // side of both pieces' lines through the corner, else on the side away from the turn.
  if (!nearest->FootInside) {
    const TQN_Path &piece = *pieces[at];
    const bool atEnd = calcDistance(dir, piece.EndPt()) <= calcDistance(dir, piece.StartPt());
    const std::size_t other = atEnd ? at + 1 : at - 1;
    if (atEnd ? other < pieces.size() : at > 0) {
      const TQN_Path &into = atEnd ? piece : *pieces[other], &outOf = atEnd ? *pieces[other] : piece;
      const TPointF corner = into.EndPt(), t1 = endTangent(into), t2 = startTangent(outOf), rel = dir - corner;
      const auto sideOf = [](TPointF t, TPointF v) { return double(v.X) * t.Y - double(v.Y) * t.X > 0.0 ? 1.0f : -1.0f; };
      if (calcDistance(corner, outOf.StartPt()) < 1e-3f && std::fabs(cross2(t1, t2)) > 1e-6) {
        const float s1 = sideOf(t1, rel), s2 = sideOf(t2, rel);
        return s1 == s2 ? s1 : -sideOf(t1, t2);
      }
    }
  }
  return nearest->Side;
}


std::vector<const TQN_Path *> orientPieces(const std::vector<TQN_Path *> &pieces, bool closed,
                                           std::vector<std::unique_ptr<TQN_Path>> &turned) {
  const std::size_t n = pieces.size();
  std::vector<std::unique_ptr<TQN_Path>> copies(n);
  std::vector<std::array<const TQN_Path *, 2>> way(n);
  for (std::size_t i = 0; i < n; ++i) {
    copies[i] = reversedShapeCopy(*pieces[i]);
    way[i] = {pieces[i], copies[i] ? copies[i].get() : pieces[i]};
  }
  constexpr double kTurnCost = 1e-4;
  const auto link = [&](std::size_t i, int a, std::size_t j, int b) {
    return double(calcDistance(way[i][std::size_t(a)]->EndPt(), way[j][std::size_t(b)]->StartPt()));
  };
  double bestCost = 0.0;
  std::vector<int> best;
  for (int first : {0, 1}) {
    if (first == 1 && !copies[0]) continue;
    // cost[k][w]: the least cost of pieces 0..k with piece k running way w.
    std::vector<std::array<double, 2>> cost(n);
    std::vector<std::array<int, 2>> from(n);
    const double inf = std::numeric_limits<double>::infinity();
    cost[0] = {first == 0 ? 0.0 : inf, first == 1 ? kTurnCost : inf};
    for (std::size_t k = 1; k < n; ++k)
      for (int w : {0, 1}) {
        cost[k][std::size_t(w)] = inf;
        if (w == 1 && !copies[k]) continue;
        for (int v : {0, 1}) {
          const double c = cost[k - 1][std::size_t(v)] + link(k - 1, v, k, w) + (w == 1 ? kTurnCost : 0.0);
          if (c < cost[k][std::size_t(w)]) {
            cost[k][std::size_t(w)] = c;
            from[k][std::size_t(w)] = v;
          }
        }
      }
    for (int w : {0, 1}) {
      const double c = cost[n - 1][std::size_t(w)] + (closed ? link(n - 1, w, 0, first) : 0.0);
      if (!(c < inf) || (!best.empty() && c >= bestCost)) continue;
      bestCost = c;
      best.assign(n, 0);
      best[n - 1] = w;
      for (std::size_t k = n - 1; k > 0; --k) best[k - 1] = from[k][std::size_t(best[k])];
    }
  }
  // No way of the pieces has a finite cost where their ends are no numbers: as drawn.
  if (best.empty()) best.assign(n, 0);
  std::vector<const TQN_Path *> out;
  for (std::size_t i = 0; i < n; ++i) {
    if (best[i] == 1) {
      out.push_back(copies[i].get());
      turned.push_back(std::move(copies[i]));
    } else {
      out.push_back(pieces[i]);
    }
  }
  return out;
}

// A piece moved to close a hair gap is at least this long, so that it barely turns.
constexpr double kLongEnoughToMove = 1.0;
// Turns between pieces are read against multiples of this (radians: 15 degrees), the
// angles patterns are drawn at.
constexpr double kRoundTurn = std::numbers::pi / 12.0;

// How far the turn from piece a into piece b (their tangents where they meet) lies from
// the nearest multiple of kRoundTurn, in radians.
double offRound(const TQN_Path &a, const TQN_Path &b) {
  const TPointF t1 = endTangent(a), t2 = startTangent(b);
  const double turn = std::atan2(double(t1.X) * t2.Y - double(t1.Y) * t2.X, double(t1.X) * t2.X + double(t1.Y) * t2.Y);
  return std::fabs(turn - kRoundTurn * std::round(turn / kRoundTurn));
}

std::vector<const TQN_Path *> closeHairGaps(const std::vector<const TQN_Path *> &pieces, bool closed,
                                            std::vector<std::unique_ptr<TQN_Path>> &owned) {
  std::vector<const TQN_Path *> out = pieces;
  const std::size_t n = out.size();
  const auto movable = [](const TQN_Path &p) {
    return (p.isKind(TShapeKind::Line) || p.isKind(TShapeKind::Bezier)) && double(p.calcTotalLength()) >= kLongEnoughToMove;
  };
  const auto moved = [&](const TQN_Path &p, TPointF start, TPointF end) {
    auto m = std::make_unique<TQN_Path>(p.FPalletIndex, p.FColor, p.FThickness, p.FDash, -1);
    if (p.isKind(TShapeKind::Line)) {
      m->drawLinePath(start, end);
    } else {
      const TPointF byStart = start - p.StartPt(), byEnd = end - p.EndPt();
      m->drawBezierPath(start, p.BezierCp1() + byStart, p.BezierCp2() + byEnd, end);
    }
    return m;
  };
  // Gaps within the float rounding of the coordinates are left to the joins.
  double extent = 0.0;
  for (const TQN_Path *piece : pieces)
    for (const TPointF p : {piece->StartPt(), piece->EndPt()})
      extent = std::max({extent, std::fabs(double(p.X)), std::fabs(double(p.Y))});
  const double floor = toleranceFor(extent);
  for (std::size_t i = closed ? 0 : 1; i < n && n >= 2; ++i) {
    const std::size_t before = (i + n - 1) % n;
    const TQN_Path &prev = *out[before], &next = *out[i];
    const double gap = dist(wide(prev.EndPt()), wide(next.StartPt()));
    if (gap <= floor || gap > kHairGap) continue;
    const bool prevMoves = movable(prev), nextMoves = movable(next);
    if (!prevMoves && !nextMoves) continue;
    // Either the piece after moves its start onto the end before it, or the piece before
    // moves its end. Where both may, the one that leaves the turn between them nearer a
    // round angle wins (the hair bent one of them off the angle it was drawn at); where
    // that does not tell (within the rounding), the piece after: only that choice
    // depends on the way the chain runs.
    std::unique_ptr<TQN_Path> nextMoved = nextMoves ? moved(next, prev.EndPt(), next.EndPt()) : nullptr;
    std::unique_ptr<TQN_Path> prevMoved = prevMoves ? moved(prev, prev.StartPt(), next.StartPt()) : nullptr;
    bool moveNext = nextMoves;
    if (prevMoves && nextMoves) {
      // A difference within the turn that rounding the pieces' ends gives tells nothing.
      const double noise =
          floor / (2.0 * std::min(double(prev.calcTotalLength()), double(next.calcTotalLength())));
      const double nextOff = offRound(prev, *nextMoved), prevOff = offRound(*prevMoved, next);
      if (prevOff < nextOff - noise) moveNext = false;
    }
    const TQN_Path *at = moveNext ? nextMoved.get() : prevMoved.get();
    owned.push_back(std::move(moveNext ? nextMoved : prevMoved));
    out[moveNext ? i : before] = at;
  }
  return out;
}

}  // namespace quillon::offset_side
