#pragma once
// The pieces an offset chain's raw copy is made of, in doubles: lines, arcs and cubics with
// a time from 0 to 1, the parts and points of them the builder asks for, their flattening
// into straight pieces and where two of them cross.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace quillon::offset_elements {

inline constexpr double kPi = std::numbers::pi;

inline TPointD operator+(TPointD a, TPointD b) { return {a.X + b.X, a.Y + b.Y}; }
inline TPointD operator-(TPointD a, TPointD b) { return {a.X - b.X, a.Y - b.Y}; }
inline TPointD operator*(TPointD a, double k) { return {a.X * k, a.Y * k}; }
inline double dot(TPointD a, TPointD b) { return a.X * b.X + a.Y * b.Y; }
inline double cross(TPointD a, TPointD b) { return a.X * b.Y - a.Y * b.X; }
inline double norm(TPointD a) { return std::hypot(a.X, a.Y); }
inline double dist(TPointD a, TPointD b) { return norm(a - b); }
// How the length of v compares with `limit`, as norm(v) tells (-1 shorter, 0 as long, +1
// longer): the square decides, but where it lies within rounding of the limit's square
// (norm is slow, and most lengths asked about lie well off the limit).
inline int compareLength(TPointD v, double limit) {
  const double s = v.X * v.X + v.Y * v.Y, l2 = limit * limit;
  if (s < l2 * (1.0 - 1e-9)) return -1;
  if (s > l2 * (1.0 + 1e-9)) return 1;
  const double n = norm(v);
  return n < limit ? -1 : (n > limit ? 1 : 0);
}
inline TPointD unit(TPointD a) {
  const double n = norm(a);
  return n > 0.0 ? a * (1.0 / n) : TPointD{1.0, 0.0};
}
inline double angleOf(TPointD v) { return std::atan2(v.Y, v.X); }
// An angle brought into -pi .. pi.
inline double wrapPi(double a) {
  a = std::fmod(a, 2.0 * kPi);
  if (a > kPi) a -= 2.0 * kPi;
  if (a < -kPi) a += 2.0 * kPi;
  return a;
}

// A box from its least and greatest coordinates.
inline TRectF boxOf(double minX, double minY, double maxX, double maxY) {
  return {float(minX), float(minY), float(maxX), float(maxY)};
}

// How far a flattened piece of the raw copy may sag from it where crossings are looked for;
// each crossing found is then settled on the pieces themselves.
constexpr double kSag = 0.004;

// One piece of the raw copy in doubles: a line from A to B, an arc about C of radius R from
// the angle A0 through Sweep (radians, signed), or a cubic Q0..Q3. Time u runs 0 to 1.
enum class TKind { Line, Arc, Cubic };

struct TElement {
  TKind Kind = TKind::Line;
  TPointD A{}, B{};
  TPointD C{};
  double R = 0.0, A0 = 0.0, Sweep = 0.0;
  TPointD Q[4]{};
  int Source = 0;  // the piece of the chain it copies or follows

  TPointD at(double u) const {
    switch (Kind) {
      case TKind::Line: return A + (B - A) * u;
      case TKind::Arc: {
        const double a = A0 + Sweep * u;
        return {C.X + R * std::cos(a), C.Y + R * std::sin(a)};
      }
      case TKind::Cubic: return cubicPointAt(Q[0], Q[1], Q[2], Q[3], u);
    }
    return A;
  }
  TPointD slope(double u) const {
    switch (Kind) {
      case TKind::Line: return B - A;
      case TKind::Arc: {
        const double a = A0 + Sweep * u;
        return {-R * Sweep * std::sin(a), R * Sweep * std::cos(a)};
      }
      case TKind::Cubic: {
        const double m = 1.0 - u;
        return (Q[1] - Q[0]) * (3 * m * m) + (Q[2] - Q[1]) * (6 * m * u) + (Q[3] - Q[2]) * (3 * u * u);
      }
    }
    return B - A;
  }
  // The point and the slope at time u at once (an arc's sine and cosine worked out once).
  void pointAndSlope(double u, TPointD &p, TPointD &s) const {
    if (Kind != TKind::Arc) {
      p = at(u);
      s = slope(u);
      return;
    }
    const double a = A0 + Sweep * u, c = std::cos(a), n = std::sin(a);
    p = {C.X + R * c, C.Y + R * n};
    s = {-R * Sweep * n, R * Sweep * c};
  }
  TPointD start() const { return at(0.0); }
  TPointD end() const { return at(1.0); }
  // The unit direction of travel at time u (a cubic whose handle vanishes there: the
  // chord of the next thousandth).
  TPointD direction(double u) const {
    const TPointD s = slope(u);
    if (norm(s) > 1e-12) return unit(s);
    return u < 0.5 ? unit(at(u + 1e-3) - at(u)) : unit(at(u) - at(u - 1e-3));
  }
  double length() const {
    switch (Kind) {
      case TKind::Line: return dist(A, B);
      case TKind::Arc: return std::fabs(R * Sweep);
      case TKind::Cubic: return dist(Q[0], Q[1]) + dist(Q[1], Q[2]) + dist(Q[2], Q[3]);
    }
    return 0.0;
  }
  // The part from time u0 to u1, on the same line, circle or cubic.
  TElement part(double u0, double u1) const {
    TElement out = *this;
    switch (Kind) {
      case TKind::Line:
        out.A = at(u0);
        out.B = at(u1);
        break;
      case TKind::Arc:
        out.A0 = A0 + Sweep * u0;
        out.Sweep = Sweep * (u1 - u0);
        break;
      case TKind::Cubic: {
        // de Casteljau in doubles: first cut at u1, then the first part at u0 / u1.
        const auto split = [](const TPointD *q, double t, TPointD *first, TPointD *second) {
          const TPointD a = q[0] + (q[1] - q[0]) * t, b = q[1] + (q[2] - q[1]) * t, c = q[2] + (q[3] - q[2]) * t;
          const TPointD ab = a + (b - a) * t, bc = b + (c - b) * t, m = ab + (bc - ab) * t;
          if (first) first[0] = q[0], first[1] = a, first[2] = ab, first[3] = m;
          if (second) second[0] = m, second[1] = bc, second[2] = c, second[3] = q[3];
        };
        TPointD head[4], tail[4];
        split(Q, u1, head, nullptr);
        if (u1 > 0.0) split(head, u0 / u1, nullptr, tail);
        else std::copy(head, head + 4, tail);
        std::copy(tail, tail + 4, out.Q);
        break;
      }
    }
    return out;
  }
};

TElement lineElement(TPointD a, TPointD b, int source);

TElement arcElement(TPointD c, double r, double a0, double sweep, int source);

// The time of an element's point nearest to p (a line or an arc; a curve by its nearest
// of 64 points), clamped to 0 .. 1.
double timeNear(const TElement &el, TPointD p);

// Whether a point of an arc's circle lies within its sweep (ends included).
bool withinSweep(const TElement &arc, TPointD p);

// Whether two lines or arcs meet anywhere along them; with a curve, whether they may.
bool mayMeet(const TElement &a, const TElement &b);

// The time of a line's or an arc's point nearest to p, where it lies inside the element;
// none at its ends, beyond them or on a curve.
std::optional<double> footTime(const TElement &el, TPointD p);

// A straight piece of a flattened element: the element (or, below 0, a guard: a line the
// copy is cut at and that is no part of it), its index among that element's pieces, and
// the times at its ends.
struct TFlat {
  int Element;
  int Index, Last;  // its index among the element's pieces and the last index
  double U0, U1;
  TPointD P0, P1;
};

// How many straight pieces an element is flattened into (each sagging at most kSag).
int flatCount(const TElement &el);
void flatten(const TElement &el, int id, std::vector<TFlat> &out);

// A box in doubles, from its least to its greatest coordinates.
struct TBox {
  double MinX = 0.0, MinY = 0.0, MaxX = 0.0, MaxY = 0.0;

  static TBox of(TPointD a, TPointD b) {
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  }
  bool finite() const {
    return std::isfinite(MinX) && std::isfinite(MinY) && std::isfinite(MaxX) && std::isfinite(MaxY);
  }
  TBox grown(double by) const { return {MinX - by, MinY - by, MaxX + by, MaxY + by}; }
  bool meets(const TBox &b) const { return b.MinX <= MaxX && MinX <= b.MaxX && b.MinY <= MaxY && MinY <= b.MaxY; }
};

// Boxes listed all at once in a grid of square cells, each under every cell it covers, the
// cells' lists one after another: for many queries of a set of boxes that does not change
// (TRectGrid takes shapes as they come and go, and sorts its listings as it is queried). A
// box with a coordinate that is not a finite number, or over very many cells, is listed as
// near everything.
class TBoxGrid {
 public:
  TBoxGrid() = default;
  // Cells of side `cell` at least, larger where the boxes spread over more than about 16
  // cells a box.
  TBoxGrid(const std::vector<TBox> &boxes, double cell);
  // Calls visit(item) for each box listed under a cell that the finite box r covers (once
  // for each such cell) and each box listed as near everything.
  template <class Visit>
  void forEachNear(const TBox &r, Visit &&visit) const {
    // The boxes near everything, then each cell's in turn (visit is called in one place).
    const bool cells = !start_.empty() && r.MaxX >= x0_ && r.MaxY >= y0_ && r.MinX <= x1_ && r.MinY <= y1_;
    const int cx0 = cells ? column(r.MinX) : 0, cx1 = cells ? column(r.MaxX) : 0;
    const int cy0 = cells ? row(r.MinY) : 0, cy1 = cells ? row(r.MaxY) : 0;
    const int *at = everywhere_.data(), *end = at + everywhere_.size();
    for (int cx = cx0 - 1, cy = cy0;;) {
      for (; at != end; ++at) visit(*at);
      if (!cells) return;
      if (++cx > cx1) {
        cx = cx0;
        if (++cy > cy1) return;
      }
      const std::size_t cell = std::size_t(cy) * std::size_t(nx_) + std::size_t(cx);
      at = items_.data() + start_[cell];
      end = items_.data() + start_[cell + 1];
    }
  }

 private:
  // The column and row of a finite coordinate, those beyond the grid in its first or last
  // (clamped first, so that a cast rounds down).
  int column(double x) const { return int(std::clamp((x - x0_) / cell_, 0.0, double(nx_ - 1))); }
  int row(double y) const { return int(std::clamp((y - y0_) / cell_, 0.0, double(ny_ - 1))); }

  static constexpr double kMaxCellsPerBox = 4096.0;
  double x0_ = 0.0, y0_ = 0.0, x1_ = 0.0, y1_ = 0.0, cell_ = 1.0;
  int nx_ = 0, ny_ = 0;
  std::vector<int> start_;  // for each cell, where its items start in items_; then the end
  std::vector<int> items_;
  std::vector<int> everywhere_;
};

// Newton's steps from the times u on A and v on B to where the elements themselves cross.
// Unsettled where they leave the pieces' neighbourhood or do not settle; beyond where the
// crossing of their lines, circles or cubics lies past an end of either.
enum class TSettled { Yes, Unsettled, Beyond };

TSettled settle(const TElement &A, const TElement &B, double &u, double &v, double reach);

// Where the elements themselves cross, near where their straight pieces over the times
// a0..a1 on A and b0..b1 on B cross at (u, v): Newton's steps from there; where they do
// not settle, the pieces are halved and each pair of halves that still crosses is looked
// at in turn. A straight piece sags from its element, and pieces of elements that pass
// within the sag of each other without meeting cross where the elements do not: each
// halving quarters the sag, and only pieces that sag less than Newton's steps settle to
// (1e-8 mm, after 10 halvings of pieces sagging kSag) are taken to cross where the elements
// do. None where the elements do not cross there, or their crossing lies beyond an end.
std::optional<std::pair<double, double>> crossingNear(const TElement &A, double a0, double a1, const TElement &B,
                                                      double b0, double b1, double u, double v, int halvings);

}  // namespace quillon::offset_elements
