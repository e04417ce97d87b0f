/*
 * Answers geometric questions about a single line, arc or cubic, or a pair of them, with places
 * given as a time from 0 to 1 along the element. Elements can be broken into short chords whose
 * times lead back to the true shape, and boxes can be sorted into a grid that lists which of them
 * touch each cell. A crossing is refined from a rough guess of two times: Newton steps come first,
 * and where they fail the time ranges are halved and the chords of the halves give new guesses.
 * Apart from the grid, which is filled once on construction, nothing keeps state between calls.
 */
#include "tools/offset_elements.h"

#include <algorithm>

#include "model/intersection_finders.h"

namespace quillon::offset_elements {

TElement lineElement(TPointD a, TPointD b, int source) {
  TElement e;
  e.Kind = TKind::Line;
  e.A = a;
  e.B = b;
  e.Source = source;
  return e;
}

TElement arcElement(TPointD c, double r, double a0, double sweep, int source) {
  TElement e;
  e.Kind = TKind::Arc;
  e.C = c;
  e.R = r;
  e.A0 = a0;
  e.Sweep = sweep;
  e.Source = source;
  return e;
}

// Lines and arcs get their time in closed form, clamped to the ends. A cubic is only sampled at 65
// times, so its answer is a multiple of 1/64 and not the exact foot.
double timeNear(const TElement &el, TPointD p) {
  if (el.Kind == TKind::Line) {
    const TPointD r = el.B - el.A;
    const double len2 = dot(r, r);
    return len2 > 0.0 ? std::clamp(dot(p - el.A, r) / len2, 0.0, 1.0) : 0.0;
  }
  if (el.Kind == TKind::Arc) {
    if (std::fabs(el.Sweep) < 1e-12) return 0.0;
    // Measured from the middle of the sweep, so that a point off the arc clamps to the end nearer
    // by angle. With A0 = 0 and a sweep of 90 degrees, a point at 90 degrees is 45 past the
    // middle: 0.5 + 45/90 = 1.
    const double turn = wrapPi(angleOf(p - el.C) - (el.A0 + el.Sweep / 2.0)) / el.Sweep;
    return std::clamp(0.5 + turn, 0.0, 1.0);
  }
  // The first of the nearest (by the distance itself, worked out only for the points whose
  // square of the distance comes within a billionth of the least: no other can be nearest).
  TPointD off[65];
  double least = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= 64; ++i) {
    off[i] = el.at(i / 64.0) - p;
    least = std::min(least, off[i].X * off[i].X + off[i].Y * off[i].Y);
  }
  const double within = least * (1.0 + 1e-9) + 1e-300;
  double best = 0.0, bestGap = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= 64; ++i) {
    if (!(off[i].X * off[i].X + off[i].Y * off[i].Y <= within)) continue;
    const double gap = norm(off[i]);
    if (gap < bestGap) bestGap = gap, best = i / 64.0;
  }
  return best;
}

// Looks at the angle alone, not at how far p lies from the arc. The turn is taken in the direction
// of the sweep, so with A0 = 0 and a sweep of -90 degrees a point at -45 degrees has a turn of 45
// and is within.
bool withinSweep(const TElement &arc, TPointD p) {
  double turn = angleOf(p - arc.C) - arc.A0;
  if (arc.Sweep < 0.0) turn = -turn;
  turn = std::fmod(turn, 2.0 * kPi);
  if (turn < 0.0) turn += 2.0 * kPi;
  // A point a hair before the start wraps to almost a full turn, which the second test accepts as
  // the start.
  return turn <= std::fabs(arc.Sweep) + 1e-9 || turn >= 2.0 * kPi - 1e-9;
}

bool mayMeet(const TElement &a, const TElement &b) {
  using K = TKind;
  // True means only that a meeting is not ruled out when a cubic is involved; other pairs are
  // worked out.
  if (a.Kind == K::Cubic || b.Kind == K::Cubic) return true;
  if (a.Kind == K::Line && b.Kind == K::Line) {
    const TPointD ra = a.B - a.A, rb = b.B - b.A;
    const double den = cross(ra, rb);
    // Parallel lines count as not meeting, even where they overlap, and the division below needs a
    // determinant that is not zero.
    if (std::fabs(den) < 1e-18) return false;
    const double f = cross(b.A - a.A, rb) / den, g = cross(b.A - a.A, ra) / den;
    return f >= 0.0 && f <= 1.0 && g >= 0.0 && g <= 1.0;
  }
  if (a.Kind == K::Arc && b.Kind == K::Arc) {
    for (const TPointD &x : circleCircle(a.C, a.R, b.C, b.R, false))
      if (withinSweep(a, x) && withinSweep(b, x)) return true;
    return false;
  }
  const TElement &line = a.Kind == K::Line ? a : b, &arc = a.Kind == K::Line ? b : a;
  // |A + (B - A) f - C| = R for f in 0..1.
  const TPointD r = line.B - line.A, w = line.A - arc.C;
  // For a line from (-2, 0) to (2, 0) and a unit circle at the origin, qa = 16, qb = -16, qc = 3
  // and disc = 64, which gives f = 0.25 and 0.75.
  const double qa = dot(r, r), qb = 2.0 * dot(r, w), qc = dot(w, w) - arc.R * arc.R;
  const double disc = qb * qb - 4.0 * qa * qc;
  if (qa <= 0.0 || disc < 0.0) return false;
  for (const double sign : {-1.0, 1.0}) {
    const double f = (-qb + sign * std::sqrt(disc)) / (2.0 * qa);
    if (f >= 0.0 && f <= 1.0 && withinSweep(arc, line.at(f))) return true;
  }
  return false;
}

// Unlike timeNear, this does not clamp: a foot at or past an end gives nothing, as do a cubic and
// an element without length or sweep, for which u stays at -1.
std::optional<double> footTime(const TElement &el, TPointD p) {
  double u = -1.0;
  if (el.Kind == TKind::Line) {
    const TPointD r = el.B - el.A;
    const double len2 = dot(r, r);
    if (len2 > 0.0) u = dot(p - el.A, r) / len2;
  } else if (el.Kind == TKind::Arc && std::fabs(el.Sweep) > 1e-12) {
    double turn = angleOf(p - el.C) - el.A0;
    if (el.Sweep < 0.0) turn = -turn;
    turn = std::fmod(turn, 2.0 * kPi);
    if (turn < 0.0) turn += 2.0 * kPi;
    u = turn / std::fabs(el.Sweep);
  }
  if (u > 1e-9 && u < 1.0 - 1e-9) return u;
  return std::nullopt;
}

int flatCount(const TElement &el) {
  if (el.Kind == TKind::Arc) {
    // A chord over the angle step lies R (1 - cos(step / 2)) off its arc at most; this solves for
    // the step where that equals kSag. The lower bound of -1 keeps acos defined for tiny radii,
    // and the cap of kPi / 8 gives a half circle at least 8 chords.
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - kSag / std::max(el.R, 1e-9)));
    return std::clamp(int(std::ceil(std::fabs(el.Sweep) / std::min(std::max(step, 1e-3), kPi / 8.0))), 1, 4096);
  }
  if (el.Kind == TKind::Cubic) {
    // The second derivative of a cubic is at most 6 m, so a chord over 1/n of it strays at most
    // 0.75 m / n². With m = 12 kSag that takes 3 chords. Past the cap of 256 the sag may exceed
    // kSag.
    const double m = std::max(norm(el.Q[0] - el.Q[1] * 2.0 + el.Q[2]), norm(el.Q[1] - el.Q[2] * 2.0 + el.Q[3]));
    return std::clamp(int(std::ceil(std::sqrt(0.75 * m / kSag))), 1, 256);
  }
  return 1;
}

// Appends to `out` without clearing it. Each chord starts at the very point where the one before
// ended, so rounding opens no gap between them.
void flatten(const TElement &el, int id, std::vector<TFlat> &out) {
  const int n = flatCount(el);
  TPointD prev = el.at(0.0);
  for (int i = 0; i < n; ++i) {
    const double u1 = double(i + 1) / n;
    const TPointD next = el.at(u1);
    out.push_back({id, i, n - 1, double(i) / n, u1, prev, next});
    prev = next;
  }
}

TBoxGrid::TBoxGrid(const std::vector<TBox> &boxes, double cell) {
  bool any = false;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TBox &b = boxes[i];
    if (!b.finite()) {
      everywhere_.push_back(int(i));
      continue;
    }
    x0_ = any ? std::min(x0_, b.MinX) : b.MinX;
    y0_ = any ? std::min(y0_, b.MinY) : b.MinY;
    x1_ = any ? std::max(x1_, b.MaxX) : b.MaxX;
    y1_ = any ? std::max(y1_, b.MaxY) : b.MaxY;
    any = true;
  }
  if (!any) return;
  const double w = x1_ - x0_, h = y1_ - y0_, cells = std::max(4096.0, 16.0 * double(boxes.size()));
  // The last two terms bound the grid to about twice `cells`, whatever its shape: the area term
  // for broad extents, the (w + h) term for long thin ones. A 64 by 64 extent with 100 boxes has
  // cells = 4096, so a cell is at least 1 wide.
  cell_ = std::max({cell, 1e-6, std::sqrt(w * h / cells), (w + h) / cells});
  nx_ = int(w / cell_) + 1;
  ny_ = int(h / cell_) + 1;
  start_.assign(std::size_t(nx_) * std::size_t(ny_) + 1, 0);
  // Each box's cells (none where it is listed as near everything: a box over very many
  // cells, so that a few large ones cannot make the grid large).
  struct TCells {
    int X0, Y0, X1, Y1;
  };
  // The last column and row of -1 make an empty range, so boxes listed in everywhere_ are passed
  // over by both filling passes.
  std::vector<TCells> cellsOf(boxes.size(), {0, 0, -1, -1});
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TBox &b = boxes[i];
    if (!b.finite()) continue;
    const TCells c{column(b.MinX), row(b.MinY), column(b.MaxX), row(b.MaxY)};
    if (double(c.X1 - c.X0 + 1) * double(c.Y1 - c.Y0 + 1) > kMaxCellsPerBox) everywhere_.push_back(int(i));
    else cellsOf[i] = c;
  }
  // Boxes that are not finite were added before the oversized ones, so the indices are not yet in
  // order.
  std::sort(everywhere_.begin(), everywhere_.end());
  // Each box counted under its cells, the counts summed in place into where each cell's
  // list ends, then each box put in before that end, which so moves back to the list's
  // start: from the last box back, so that each cell lists its boxes in ascending order.
  // The place after the last cell holds the total.
  const auto eachCell = [&](const TCells &c, auto &&f) {
    for (int cy = c.Y0; cy <= c.Y1; ++cy)
      for (int cx = c.X0; cx <= c.X1; ++cx) f(std::size_t(cy) * std::size_t(nx_) + std::size_t(cx));
  };
  for (const TCells &c : cellsOf) eachCell(c, [&](std::size_t cell) { ++start_[cell]; });
  // With box 0 in cell 0 and box 1 in cells 0 and 1, the counts 2, 1, 0 become 2, 3, 3. Filling
  // then leaves start_ as 0, 2, 3 and items_ as 0, 1, 1, so a cell's list ends where the next one
  // starts.
  for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  items_.resize(std::size_t(start_.back()));
  for (std::size_t i = boxes.size(); i-- > 0;)
    eachCell(cellsOf[i], [&](std::size_t cell) { items_[std::size_t(--start_[cell])] = int(i); });
}

// Newton's method on A(x) = B(y), starting from u and v. These are written only on Yes, so after
// any other result the caller still holds its own guess.
TSettled settle(const TElement &A, const TElement &B, double &u, double &v, double reach) {
  double x = u, y = v;
  for (int step = 0; step < 30; ++step) {
    TPointD pa, pb, a, b;
    A.pointAndSlope(x, pa, a);
    B.pointAndSlope(y, pb, b);
    const TPointD f = pa - pb;
    if (compareLength(f, 1e-12) < 0) break;
    const double det = -a.X * b.Y + a.Y * b.X;
    // Where the slopes run parallel the step has no solution.
    if (std::fabs(det) < 1e-18) return TSettled::Unsettled;
    x += (f.X * b.Y - f.Y * b.X) / det;
    y += (a.Y * f.X - a.X * f.Y) / det;
    // Keeps a wild step from landing on a different crossing far from the guess.
    if (std::fabs(x - u) > reach || std::fabs(y - v) > reach) return TSettled::Unsettled;
  }
  // The loop may also end by running out of steps, so the gap is measured again before the result
  // counts.
  if (compareLength(A.at(x) - B.at(y), 1e-8) > 0) return TSettled::Unsettled;
  constexpr double kEnd = 1e-9;
  // The curves meet only on their extensions past an end. That is a definite no, unlike Unsettled,
  // and crossingNear does not halve further after it.
  if (x < -kEnd || x > 1.0 + kEnd || y < -kEnd || y > 1.0 + kEnd) return TSettled::Beyond;
  u = std::clamp(x, 0.0, 1.0);
  v = std::clamp(y, 0.0, 1.0);
  return TSettled::Yes;
}

namespace {

// Where two straight pieces cross: the fractions along each, if within both (ends
// included within a hair of rounding).
std::optional<std::pair<double, double>> chordsCross(TPointD a0, TPointD a1, TPointD b0, TPointD b1) {
  const TPointD ra = a1 - a0, rb = b1 - b0;
  const double den = cross(ra, rb);
  if (std::fabs(den) < 1e-18) return std::nullopt;
  const double f = cross(b0 - a0, rb) / den, g = cross(b0 - a0, ra) / den;
  constexpr double kSlack = 1e-9;
  if (f < -kSlack || f > 1.0 + kSlack || g < -kSlack || g > 1.0 + kSlack) return std::nullopt;
  return std::pair(std::clamp(f, 0.0, 1.0), std::clamp(g, 0.0, 1.0));
}

}  // namespace

std::optional<std::pair<double, double>> crossingNear(const TElement &A, double a0, double a1, const TElement &B,
                                                      double b0, double b1, double u, double v, int halvings) {
  // Each time may move by up to twice the longer range: ranges of 0.25 and 0.1 allow 0.5.
  switch (settle(A, B, u, v, 2.0 * std::max(a1 - a0, b1 - b0))) {
    case TSettled::Yes: return std::pair(u, v);
    case TSettled::Beyond: return std::nullopt;
    case TSettled::Unsettled: break;
  }
  constexpr int kHalvings = 10;
  // By now each range is 1/1024 of the first one, and the chords' crossing is returned as it
  // stands.
  if (halvings >= kHalvings) return std::pair(u, v);
  const double am = (a0 + a1) / 2.0, bm = (b0 + b1) / 2.0;
  // The first pair of halves that yields a crossing wins. Fractions along a chord are mapped back
  // to times on the element: 0.4 along the half from 0.25 to 0.5 is time 0.35.
  for (const auto &[s0, s1] : {std::pair(a0, am), std::pair(am, a1)})
    for (const auto &[t0, t1] : {std::pair(b0, bm), std::pair(bm, b1)})
      if (const auto fg = chordsCross(A.at(s0), A.at(s1), B.at(t0), B.at(t1)))
        if (const auto found = crossingNear(A, s0, s1, B, t0, t1, s0 + (s1 - s0) * fg->first,
                                            t0 + (t1 - t0) * fg->second, halvings + 1))
          return found;
  return std::nullopt;
}

}  // namespace quillon::offset_elements
