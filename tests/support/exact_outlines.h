#pragma once
// Outlines for tests of where holes lie, kept in their exact form: segments, circular
// arcs, whole circles and cubics in doubles. A test draws them as document shapes and
// measures how far a point lies from them from this exact geometry, not from the
// flattened outlines the program works on.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"

namespace quillon::test {

constexpr double kExactDegree = std::numbers::pi / 180.0;

struct TExactPoint {
  double x = 0.0, y = 0.0;
};

inline TExactPoint operator+(TExactPoint a, TExactPoint b) { return {a.x + b.x, a.y + b.y}; }
inline TExactPoint operator-(TExactPoint a, TExactPoint b) { return {a.x - b.x, a.y - b.y}; }
inline TExactPoint operator*(TExactPoint a, double k) { return {a.x * k, a.y * k}; }
inline double lengthOf(TExactPoint v) { return std::hypot(v.x, v.y); }
inline TPointF toFloat(TExactPoint p) { return {float(p.x), float(p.y)}; }

// One piece of an outline as drawn: a segment a-b, an arc about `a` of radius r from the
// angle `from` through `sweep` (degrees), a whole circle about `a` of radius r, or the
// cubic a, b, c, d.
struct TExactPiece {
  enum TKind { Segment, Arc, Circle, Cubic } Kind = Segment;
  TExactPoint a, b, c, d;
  double r = 0.0, from = 0.0, sweep = 0.0;

  TExactPoint arcPoint(double degrees) const {
    return {a.x + r * std::cos(degrees * kExactDegree), a.y + r * std::sin(degrees * kExactDegree)};
  }
  TExactPoint cubicPoint(double t) const {
    const double u = 1.0 - t;
    return a * (u * u * u) + b * (3.0 * u * u * t) + c * (3.0 * u * t * t) + d * (t * t * t);
  }
  // The point at the parameter t (0 to 1): along a segment or cubic by its parameter, along
  // an arc or circle by equal angles (a circle from its leftmost point, where the program's
  // circle starts its outline).
  TExactPoint at(double t) const {
    switch (Kind) {
      case Segment: return a + (b - a) * t;
      case Cubic: return cubicPoint(t);
      case Arc: return arcPoint(from + sweep * t);
      case Circle: return arcPoint(180.0 + 360.0 * t);
    }
    return a;
  }
  TExactPoint start() const { return Kind == Segment ? a : at(0.0); }
  TExactPoint end() const { return Kind == Segment ? b : Kind == Circle ? at(0.0) : at(1.0); }
  double length() const {
    switch (Kind) {
      case Segment: return lengthOf(b - a);
      case Arc: return r * std::fabs(sweep) * kExactDegree;
      case Circle: return 2.0 * std::numbers::pi * r;
      case Cubic: {
        double total = 0.0;
        for (int i = 0; i < 4000; ++i) total += lengthOf(cubicPoint((i + 1) / 4000.0) - cubicPoint(i / 4000.0));
        return total;
      }
    }
    return 0.0;
  }
  // The same piece run the other way.
  TExactPiece reversed() const {
    TExactPiece p = *this;
    if (Kind == Segment) std::swap(p.a, p.b);
    if (Kind == Cubic) {
      p.a = d;
      p.b = c;
      p.c = b;
      p.d = a;
    }
    if (Kind == Arc) {
      p.from = from + sweep;
      p.sweep = -sweep;
    }
    return p;
  }

  // The length along the piece from its start to its point nearest p: exact on segments,
  // arcs and circles, from 4000 equal steps in t on a cubic.
  double along(TExactPoint p) const {
    switch (Kind) {
      case Segment: {
        const TExactPoint d1 = b - a, w = p - a;
        const double len2 = d1.x * d1.x + d1.y * d1.y;
        return len2 > 0.0 ? std::clamp((w.x * d1.x + w.y * d1.y) / len2, 0.0, 1.0) * std::sqrt(len2) : 0.0;
      }
      case Circle: {
        double angle = std::fmod(std::atan2(p.y - a.y, p.x - a.x) / kExactDegree - 180.0, 360.0);
        if (angle < 0.0) angle += 360.0;
        return r * angle * kExactDegree;
      }
      case Arc: {
        double angle = std::atan2(p.y - a.y, p.x - a.x) / kExactDegree - from;
        if (sweep < 0.0) angle = -angle;
        angle = std::fmod(angle, 360.0);
        if (angle < 0.0) angle += 360.0;
        if (angle <= std::fabs(sweep)) return r * angle * kExactDegree;
        return lengthOf(p - start()) <= lengthOf(p - end()) ? 0.0 : length();
      }
      case Cubic: {
        double walked = 0.0, best = 0.0, nearest = lengthOf(p - a);
        for (int i = 1; i <= 4000; ++i) {
          walked += lengthOf(cubicPoint(i / 4000.0) - cubicPoint((i - 1) / 4000.0));
          const double d = lengthOf(p - cubicPoint(i / 4000.0));
          if (d < nearest) {
            nearest = d;
            best = walked;
          }
        }
        return best;
      }
    }
    return 0.0;
  }

  // How far p lies from the piece.
  double distance(TExactPoint p) const {
    switch (Kind) {
      case Segment: {
        const TExactPoint d1 = b - a, w = p - a;
        const double len2 = d1.x * d1.x + d1.y * d1.y;
        const double t = len2 > 0.0 ? std::clamp((w.x * d1.x + w.y * d1.y) / len2, 0.0, 1.0) : 0.0;
        return lengthOf(p - (a + d1 * t));
      }
      case Circle: return std::fabs(lengthOf(p - a) - r);
      case Arc: {
        // The angle of p from the start, counted in the sweep's sense.
        double along = std::atan2(p.y - a.y, p.x - a.x) / kExactDegree - from;
        if (sweep < 0.0) along = -along;
        along = std::fmod(along, 360.0);
        if (along < 0.0) along += 360.0;
        if (along <= std::fabs(sweep)) return std::fabs(lengthOf(p - a) - r);
        return std::min(lengthOf(p - start()), lengthOf(p - end()));
      }
      case Cubic: {
        // Samples, then a golden-section search about the nearest.
        constexpr int kSamples = 2000;
        int best = 0;
        double bestDistance = lengthOf(p - a);
        for (int i = 1; i <= kSamples; ++i) {
          const double dist = lengthOf(p - cubicPoint(double(i) / kSamples));
          if (dist < bestDistance) {
            bestDistance = dist;
            best = i;
          }
        }
        double lo = std::max(0.0, (best - 1.0) / kSamples), hi = std::min(1.0, (best + 1.0) / kSamples);
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int i = 0; i < 60; ++i) {
          const double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
          if (lengthOf(p - cubicPoint(m1)) < lengthOf(p - cubicPoint(m2)))
            hi = m2;
          else
            lo = m1;
        }
        return std::min(bestDistance, lengthOf(p - cubicPoint((lo + hi) / 2.0)));
      }
    }
    return 0.0;
  }
};

using TExactOutline = std::vector<TExactPiece>;

// The pieces, every field given (kind, points a to d, radius, start angle, sweep).
inline TExactPiece exactSegment(TExactPoint a, TExactPoint b) {
  return {TExactPiece::Segment, a, b, {}, {}, 0.0, 0.0, 0.0};
}
inline TExactPiece exactArc(TExactPoint centre, double r, double from, double sweep) {
  return {TExactPiece::Arc, centre, {}, {}, {}, r, from, sweep};
}
inline TExactPiece exactCircle(TExactPoint centre, double r) {
  return {TExactPiece::Circle, centre, {}, {}, {}, r, 0.0, 360.0};
}
inline TExactPiece exactCubic(TExactPoint a, TExactPoint b, TExactPoint c, TExactPoint d) {
  return {TExactPiece::Cubic, a, b, c, d, 0.0, 0.0, 0.0};
}

// The outline run the other way round.
inline TExactOutline reversedOutline(const TExactOutline &outline) {
  TExactOutline r;
  for (auto it = outline.rbegin(); it != outline.rend(); ++it) r.push_back(it->reversed());
  return r;
}

inline double distanceToOutline(const TExactOutline &outline, TPointF p) {
  double best = 1e300;
  for (const TExactPiece &piece : outline) best = std::min(best, piece.distance({p.X, p.Y}));
  return best;
}

// The length along the outline from its start to its point nearest p (the earlier piece on
// ties), with how far p lies from it.
inline double placeOnOutline(const TExactOutline &outline, TPointF p, double &distance) {
  distance = 1e300;
  double place = 0.0, before = 0.0;
  for (const TExactPiece &piece : outline) {
    const double d = piece.distance({p.X, p.Y});
    if (d < distance) {
      distance = d;
      place = before + piece.along({p.X, p.Y});
    }
    before += piece.length();
  }
  return place;
}

inline double outlineLength(const TExactOutline &outline) {
  double total = 0.0;
  for (const TExactPiece &piece : outline) total += piece.length();
  return total;
}

// A rectangle w x h with its first corner at `origin`, turned by `turn` degrees about it,
// its corners rounded to radius r (sharp at 0): sides and quarter arcs, clockwise on the
// screen (y down), each piece starting where the one before ends. Sides of no length
// (r half the width or height) are left out.
inline TExactOutline roundedRectangle(TExactPoint origin, double w, double h, double r, double turn) {
  const double ct = std::cos(turn * kExactDegree), st = std::sin(turn * kExactDegree);
  const auto at = [&](double x, double y) { return TExactPoint{origin.x + x * ct - y * st, origin.y + x * st + y * ct}; };
  TExactOutline o;
  const auto side = [&](double x0, double y0, double x1, double y1) {
    if (std::hypot(x1 - x0, y1 - y0) > 1e-9) o.push_back(exactSegment(at(x0, y0), at(x1, y1)));
  };
  const auto corner = [&](double x, double y, double from) {
    if (r > 0.0) o.push_back(exactArc(at(x, y), r, from + turn, 90.0));
  };
  side(r, 0.0, w - r, 0.0);
  corner(w - r, r, -90.0);
  side(w, r, w, h - r);
  corner(w - r, h - r, 0.0);
  side(w - r, h, r, h);
  corner(r, h - r, 90.0);
  side(0.0, h - r, 0.0, r);
  corner(r, r, 180.0);
  // A side runs exactly between the ends of the arcs beside it.
  for (std::size_t i = 0; i < o.size(); ++i) {
    TExactPiece &next = o[(i + 1) % o.size()];
    if (next.Kind == TExactPiece::Segment && o[i].Kind == TExactPiece::Arc) next.a = o[i].end();
    if (o[i].Kind == TExactPiece::Segment && next.Kind == TExactPiece::Arc) o[i].b = next.start();
  }
  return o;
}

// The pieces as document shapes on layer 0, one after another, each starting on the float
// point where the one before ended (and a closed outline's last ending where its first
// starts); then the command's end (ends rounded, intersections found). Returns the shapes
// in outline order.
inline std::vector<TQN_Path *> drawExactOutline(TEditor &editor, const TExactOutline &outline) {
  std::vector<TQN_Path *> shapes;
  if (outline.empty()) return shapes;
  const TPointF firstStart = toFloat(outline.front().start());
  const bool closed = lengthOf(outline.back().end() - outline.front().start()) < 1e-6;
  TPointF previousEnd = firstStart;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const TExactPiece &p = outline[i];
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
    const TPointF start = previousEnd;
    const TPointF end = closed && i + 1 == outline.size() ? firstStart : toFloat(p.end());
    switch (p.Kind) {
      case TExactPiece::Segment: s->drawLinePath(start, end); break;
      case TExactPiece::Cubic: s->drawBezierPath(start, toFloat(p.b), toFloat(p.c), end); break;
      case TExactPiece::Circle: s->drawEllipsePath(toFloat(p.a), float(2.0 * p.r), float(2.0 * p.r)); break;
      case TExactPiece::Arc: s->drawArcPath(toFloat(p.a), {float(p.r), float(p.r)}, start, end, float(p.sweep)); break;
    }
    previousEnd = s->EndPt();
    shapes.push_back(editor.doc().add(std::move(s), 0));
  }
  commandFinished(editor);
  return shapes;
}

}  // namespace quillon::test
