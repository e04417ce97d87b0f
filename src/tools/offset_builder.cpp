#include "tools/offset_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "model/bezier.h"
#include "model/draw_palette.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/clip.h"
#include "shell/editor.h"
#include "tools/draw_tools.h"

namespace quillon {

namespace {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;

double cross2(TPointF a, TPointF b) { return double(a.X) * b.Y - double(a.Y) * b.X; }
float length(TPointF v) { return float(std::hypot(double(v.X), double(v.Y))); }

TPointF unitOr10(TPointF v) {
  const float len = length(v);
  return len < 1e-9f ? TPointF(1.0f, 0.0f) : TPointF(v.X / len, v.Y / len);
}

TCubicBezier cubicOf(const TQN_Path &s) { return {s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt()}; }

// The unit direction of travel at the piece's start or end.
TPointF tangentAt(const TQN_Path &s, bool atStart) {
  if (s.isKind(TShapeKind::Bezier))
    return atStart ? unitOr10(s.BezierCp1() - s.StartPt()) : unitOr10(s.EndPt() - s.BezierCp2());
  if (s.isKind(TShapeKind::Arc)) {
    const TPointF r = unitOr10((atStart ? s.StartPt() : s.EndPt()) - s.Center());
    // A positive sweep runs toward growing angles (cos a, sin a), so it travels along r turned to (-r.y, r.x).
    return s.SweepAngle() >= 0.0f ? TPointF(-r.Y, r.X) : TPointF(r.Y, -r.X);
  }
  return unitOr10(s.EndPt() - s.StartPt());
}
TPointF startTangent(const TQN_Path &s) { return tangentAt(s, true); }
TPointF endTangent(const TQN_Path &s) { return tangentAt(s, false); }

std::vector<TPointF> chainOutlinePolygon(const std::vector<TQN_Path *> &pieces) {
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

TPointF outlineMidpoint(const TQN_Path &piece) {
  const std::vector<TRectF> segs = piece.getIntervals(false);
  double total = 0.0;
  for (const TRectF &s : segs) total += std::hypot(double(s.Right) - s.Left, double(s.Bottom) - s.Top);
  if (total < 1e-9) return piece.StartPt();
  double run = 0.0;
  for (const TRectF &s : segs) {
    const double len = std::hypot(double(s.Right) - s.Left, double(s.Bottom) - s.Top);
    if (run + len >= total / 2.0 && len > 0.0) {
      const double f = (total / 2.0 - run) / len;
      return {float(s.Left + (s.Right - s.Left) * f), float(s.Top + (s.Bottom - s.Top) * f)};
    }
    run += len;
  }
  return piece.EndPt();
}

void redrawArc(TQN_Path &arc, TPointF st, TPointF ep, float sweep) {
  arc.drawArcPath(arc.Center(), {arc.Width(), arc.Height()}, st, ep, sweep);
}

// The change of angle about the arc's centre from `from` to `to`, in -180..180 degrees.
float angleChange(const TQN_Path &arc, TPointF from, TPointF to) {
  double f = (std::atan2(double(to.Y) - arc.Center().Y, double(to.X) - arc.Center().X) -
              std::atan2(double(from.Y) - arc.Center().Y, double(from.X) - arc.Center().X)) *
             kRadToDeg;
  while (f > 180.0) f -= 360.0;
  while (f < -180.0) f += 360.0;
  return float(f);
}

void moveArcEnd(TQN_Path &arc, TPointF p) {
  redrawArc(arc, arc.StartPt(), p, arc.SweepAngle() + angleChange(arc, arc.EndPt(), p));
}
void moveArcStart(TQN_Path &arc, TPointF p) {
  redrawArc(arc, p, arc.EndPt(), arc.SweepAngle() - angleChange(arc, arc.StartPt(), p));
}

// The piece ends (atEnd) or starts at the point.
void movePieceEnd(TQN_Path &piece, TPointF j, bool atEnd) {
  if (piece.isKind(TShapeKind::Line)) {
    if (atEnd) piece.drawLinePath(piece.StartPt(), j);
    else piece.drawLinePath(j, piece.EndPt());
  } else if (piece.isKind(TShapeKind::Bezier)) {
    if (atEnd) piece.drawBezierPath(piece.StartPt(), piece.BezierCp1(), piece.BezierCp2() + (j - piece.EndPt()), j);
    else piece.drawBezierPath(j, piece.BezierCp1() + (j - piece.StartPt()), piece.BezierCp2(), piece.EndPt());
  } else if (piece.isKind(TShapeKind::Arc)) {
    if (atEnd) moveArcEnd(piece, j);
    else moveArcStart(piece, j);
  }
}

// The crossing of the tangent lines from e along t1 and from b along t2.
TPointF tangentCrossing(TPointF e, TPointF t1, TPointF b, TPointF t2) {
  const double u = cross2(b - e, t2) / cross2(t1, t2);
  return {float(e.X + t1.X * u), float(e.Y + t1.Y * u)};
}

void joinAtTangentCorner(TQN_Path &P, TQN_Path &N, float limit) {
  const TPointF e = P.EndPt(), b = N.StartPt(), t1 = endTangent(P), t2 = startTangent(N);
  TPointF k = (e + b) * 0.5f;
  if (std::fabs(cross2(t1, t2)) > 0.001) {
    const TPointF c = tangentCrossing(e, t1, b, t2);
    if (calcDistance(c, e) <= limit) k = c;
  }
  TPointF j = k;
  if (N.isKind(TShapeKind::Arc)) j = N.Center() + unitOr10(k - N.Center()) * N.Width();
  else if (P.isKind(TShapeKind::Arc)) j = P.Center() + unitOr10(k - P.Center()) * P.Width();
  movePieceEnd(P, j, true);
  movePieceEnd(N, j, false);
}

std::vector<TPointF> samplePiece(const TQN_Path &s, int n) {
  std::vector<TPointF> pts;
  if (s.isKind(TShapeKind::Arc)) {
    const double a0 = std::atan2(double(s.StartPt().Y) - s.Center().Y, double(s.StartPt().X) - s.Center().X);
    const double sweep = double(s.SweepAngle()) / kRadToDeg;
    for (int i = 0; i <= n; ++i) {
      const double a = a0 + sweep * i / n;
      pts.emplace_back(float(s.Center().X + s.Width() * std::cos(a)), float(s.Center().Y + s.Width() * std::sin(a)));
    }
  } else if (s.isKind(TShapeKind::Bezier)) {
    const TCubicBezier c = cubicOf(s);
    for (int i = 0; i <= n; ++i) pts.push_back(bezierPointAt(c, double(i) / n));
  } else {
    for (int i = 0; i <= n; ++i) pts.push_back(s.StartPt() + (s.EndPt() - s.StartPt()) * (float(i) / n));
  }
  return pts;
}

std::optional<TPointF> segmentCrossing(TPointF a1, TPointF a2, TPointF b1, TPointF b2) {
  const TPointF r = a2 - a1, q = b2 - b1;
  const double den = cross2(r, q);
  if (std::fabs(den) < 1e-12) return std::nullopt;
  const double t = cross2(b1 - a1, q) / den, u = cross2(b1 - a1, r) / den;
  if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return std::nullopt;
  return TPointF(float(a1.X + r.X * t), float(a1.Y + r.Y * t));
}

std::optional<TPointF> findJoinCrossing(const TQN_Path &P, const TQN_Path &N) {
  const std::vector<TPointF> a = samplePiece(P, 40), b = samplePiece(N, 40);
  std::optional<TPointF> best;
  float bestSum = 0.0f;
  for (std::size_t i = 0; i + 1 < a.size(); ++i)
    for (std::size_t j = 0; j + 1 < b.size(); ++j)
      if (const auto x = segmentCrossing(a[i], a[i + 1], b[j], b[j + 1])) {
        const float sum = calcDistance(*x, P.EndPt()) + calcDistance(*x, N.StartPt());
        if (!best || sum < bestSum) {
          best = x;
          bestSum = sum;
        }
      }
  return best;
}

// The piece cut back to end (atEnd) or start at the point; a Bezier is divided at the
// time of its point nearest to it.
void trimPieceAt(TQN_Path &piece, TPointF point, bool atEnd) {
  if (!piece.isKind(TShapeKind::Bezier)) {
    movePieceEnd(piece, point, atEnd);
    return;
  }
  TPointF nearest;
  const float t = piece.findNearestBezierT(point, nearest);
  TCubicBezier first, second;
  splitCubicAt(cubicOf(piece), t, first, second);
  const TCubicBezier &kept = atEnd ? first : second;
  piece.drawBezierPath(kept.P0, kept.P1, kept.P2, kept.P3);
}

std::unique_ptr<TQN_Path> bridge(TPointF a, TPointF b, const TOffsetPen &pen) {
  auto line = newOffsetShape(pen);
  line->drawLinePath(a, b);
  return line;
}

// The gap between the end e of a piece and the start b of the next bridged with lines:
// along the two end tangents to the corner where they cross, when that lies ahead of e
// and within the limit of both ends, else one line straight across.
void bridgeGap(TPointF e, TPointF t1, TPointF b, TPointF t2, float limit, const TOffsetPen &pen,
               std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  const double den = cross2(t1, t2);
  const double u = den == 0.0 ? -1.0 : cross2(b - e, t2) / den;
  if (u >= 0.0) {
    const TPointF c(float(e.X + t1.X * u), float(e.Y + t1.Y * u));
    if (calcDistance(c, e) <= limit && calcDistance(c, b) <= limit) {
      if (calcDistance(e, c) > 1e-4f) bridges.push_back(bridge(e, c, pen));
      if (calcDistance(c, b) > 1e-4f) bridges.push_back(bridge(c, b, pen));
      return;
    }
  }
  bridges.push_back(bridge(e, b, pen));
}

// The full line or circle a line or an arc runs on, in double precision.
struct TCarrier {
  bool Circle = false;
  double X = 0.0, Y = 0.0;    // a point of the line, or the centre
  double Dx = 0.0, Dy = 0.0;  // the line's unit direction
  double R = 0.0;             // the circle's radius
};

TCarrier carrierOf(const TQN_Path &s) {
  TCarrier c;
  if (s.isKind(TShapeKind::Arc)) {
    c.Circle = true;
    c.X = s.Center().X;
    c.Y = s.Center().Y;
    c.R = s.Width();
    return c;
  }
  c.X = s.StartPt().X;
  c.Y = s.StartPt().Y;
  const double dx = double(s.EndPt().X) - c.X, dy = double(s.EndPt().Y) - c.Y, len = std::hypot(dx, dy);
  if (len > 0.0) {
    c.Dx = dx / len;
    c.Dy = dy / len;
  }
  return c;
}

// Where a line meets a circle (none, or two points that coincide when it only touches).
std::vector<std::pair<double, double>> lineCircleCrossings(const TCarrier &line, const TCarrier &circle) {
  const double fx = line.X - circle.X, fy = line.Y - circle.Y;
  const double half = fx * line.Dx + fy * line.Dy;
  const double disc = half * half - (fx * fx + fy * fy - circle.R * circle.R);
  if (disc < 0.0) return {};
  const double root = std::sqrt(disc);
  std::vector<std::pair<double, double>> out;
  for (const double s : {-half - root, -half + root}) out.emplace_back(line.X + line.Dx * s, line.Y + line.Dy * s);
  return out;
}

// Where two circles meet; none for circles with one centre.
std::vector<std::pair<double, double>> circleCrossings(const TCarrier &a, const TCarrier &b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, dist = std::hypot(dx, dy);
  if (dist < 1e-12 || dist > a.R + b.R || dist < std::fabs(a.R - b.R)) return {};
  const double along = (a.R * a.R - b.R * b.R + dist * dist) / (2.0 * dist);
  const double across = std::sqrt(std::max(0.0, a.R * a.R - along * along));
  const double mx = a.X + along * dx / dist, my = a.Y + along * dy / dist;
  return {{mx - across * dy / dist, my + across * dx / dist}, {mx + across * dy / dist, my - across * dx / dist}};
}

// The crossing of the full lines or circles of a line or arc and an arc that lies nearest
// to `corner`; none when they do not meet.
std::optional<TPointF> carrierCrossing(const TQN_Path &P, const TQN_Path &N, TPointF corner) {
  const TCarrier a = carrierOf(P), b = carrierOf(N);
  const std::vector<std::pair<double, double>> points =
      a.Circle && b.Circle ? circleCrossings(a, b) : a.Circle ? lineCircleCrossings(b, a) : lineCircleCrossings(a, b);
  std::optional<TPointF> best;
  double bestDist = 0.0;
  for (const auto &[x, y] : points) {
    const double dist = std::hypot(x - corner.X, y - corner.Y);
    if (!best || dist < bestDist) {
      best = TPointF(float(x), float(y));
      bestDist = dist;
    }
  }
  return best;
}

void joinOffsetPieces(TQN_Path &P, TQN_Path &N, float limit, const TOffsetPen &pen,
                      std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  const TPointF e = P.EndPt(), b = N.StartPt(), t1 = endTangent(P), t2 = startTangent(N);
  const double cross = double(t1.X) * -t2.Y + double(t1.Y) * t2.X;
  const bool curve = P.isKind(TShapeKind::Bezier) || N.isKind(TShapeKind::Bezier);
  const bool arc = P.isKind(TShapeKind::Arc) || N.isKind(TShapeKind::Arc);
  if (!curve && arc && std::fabs(cross) > 0.001) {
    // An arc at a corner: both pieces run on along their own line or circle, or are cut
    // back on it, to the crossing nearest the corner; a line keeps its direction and an
    // arc its circle. Where they do not meet near enough, the gap is bridged.
    const std::optional<TPointF> x = carrierCrossing(P, N, (e + b) * 0.5f);
    if (x && calcDistance(*x, e) <= limit && calcDistance(*x, b) <= limit) {
      movePieceEnd(P, *x, true);
      movePieceEnd(N, *x, false);
    } else {
      bridgeGap(e, t1, b, t2, limit, pen, bridges);
    }
    return;
  }
  if (!curve || std::fabs(cross) <= 0.05 || calcDistance(e, b) < 0.05f) {
    joinAtTangentCorner(P, N, limit);
    return;
  }
  const double u = cross2(b - e, t2) / cross2(t1, t2);
  if (u >= 0.0) {
    bridgeGap(e, t1, b, t2, limit, pen, bridges);
    return;
  }
  if (const std::optional<TPointF> x = findJoinCrossing(P, N)) {
    trimPieceAt(P, *x, true);
    trimPieceAt(N, *x, false);
  } else {
    joinAtTangentCorner(P, N, limit);
  }
}

// How far the point lies from the piece, and on which side of it: +1 on the side a copy
// at a positive chain distance goes to (left of the direction of travel as seen on the
// screen; outward for an arc of positive sweep), else -1.
struct TPieceSide {
  float Distance = 0.0f;
  float Side = -1.0f;
};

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
    const bool outside = fromCentre > r;
    out.Side = outside == (sweep >= 0.0f) ? 1.0f : -1.0f;
    return out;
  }
  TPointF foot, direction;
  if (piece.isKind(TShapeKind::Bezier)) {
    const float t = piece.findNearestBezierT(p, foot);
    direction = BezierDerivative(cubicOf(piece), t);
    if (length(direction) < 1e-9f) direction = piece.EndPt() - piece.StartPt();
  } else {
    const TPointF a = piece.StartPt(), dv = piece.EndPt() - a;
    const double len2 = double(dv.X) * dv.X + double(dv.Y) * dv.Y;
    const double along = double(p.X - a.X) * dv.X + double(p.Y - a.Y) * dv.Y;
    const double f = len2 > 0.0 ? std::clamp(along / len2, 0.0, 1.0) : 0.0;
    foot = TPointF(float(a.X + dv.X * f), float(a.Y + dv.Y * f));
    direction = dv;
  }
  out.Distance = calcDistance(p, foot);
  // The left normal (d.y, -d.x), as the copies of lines and curves take it.
  const TPointF rel = p - foot;
  out.Side = double(rel.X) * direction.Y - double(rel.Y) * direction.X > 0.0 ? 1.0f : -1.0f;
  return out;
}

// +1 or -1: the side of the copy, from the direction point. A closed chain is offset
// toward the inside when the point lies inside it; an open chain to the side of the
// point relative to the piece nearest to it.
float chooseSide(const std::vector<TQN_Path *> &pieces, float distance, TPointF dir, bool closed,
                 const TOffsetPen &pen) {
  const TQN_Path &first = *pieces.front();
  if (closed && pieces.size() >= 2) {
    const std::vector<TPointF> polygon = chainOutlinePolygon(pieces);
    if (polygon.size() <= 2) return 1.0f;
    const bool inside = clip::PointInPolygon(dir, polygon);
    const float d = first.isKind(TShapeKind::Arc) && first.SweepAngle() < 0.0f ? -distance : distance;
    TOffsetPen probePen = pen;
    probePen.IdSource = nullptr;  // the test copy is thrown away: it takes no ID
    const std::unique_ptr<TQN_Path> test = offsetChainPiece(first, d, probePen);
    if (!test) return 1.0f;
    const TPointF m1 = outlineMidpoint(first), m2 = outlineMidpoint(*test);
    const TPointF probe = m1 + (m2 - m1) * 0.25f;
    return clip::PointInPolygon(probe, polygon) == inside ? 1.0f : -1.0f;
  }
  std::optional<TPieceSide> nearest;
  for (const TQN_Path *piece : pieces) {
    if (!piece->isKind(TShapeKind::Line) && !piece->isKind(TShapeKind::Arc) && !piece->isKind(TShapeKind::Bezier))
      continue;
    const TPieceSide side = pieceSide(*piece, dir);
    if (!nearest || side.Distance < nearest->Distance) nearest = side;
  }
  return nearest ? nearest->Side : 1.0f;
}

}  // namespace

std::unique_ptr<TQN_Path> newOffsetShape(const TOffsetPen &pen) {
  const int id = pen.IdSource ? pen.IdSource->doc().PathList().getNextID() : -1;
  return std::make_unique<TQN_Path>(pen.PalletIndex, pen.Color, pen.Thickness, pen.Dash, id);
}

TOffsetPen offsetPreviewPen(const TEditor &editor) {
  TOffsetPen pen;
  pen.PalletIndex = kPreviewPaletteIndex;
  const TPaletteList &list = editor.pen().FPalletList;
  if (std::size_t(kPreviewPaletteIndex) < list.size() && list[kPreviewPaletteIndex]) {
    const TDrawPallet &p = *list[kPreviewPaletteIndex];
    pen.Color = p.Color();
    pen.Thickness = p.FThickness;
    pen.Dash = p.FDash;
  }
  return pen;
}

TOffsetPen offsetPen(TEditor &editor, bool preview) {
  if (preview) return offsetPreviewPen(editor);
  TOffsetPen pen;
  pen.PalletIndex = getCurrentPaletteIndex(editor.pen());
  pen.Color = editor.pen().FCurrentColor;
  pen.Thickness = editor.pen().FCurrentThickness;
  pen.Dash = editor.pen().FCurrentDash;
  pen.IdSource = &editor;
  return pen;
}

std::unique_ptr<TQN_Path> offsetChainPiece(const TQN_Path &piece, float d, const TOffsetPen &pen) {
  if (piece.isKind(TShapeKind::Bezier)) {
    const TCubicBezier c = OffsetBezier(cubicOf(piece), d);
    auto s = newOffsetShape(pen);
    s->drawBezierPath(c.P0, c.P1, c.P2, c.P3);
    return s;
  }
  if (piece.isKind(TShapeKind::Line)) {
    const TPointF dv = piece.EndPt() - piece.StartPt();
    const float L = length(dv);
    if (L < 1e-9f) return nullptr;
    const TPointF shift(d * dv.Y / L, -d * dv.X / L);
    auto s = newOffsetShape(pen);
    s->drawLinePath(piece.StartPt() + shift, piece.EndPt() + shift);
    return s;
  }
  if (piece.isKind(TShapeKind::Arc)) {
    const float w = piece.Width() + d, h = piece.Height() + d;
    if (w <= 0.0f || h <= 0.0f) return nullptr;
    const TPointF c = piece.Center();
    auto s = newOffsetShape(pen);
    s->drawArcPath(c, {w, h}, piece.StartPt() + calcUnitVector(c, piece.StartPt()) * d,
                   piece.EndPt() + calcUnitVector(c, piece.EndPt()) * d, piece.SweepAngle());
    return s;
  }
  return nullptr;
}

std::vector<std::unique_ptr<TQN_Path>> offsetChain(const std::vector<TQN_Path *> &pieces, float distance,
                                                   TPointF directionPoint, bool closed, const TOffsetPen &pen) {
  std::vector<std::unique_ptr<TQN_Path>> result;
  if (pieces.empty()) return result;
  const float s = chooseSide(pieces, distance, directionPoint, closed, pen);
  std::vector<std::unique_ptr<TQN_Path>> offsets;
  for (const TQN_Path *piece : pieces) {
    const float d = distance * s * (piece->isKind(TShapeKind::Arc) && piece->SweepAngle() < 0.0f ? -1.0f : 1.0f);
    if (auto o = offsetChainPiece(*piece, d, pen)) offsets.push_back(std::move(o));
  }
  const float limit = 10.0f * distance;
  std::vector<std::vector<std::unique_ptr<TQN_Path>>> bridges(offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    std::size_t next = i + 1;
    if (next == offsets.size()) {
      if (!closed || offsets.size() < 2) break;
      next = 0;
    }
    joinOffsetPieces(*offsets[i], *offsets[next], limit, pen, bridges[i]);
  }
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    result.push_back(std::move(offsets[i]));
    for (auto &b : bridges[i]) result.push_back(std::move(b));
  }
  return result;
}

}  // namespace quillon
