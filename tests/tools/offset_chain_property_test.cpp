// The offset tool on random chains drawn as pattern makers draw them: rounded rectangles
// with curved flaps, hearts, ovals and slots, sheaths to a tip, tabs, notches, thumb cuts,
// scallops (small ones too, a few millimetres wide), slots exactly twice the distance wide,
// spikes, outlines of many near-tangent lines, belt tips, and open chains cut out of them
// (some with a short chamfer at an end) or drawn on their own (hooks, zigzags); pieces from
// 0.05 to 300 mm, distances
// from 0.5 mm to 1/2 in in millimetre and inch steps, either side, either way round. Each
// copy is held to the invariants of the exact offset, worked out here independently of
// the builder (exact distances to the lines, arcs and curves; GEOS's buffer of the chain):
//   (a) a copy wherever the exact offset has points on that side;
//   (b) every point of the copy at the distance within 0.01 mm where its nearest point of
//       the chain lies inside a piece, and never nearer at a corner;
//   (c) a closed chain's copy closes in simple rings, one around the outline, inside it
//       one in each part of the buffer's inner edge (slivers of less than 0.05 mm² aside);
//   (d) no stretch of the exact offset on that side over 0.05 mm without a copy, but for
//       what lies inside the region a mitre at a corner adds beyond the round buffer;
//   (e) nothing of the copy crosses the chain;
//   (f) the copy on the pointer's side: not at the distance on the other side, a closed
//       chain's rings inside it or around it as the pointer is;
//   (g) a mitre at each corner of two lines on the copy's side whose mitre stands clear:
//       its legs keep the distance from the whole chain, and no other stretch of the exact
//       offset nor another corner's mitre enters the region it adds (rounding every corner
//       would pass (a) to (f));
//   (h) on every third closed chain whose copy is one ring, that copy offset again on the
//       same side lies nowhere nearer the chain than the two distances' sum, and where the
//       chain has no mitre on that side, along the copy at the sum within 0.01 mm.
// The cases come from several seeds, each run in CI in shards.
// Every case comes from the seed and its index alone. A failure names the case, the seed,
// the chain as text and how to repeat it: QUILLON_OFFSET_CASE=<index> runs that case
// alone (QUILLON_OFFSET_SEED=<seed> for a seed other than the first, and with
// QUILLON_OFFSET_CASES=<count> as many cases of it), and QUILLON_OFFSET_CASE_PNG=<file> then draws it (chain white, exact offset
// green, the mitres' regions blue, copy red, the faults yellow),
// QUILLON_OFFSET_CASE_ZOOM=<x>,<y>,<half width in mm> only around a point.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/bezier.h"
#include "model/shape.h"
#include "tools/offset_builder.h"
#include "tools/offset_chain_checks.h"

namespace quillon {
namespace offset_chain_property_test {

using namespace offset_chain_checks;

// The seeds the cases come from, each run in CI; QUILLON_OFFSET_SEED and
// QUILLON_OFFSET_CASES run another seed, or more cases, in its place (a wider run).
constexpr std::uint32_t kSeed = 20261217;
const std::vector<std::uint32_t> kSeeds{kSeed, 1, 4242};
constexpr int kCases = 1200;
// The cases run in shards, each its own ctest test (see tests/CMakeLists.txt), so that
// several cores share them: case i runs in shard i % kShards.
constexpr int kShards = 6;

constexpr double kInch = 25.4;

// ----- drawing the chains -----

// Draws a chain piece by piece from a point in a heading (degrees, y down: a positive
// turn goes clockwise on the screen), as a pen goes round an outline.
struct Pen {
  std::vector<Piece> pieces;
  V at{};
  double h = 0.0;

  void lineBy(double length) { lineTo(at + heading(h) * length); }
  void lineTo(V to) {
    if (dist(at, to) > 0.0) h = angleOf(to - at);
    pieces.push_back(line(at, to));
    at = to;
  }
  void turn(double degrees) { h += degrees; }
  // An arc leaving in the heading, its radius and sweep (positive: turning clockwise).
  void arc(double r, double sweep) {
    const Piece a = arcLeaving(at, h, r, sweep);
    pieces.push_back(a);
    at = a.at(1);
    h += sweep;
  }
  // An arc to `to` through the sweep, whatever the heading.
  void arcTo(V to, double sweep) {
    const V along = to - at;
    const V across = V{along.y, -along.x} * (1.0 / std::hypot(along.x, along.y));
    const double half = sweep / 2 * std::numbers::pi / 180;
    const double r = dist(at, to) / (2 * std::sin(std::fabs(half)));
    const V mid = (at + to) * 0.5, toCentre = across * (r * std::cos(half));
    // Of the two centres at that radius, the one about which the sweep takes at to `to`.
    Piece a = arcAbout(mid + toCentre, r, angleOf(at - (mid + toCentre)), sweep);
    if (dist(a.at(1), to) > dist(arcAbout(mid - toCentre, r, angleOf(at - (mid - toCentre)), sweep).at(1), to))
      a = arcAbout(mid - toCentre, r, angleOf(at - (mid - toCentre)), sweep);
    pieces.push_back(a);
    h = angleOf(a.tangent(1));
    at = a.at(1);
  }
  void curveTo(V c1, V c2, V to) {
    pieces.push_back(curve(at, c1, c2, to));
    h = angleOf(to - c2);
    at = to;
  }
  // Closes the outline on its first point with a line (or the last line or curve moved
  // onto it where it ends within rounding of it).
  void close() {
    const V start = pieces.front().at(0);
    Piece &last = pieces.back();
    if (dist(at, start) < 1e-6 && last.kind != Kind::Arc) {
      last.p3 = start;
      if (last.kind == Kind::Line) last.p2 = start;
    } else if (dist(at, start) >= 1e-6) {
      lineTo(start);
    }
    at = start;
  }
};

class Generator {
 public:
  explicit Generator(int index, std::uint32_t seed = kSeed) {
    std::seed_seq seq{seed, std::uint32_t(index)};
    rng_.seed(seq);
  }

  double between(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int count(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return between(0, 1) < p; }
  double sign() { return chance(0.5) ? 1.0 : -1.0; }
  template <typename T>
  const T &oneOf(const std::vector<T> &v) {
    return v[std::size_t(count(0, int(v.size()) - 1))];
  }
  // A length in [lo, hi], spread evenly over its logarithm: as many small pieces as large.
  double size(double lo, double hi) { return std::exp(between(std::log(lo), std::log(hi))); }

  // Lengths as drawn: in inches on the 1/16 in grid, else in millimetres to 0.5 mm (never
  // below the smallest step).
  double drawn(double mm) const {
    const double step = inches_ ? kInch / 16 : 0.5;
    return std::max(step, std::round(mm / step) * step);
  }
  void setInches(bool inches) { inches_ = inches; }
  bool inches() const { return inches_; }

  // Where an outline starts: on whole millimetres, or in inches at odd eighths.
  V origin() {
    if (inches_) return {(count(0, 4) + (2 * count(0, 3) + 1) / 8.0) * kInch, (count(0, 4) + (2 * count(0, 3) + 1) / 8.0) * kInch};
    return {double(count(5, 150)), double(count(5, 150))};
  }

 private:
  std::mt19937 rng_;
  bool inches_ = false;
};

// A corner of an outline: an arc of r, or a sharp turn.
void corner(Pen &pen, double r, double turn) {
  if (r > 0.0) pen.arc(r, turn);
  else pen.turn(turn);
}

// Some sharp corners between two lines cut by a tiny chamfer of 0.05 to 0.3 mm.
void chamferSomeCorners(Generator &g, Chain &chain) {
  std::vector<Piece> out;
  const std::size_t n = chain.pieces.size();
  std::vector<Piece> pieces = chain.pieces;
  for (std::size_t i = 0; i < n; ++i) {
    Piece &a = pieces[i];
    if (!chain.closed && i + 1 == n) {
      out.push_back(a);
      break;
    }
    Piece &b = pieces[(i + 1) % n];
    const double cut = g.between(0.05, 0.3);
    const bool sharp = a.kind == Kind::Line && b.kind == Kind::Line && dist(a.tangent(1), b.tangent(0)) > 0.02;
    if (!sharp || !g.chance(0.2) || dist(a.p0, a.p3) < 3 * cut + 1.0 || dist(b.p0, b.p3) < 3 * cut + 1.0 ||
        (chain.closed && i + 1 == n)) {
      out.push_back(a);
      continue;
    }
    const V corner = a.p3, from = corner - a.tangent(1) * cut, to = corner + b.tangent(0) * cut;
    out.push_back(line(a.p0, from));
    out.push_back(line(from, to));
    b = line(to, b.p3);
  }
  chain.pieces = out;
}

// A corner radius: none, tiny, small, the distance itself, or large.
double cornerRadius(Generator &g, double d, double limit) {
  const double pick = g.between(0, 1);
  double r = 0.0;
  if (pick < 0.25) r = 0.0;
  else if (pick < 0.35) r = g.between(0.05, 0.5);
  else if (pick < 0.55) r = d;
  else r = g.drawn(g.between(1.0, limit));
  return std::min(r, limit);
}

// A straight edge of the length heading on, or a curved flap bulging out of it (to the
// left of the way round, outside a clockwise outline), or a row of scallops.
void edge(Generator &g, Pen &pen, double length, double flapChance, double scallopChance) {
  if (length <= 0.0) return;
  const V dir = heading(pen.h), out{dir.y, -dir.x};
  const V to = pen.at + dir * length;
  const double heading0 = pen.h;
  if (g.chance(flapChance)) {
    const double depth = length * g.between(0.1, 0.8);
    pen.curveTo(pen.at + dir * (length * g.between(0.0, 0.4)) + out * depth,
                to - dir * (length * g.between(0.0, 0.4)) + out * depth, to);
  } else if (g.chance(scallopChance)) {
    const int n = g.count(2, 20);
    const bool arcs = g.chance(0.6);
    // Arcs bulging out of the outline (turning clockwise), a few into it.
    const double sweep = g.between(40, 180) * (g.chance(0.8) ? 1.0 : -1.0);
    for (int i = 0; i < n; ++i) {
      const V a = pen.at, b = to - dir * (length * (n - 1 - i) / n);
      if (arcs) {
        pen.arcTo(b, sweep);
      } else {
        const double bump = dist(a, b) * g.between(0.2, 0.7);
        pen.curveTo(a + (b - a) * 0.2 + out * bump, a + (b - a) * 0.8 + out * bump, b);
      }
    }
  } else {
    pen.lineTo(to);
  }
  pen.h = heading0;
}

// A rounded rectangle, clockwise, its edges straight, flaps or scallops.
Chain roundedRectangle(Generator &g, double scale, double d) {
  const double w = g.drawn(scale * g.between(0.4, 1.0)), h = g.drawn(scale * g.between(0.3, 1.0));
  const double r = cornerRadius(g, d, std::min(w, h) / 2 * 0.9);
  Pen pen{{}, g.origin() + V{r, 0}, 0.0};
  const double flaps = g.chance(0.6) ? 0.35 : 0.0, scallops = g.chance(0.3) ? 0.3 : 0.0;
  for (int side = 0; side < 4; ++side) {
    edge(g, pen, (side % 2 == 0 ? w : h) - 2 * r, side == 0 ? 2 * flaps : flaps, scallops);
    corner(pen, r, 90);
  }
  pen.close();
  return {"rounded rectangle", pen.pieces, true};
}

// A heart of two cubics (or four, each cut in two), its curves drawn freely.
Chain heart(Generator &g, double scale) {
  const double u = scale / 4.5;
  const V o = g.origin() + V{2.25 * u, 1.5 * u};
  const V dip = o, tip = o + V{g.between(-0.2, 0.2) * u, 2.25 * u * g.between(0.8, 1.3)};
  const double spread = g.between(1.8, 2.7), lift = g.between(1.0, 2.0);
  std::vector<Piece> pieces{curve(dip, dip + V{0, -lift * u}, o + V{spread * u, -0.5 * u}, tip),
                            curve(tip, o + V{-spread * u * g.between(0.9, 1.1), -0.5 * u}, dip + V{0, -lift * u * g.between(0.9, 1.1)}, dip)};
  if (g.chance(0.4)) {
    std::vector<Piece> halves;
    for (const Piece &p : pieces) {
      // De Casteljau at t = 1/2.
      const V a = (p.p0 + p.p1) * 0.5, b = (p.p1 + p.p2) * 0.5, c = (p.p2 + p.p3) * 0.5;
      const V ab = (a + b) * 0.5, bc = (b + c) * 0.5, m = (ab + bc) * 0.5;
      halves.push_back(curve(p.p0, a, ab, m));
      halves.push_back(curve(m, bc, c, p.p3));
    }
    pieces = halves;
  }
  return {"heart", pieces, true};
}

// An oval of four cubics, or a slot of two lines and two half circles (often of the
// distance as radius).
Chain oval(Generator &g, double scale, double d) {
  const V o = g.origin();
  if (g.chance(0.5)) {
    const double rx = g.drawn(scale / 2), ry = g.drawn(scale / 2 * g.between(0.3, 1.0)), k = 0.5523 * g.between(0.9, 1.1);
    const V c = o + V{rx, ry};
    const std::array<V, 4> at{c + V{rx, 0}, c + V{0, ry}, c + V{-rx, 0}, c + V{0, -ry}};
    const std::array<V, 4> dirs{V{0, ry}, V{-rx, 0}, V{0, -ry}, V{rx, 0}};
    std::vector<Piece> pieces;
    for (int i = 0; i < 4; ++i) {
      const V a = at[std::size_t(i)], b = at[std::size_t((i + 1) % 4)];
      pieces.push_back(curve(a, a + dirs[std::size_t(i)] * k, b - dirs[std::size_t((i + 1) % 4)] * k, b));
    }
    return {"oval", pieces, true};
  }
  const double r = g.chance(0.4) ? d : g.drawn(g.between(0.5, scale / 4)), length = g.drawn(scale * g.between(0.3, 1.0));
  Pen pen{{}, o + V{r, 0}, 0.0};
  pen.lineBy(length);
  pen.arc(r, 180);
  pen.lineBy(length);
  pen.arc(r, 180);
  pen.close();
  return {"slot", pen.pieces, true};
}

// A knife sheath: a straight mouth and two curves to a sharp tip, sometimes a welt line.
Chain sheath(Generator &g, double scale) {
  const double w = g.drawn(scale * g.between(0.2, 0.45)), length = g.drawn(scale);
  const V o = g.origin();
  const V tip = o + V{w * g.between(0.2, 0.8), length};
  const double bulge = w * g.between(0.0, 0.5);
  Pen pen{{}, o, 0.0};
  pen.lineTo(o + V{w, 0});
  pen.curveTo(o + V{w + bulge, length * g.between(0.2, 0.5)}, tip + V{w * g.between(0.0, 0.3), -length * g.between(0.1, 0.4)}, tip);
  if (g.chance(0.3)) {
    pen.curveTo(tip + V{-w * g.between(0.0, 0.3), -length * g.between(0.1, 0.4)}, o + V{-bulge, length * 0.6}, o + V{0, length * 0.3});
    pen.lineTo(o);
  } else {
    pen.curveTo(tip + V{-w * g.between(0.0, 0.3), -length * g.between(0.1, 0.4)}, o + V{-bulge, length * g.between(0.2, 0.5)}, o);
  }
  pen.close();
  return {"sheath", pen.pieces, true};
}

// A rectangle with one of the things cut into or added to its top edge: a tab (square or
// rounded), V notches, a slot notch, a thumb cut (half circle or curve), or narrow spikes.
Chain featuredRectangle(Generator &g, double scale, double d, int feature) {
  const double w = g.drawn(scale * g.between(0.5, 1.0)), h = g.drawn(scale * g.between(0.3, 0.8));
  const double r = cornerRadius(g, d, std::min(w, h) / 4);
  Pen pen{{}, g.origin() + V{r, 0}, 0.0};
  const double top = w - 2 * r;
  std::string name;
  // The features along the top edge: each takes `span` of it, between straight parts.
  const auto along = [&](int count, double span, auto draw) {
    const double rest = (top - count * span) / (count + 1);
    for (int i = 0; i < count; ++i) {
      pen.lineBy(rest);
      draw();
      pen.h = 0.0;
    }
    pen.lineBy(rest);
  };
  if (feature == 0) {
    name = "tab";
    const double tw = g.drawn(top * g.between(0.15, 0.6)), th = g.drawn(g.between(0.05, 1.0) * h);
    const int shape = g.count(0, 2);
    along(1, tw, [&] {
      pen.turn(-90);
      pen.lineBy(th);
      if (shape == 0) {
        pen.turn(90);
        pen.lineBy(tw);
        pen.turn(90);
      } else if (shape == 1) {
        pen.arc(tw / 2, 180);
      } else {
        const double tr = std::min(tw / 2, th) * g.between(0.1, 0.9);
        pen.arc(tr, 90);
        pen.lineBy(tw - 2 * tr);
        pen.arc(tr, 90);
      }
      pen.lineBy(th);
      pen.turn(-90);
    });
  } else if (feature == 1) {
    name = "notches";
    const int n = g.count(1, 5);
    const double span = std::min(top / (n + 1), g.drawn(g.between(0.3, 2.0) * d + 0.5));
    const double depth = g.drawn(std::min(h * 0.8, span * g.between(0.5, 4.0)));
    const bool square = g.chance(0.3);
    along(n, span, [&] {
      const V start = pen.at;
      if (square) {
        pen.turn(90);
        pen.lineBy(depth);
        pen.turn(-90);
        pen.lineBy(span);
        pen.turn(-90);
        pen.lineBy(depth);
      } else {
        pen.lineTo(start + V{span * g.between(0.3, 0.7), depth});
        pen.lineTo(start + V{span, 0});
      }
    });
  } else if (feature == 2) {
    name = "thumb cut";
    const double cr = g.drawn(std::min(top / 3, h * 0.8) * g.between(0.1, 0.5));
    const bool round = g.chance(0.6);
    along(1, 2 * cr, [&] {
      if (round) {
        pen.turn(90);
        pen.arc(cr, -180);
      } else {
        const V a = pen.at, b = a + V{2 * cr, 0};
        pen.curveTo(a + V{cr * g.between(0.0, 0.6), cr * 1.3}, b + V{-cr * g.between(0.0, 0.6), cr * 1.3}, b);
      }
    });
  } else {
    name = "spikes";
    const int n = g.count(1, 4);
    const double span = std::min(top / (n + 1), g.drawn(g.between(0.2, 3.0) * d + 0.2));
    const double tall = span * g.between(1.0, 8.0);
    const bool curved = g.chance(0.4);
    along(n, span, [&] {
      const V a = pen.at, b = a + V{span, 0}, tip = a + V{span * g.between(0.2, 0.8), -tall};
      if (curved) {
        pen.curveTo(a + V{0, -tall * 0.5}, tip + V{-span * 0.2, tall * 0.2}, tip);
        pen.curveTo(tip + V{span * 0.2, tall * 0.2}, b + V{0, -tall * 0.5}, b);
      } else {
        pen.lineTo(tip);
        pen.lineTo(b);
      }
    });
  }
  corner(pen, r, 90);
  for (int side = 1; side < 4; ++side) {
    pen.lineBy((side % 2 == 0 ? w : h) - 2 * r);
    corner(pen, r, 90);
  }
  pen.close();
  return {name, pen.pieces, true};
}

// A star of narrow spikes, its sides lines or curves.
Chain star(Generator &g, double scale) {
  const int n = g.count(3, 12);
  const double outer = scale / 2, inner = outer * g.between(0.2, 0.8);
  const V c = g.origin() + V{outer, outer};
  std::vector<V> pts;
  for (int i = 0; i < 2 * n; ++i) pts.push_back(c + heading(180.0 * i / n) * (i % 2 == 0 ? outer : inner));
  Pen pen{{}, pts[0], 0.0};
  const bool curved = g.chance(0.4);
  for (std::size_t i = 1; i <= pts.size(); ++i) {
    const V to = pts[i % pts.size()];
    if (curved) {
      const V along = to - pen.at, bow = V{along.y, -along.x} * g.between(-0.15, 0.15);
      pen.curveTo(pen.at + along * 0.33 + bow, pen.at + along * 0.67 + bow, to);
    } else {
      pen.lineTo(to);
    }
  }
  pen.pieces.back().p3 = pts[0];
  if (pen.pieces.back().kind == Kind::Line) pen.pieces.back().p2 = pts[0];
  return {"star", pen.pieces, true};
}

// An outline of many lines turning by a few degrees each (an imported circle or
// ellipse), or a rounded rectangle whose arcs leave their lines with a small kink.
Chain nearTangent(Generator &g, double scale, double d) {
  if (g.chance(0.5)) {
    const int n = g.count(12, 90);
    const double rx = scale / 2, ry = rx * g.between(0.4, 1.0);
    const V c = g.origin() + V{rx, ry};
    std::vector<V> pts;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * (i + g.between(-0.2, 0.2)) / n;
      pts.push_back(c + V{rx * std::cos(a), ry * std::sin(a)});
    }
    Pen pen{{}, pts[0], 0.0};
    for (std::size_t i = 1; i < pts.size(); ++i) pen.lineTo(pts[i]);
    pen.close();
    return {"many lines", pen.pieces, true};
  }
  const double w = g.drawn(scale * g.between(0.5, 1.0)), h = g.drawn(scale * g.between(0.4, 1.0));
  const double r = std::max(0.5, cornerRadius(g, d, std::min(w, h) / 3));
  // From the end of the top edge round to its start; the top edge closes the outline.
  Pen pen{{}, g.origin() + V{w - r, 0}, 0.0};
  for (int side = 0; side < 4; ++side) {
    if (side > 0) pen.lineBy((side % 2 == 0 ? w : h) - 2 * r);
    const double kink = g.sign() * g.size(0.02, 3.0);
    pen.turn(kink);
    pen.arc(r, 90 - kink);
    pen.h = 90.0 * (side + 1);
  }
  pen.close();
  return {"kinked rounded rectangle", pen.pieces, true};
}

// A strap's end: two long sides and a tip, pointed, round, or of two curves.
Chain beltTip(Generator &g, double scale) {
  const double w = g.drawn(std::max(3.0, scale * g.between(0.1, 0.3))), length = g.drawn(scale);
  const V o = g.origin();
  Pen pen{{}, o, 0.0};
  pen.lineBy(length);
  const int tip = g.count(0, 2);
  if (tip == 0) {
    pen.lineTo(o + V{length + w * g.between(0.3, 1.5), w / 2});
    pen.lineTo(o + V{length, w});
  } else if (tip == 1) {
    pen.arc(w / 2, 180);
  } else {
    const V point = o + V{length + w * g.between(0.5, 1.5), w / 2};
    pen.curveTo(o + V{length + w * 0.4, 0}, point + V{0, -w * 0.3}, point);
    pen.curveTo(point + V{0, w * 0.3}, o + V{length + w * 0.4, w}, o + V{length, w});
  }
  pen.h = 180.0;
  pen.lineTo(o + V{0, w});
  pen.close();
  return {"belt tip", pen.pieces, true};
}

// Open chains of their own: a hook (a line into an arc of 200 to 300 degrees, and on), a
// zigzag.
Chain hook(Generator &g, double scale) {
  Pen pen{{}, g.origin(), g.between(0, 360)};
  pen.lineBy(g.drawn(scale * g.between(0.2, 1.0)));
  if (g.chance(0.5)) pen.turn(g.between(-30, 30));
  pen.arc(g.drawn(scale * g.between(0.05, 0.3)), g.sign() * g.between(200, 300));
  if (g.chance(0.7)) pen.lineBy(g.drawn(scale * g.between(0.05, 0.5)));
  return {"hook", pen.pieces, false};
}

Chain zigzag(Generator &g, double scale) {
  const int n = g.count(3, 30);
  const double step = std::max(0.2, scale / n), tall = step * g.between(0.3, 4.0);
  Pen pen{{}, g.origin(), 0.0};
  const V o = pen.at;
  for (int i = 1; i <= n; ++i) pen.lineTo(o + V{step * i, i % 2 == 1 ? tall : 0.0});
  return {"zigzag", pen.pieces, false};
}

// The distances a user types: millimetres, and inches in sixteenths and thirty-seconds.
const std::vector<double> kMillimetres{0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 5, 6, 7, 8, 10, 12};
const std::vector<double> kInches{1.0 / 16, 3.0 / 32, 1.0 / 8, 5.0 / 32, 3.0 / 16, 7.0 / 32, 1.0 / 4,
                                  5.0 / 16, 3.0 / 8,  7.0 / 16, 1.0 / 2};

struct Case {
  int index = 0;
  std::uint32_t seed = kSeed;
  Chain chain;
  double d = 0.0;
  std::string distanceText;
  double side = 1.0;
  Drawn drawn = Drawn::Forward;
  std::size_t clicked = 0;
};

// Whether the chain is fit to draw: every piece of some length, no two of its joints
// that are not neighbours within the chain sorter's reach of each other (0.5 mm in x and
// y: the tool would read another chain), an open chain's ends apart, and no crossing.
bool fitToDraw(const Chain &chain) {
  for (const Piece &p : chain.pieces) {
    if (p.kind == Kind::Arc && (p.r < 0.02 || std::fabs(p.sweep) < 0.05 || std::fabs(p.sweep) > 359)) return false;
    if (p.kind != Kind::Arc && dist(p.p0, p.p3) < 0.04) return false;
    if (!std::isfinite(p.at(0.5).x) || !std::isfinite(p.at(0.5).y)) return false;
  }
  std::vector<V> joints;
  for (const Piece &p : chain.pieces) joints.push_back(p.at(0));
  if (!chain.closed) joints.push_back(chain.pieces.back().at(1));
  const std::size_t n = joints.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (chain.closed && i == 0 && j == n - 1) continue;
      if (std::fabs(joints[i].x - joints[j].x) <= 0.6 && std::fabs(joints[i].y - joints[j].y) <= 0.6) return false;
    }
  GeosCheck geos;
  std::vector<V> pts = chainPolyline(chain);
  if (chain.closed) pts.push_back(pts.front());
  return geos.simple(geos.lineString(pts));
}

Case makeCase(int index, std::uint32_t seed = kSeed) {
  Generator g(index, seed);
  Case c;
  c.index = index;
  c.seed = seed;
  for (int attempt = 0;; ++attempt) {
    g.setInches(g.chance(0.4));
    const bool inchDistance = g.chance(0.5);
    const double unitDistance = inchDistance ? g.oneOf(kInches) : g.oneOf(kMillimetres);
    c.d = inchDistance ? unitDistance * kInch : unitDistance;
    std::ostringstream text;
    if (inchDistance) text << unitDistance << " in (" << c.d << " mm)";
    else text << c.d << " mm";
    c.distanceText = text.str();
    const double scale = g.size(3.0, 300.0);
    const int family = g.count(0, 12);
    switch (family) {
      case 0: c.chain = roundedRectangle(g, scale, c.d); break;
      case 1: c.chain = heart(g, scale); break;
      case 2: c.chain = oval(g, scale, c.d); break;
      case 3: c.chain = sheath(g, scale); break;
      case 4:
      case 5:
      case 6:
      case 7: c.chain = featuredRectangle(g, scale, c.d, family - 4); break;
      case 8: c.chain = star(g, scale); break;
      case 9: c.chain = nearTangent(g, scale, c.d); break;
      case 10: c.chain = beltTip(g, scale); break;
      case 11: c.chain = hook(g, scale); break;
      default: c.chain = zigzag(g, scale); break;
    }
    // Two of five closed outlines are cut open: a run of their pieces, as a stitching
    // line along part of an edge.
    if (c.chain.closed && c.chain.pieces.size() >= 3 && g.chance(0.4)) {
      const std::size_t n = c.chain.pieces.size(), from = std::size_t(g.count(0, int(n) - 1));
      const std::size_t length = std::size_t(g.count(2, int(n) - 1));
      std::vector<Piece> run;
      for (std::size_t i = 0; i < length; ++i) run.push_back(c.chain.pieces[(from + i) % n]);
      c.chain = {"open part of a " + c.chain.name, run, false};
    }
    chamferSomeCorners(g, c.chain);
    c.chain.name += c.chain.closed ? " (closed)" : " (open)";
    if (c.chain.pieces.size() >= 2 && fitToDraw(c.chain)) break;
    // Never reached in practice: each draw is fit to draw more often than not.
    if (attempt > 1000) throw std::runtime_error("no chain fit to draw");
  }
  c.side = g.sign();
  c.drawn = g.chance(0.5) ? Drawn::Forward : Drawn::Reversed;
  // The pointer beside a piece of 1 mm or more where there is one.
  std::vector<std::size_t> long_;
  for (std::size_t i = 0; i < c.chain.pieces.size(); ++i)
    if (dist(c.chain.pieces[i].at(0), c.chain.pieces[i].at(1)) >= 1.0) long_.push_back(i);
  c.clicked = long_.empty() ? std::size_t(g.count(0, int(c.chain.pieces.size()) - 1)) : g.oneOf(long_);
  return c;
}

// ----- the checks -----

constexpr double kDistanceTolerance = 0.01;
constexpr double kMissingLimit = 0.05;
// How near a copy must pass a point of the exact offset to count as its copy there: the
// distance tolerance and a little for the polylines the copy and the exact offset are
// measured on.
constexpr double kCoverReach = 0.012;

// The exact parallel of each piece at the signed distance, as polylines whose chords
// stray less than 1e-4 mm from it; none for an arc whose parallel has no radius.
std::vector<std::vector<V>> rawParallels(const Chain &chain, double sd) {
  std::vector<std::vector<V>> out;
  for (const Piece &p : chain.pieces) {
    int n = 1;
    if (p.kind == Kind::Arc) {
      const double r = p.offsetRadius(sd);
      if (r <= 1e-9) continue;
      const double step = 2 * std::acos(std::max(0.0, 1 - 1e-4 / r));
      n = std::clamp(int(std::ceil(std::fabs(p.sweep) * std::numbers::pi / 180 / step)), 8, 20000);
    } else if (p.kind == Kind::Curve) {
      n = 2000;
    }
    out.emplace_back();
    for (int i = 0; i <= n; ++i) out.back().push_back(p.offsetAt(double(i) / n, sd));
  }
  return out;
}

// A copy as points along it whose chords stray less than 1e-3 mm from it (an arc) or
// 0.2 mm apart (a curve).
std::vector<V> finePoints(const TQN_Path &s) {
  if (s.isKind(TShapeKind::Line)) return {of(s.StartPt()), of(s.EndPt())};
  std::vector<V> pts;
  if (s.isKind(TShapeKind::Arc)) {
    const double r = std::max(1e-3, double(s.Width()));
    const double step = 2 * std::acos(std::max(0.0, 1 - 1e-3 / r)) * 180 / std::numbers::pi;
    const int n = std::clamp(int(std::ceil(std::fabs(s.SweepAngle()) / step)), 8, 20000);
    const V c = of(s.Center());
    const double a = angleOf(of(s.StartPt()) - c);
    for (int i = 0; i <= n; ++i) pts.push_back(c + heading(a + s.SweepAngle() * i / n) * s.Width());
    return pts;
  }
  const TCubicBezier b{s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt()};
  const double hull = dist(of(b.P0), of(b.P1)) + dist(of(b.P1), of(b.P2)) + dist(of(b.P2), of(b.P3));
  const int n = std::clamp(int(std::ceil(hull / 0.2)), 64, 4000);
  for (int i = 0; i <= n; ++i) pts.push_back(of(bezierPointAt(b, double(i) / n)));
  return pts;
}

struct Stretch {
  double length = 0.0;
  V at{};
};

// The stretches of the exact offset on the side (points of the pieces' parallels that
// lie at the distance from the chain and nowhere nearer, within 1e-3 mm) that no copy
// passes within kCoverReach of. `parallelsOutsideBuffer` are the parallels less what lies
// clearly inside the chain's buffer; the copies' lines may be null (no copy), else
// `copyPolylines` are their points, on which each point GEOS finds out of the copies'
// reach is measured again. None where GEOS fails.
std::optional<std::vector<Stretch>> uncoveredStretches(GeosCheck &geos, const Chain &chain, double d,
                                                       const GEOSGeometry *parallelsOutsideBuffer,
                                                       const GEOSGeometry *copyLines,
                                                       const std::vector<std::vector<V>> &copyPolylines) {
  const GEOSGeometry *uncovered = parallelsOutsideBuffer;
  if (copyLines) uncovered = geos.difference(parallelsOutsideBuffer, geos.buffer(copyLines, kCoverReach, 8));
  if (!uncovered) return std::nullopt;
  std::vector<Stretch> out;
  for (const std::vector<V> &pl : geos.polylinesOf(uncovered)) {
    double total = 0.0;
    for (std::size_t i = 0; i + 1 < pl.size(); ++i) total += dist(pl[i], pl[i + 1]);
    const double step = total > 1.0 ? 0.02 : 0.004;
    std::optional<Stretch> run;
    V last{};
    const auto finish = [&] {
      if (run) out.push_back(*run);
      run.reset();
    };
    for (std::size_t i = 0; i + 1 < pl.size(); ++i) {
      const double segment = dist(pl[i], pl[i + 1]);
      const int n = std::max(1, int(std::ceil(segment / step)));
      for (int k = (i == 0 ? 0 : 1); k <= n; ++k) {
        const V q = pl[i] + (pl[i + 1] - pl[i]) * (double(k) / n);
        const bool reached = std::any_of(copyPolylines.begin(), copyPolylines.end(), [&](const std::vector<V> &pts) {
          return pts.size() > 1 && distanceToPolyline(q, pts) <= kCoverReach;
        });
        if (!reached && nearestOnChain(chain, q).distance >= d - 1e-3) {
          if (!run) run = Stretch{0.0, q};
          else run->length += dist(last, q);
          last = q;
        } else {
          finish();
        }
      }
    }
    finish();
  }
  return out;
}

// How far inside a mitre's region the exact offset must lie to be left out of (d).
constexpr double kWedgeMargin = 0.01;

// The exact offset less what lies more than kWedgeMargin inside the region a mitre adds
// beyond the round buffer at a corner (see mitreWedges): the outline runs round it there,
// so no copy is owed to it. Of a region that runs across the chain only the part on the
// corner's side of it counts: what lies beyond the chain is no part of that join. Null
// where GEOS fails.
const GEOSGeometry *outsideTheMitres(GeosCheck &geos, const Chain &chain, const GEOSGeometry *chainLine, double d,
                                     double side, const GEOSGeometry *offset) {
  for (const std::vector<V> &wedge : mitreWedges(chain, d, side)) {
    if (!offset) break;
    const GEOSGeometry *region = geos.polygon(wedge);
    if (!geos.valid(region)) continue;
    const GEOSGeometry *inner = geos.buffer(region, -kWedgeMargin);
    if (inner && !geos.empty(inner) && geos.intersects(inner, chainLine))
      inner = geos.partNearest(geos.difference(inner, geos.buffer(chainLine, kWedgeMargin, 8)), wedge.front());
    if (!inner || geos.empty(inner)) continue;
    offset = geos.difference(offset, inner);
  }
  return offset;
}

// Whether the exact offset of an open chain has points on the side: the edge of its
// buffer (sampled every 0.2 mm), less the round ends about its free ends, where it lies on
// that side of its nearest point of the chain; beside a corner, on the corner's outer side.
bool openOffsetExists(GeosCheck &geos, const Chain &chain, const GEOSGeometry *chainLine, double d, double side) {
  const GEOSGeometry *edge = geos.boundary(geos.buffer(chainLine, d, 16));
  if (!edge) return false;
  const std::size_t n = chain.pieces.size();
  for (const std::vector<V> &pl : geos.polylinesOf(edge))
    for (std::size_t i = 0; i + 1 < pl.size(); ++i) {
      const int steps = std::max(1, int(std::ceil(dist(pl[i], pl[i + 1]) / 0.2)));
      for (int k = 0; k < steps; ++k) {
        const V q = pl[i] + (pl[i + 1] - pl[i]) * (double(k) / steps);
        const ChainFoot f = nearestOnChain(chain, q);
        // Only the edge at the distance: GEOS's buffer of a line that nearly closes on
        // itself may hold a hole of its own making.
        if (std::fabs(f.distance - d) > kDistanceTolerance) continue;
        if (f.inside) {
          if (f.side == side) return true;
          continue;
        }
        // The joint it lies beside: a free end (the round end beyond it counts for neither
        // side) or a corner, whose outer side is the left where the chain turns clockwise.
        for (std::size_t j = 0; j <= n; ++j) {
          const V joint = j < n ? chain.pieces[j].at(0) : chain.pieces[n - 1].at(1);
          if (std::fabs(dist(q, joint) - f.distance) > 1e-6) continue;
          if (j == 0 && dot(q - joint, chain.pieces[0].tangent(0)) < 0) break;
          if (j == n && dot(q - joint, chain.pieces[n - 1].tangent(1)) > 0) break;
          if (j == 0 || j == n) {
            if (f.side == side) return true;
            break;
          }
          const double outer = cross(chain.pieces[j - 1].tangent(1), chain.pieces[j].tangent(0)) > 0 ? 1.0 : -1.0;
          if (outer == side) return true;
          break;
        }
      }
    }
  return false;
}

// The tips of the mitres the copy must reach: at each corner of two lines on the outer
// side of its turn, the copy's side, where the parallels' lines cross within ten times the
// distance of their ends, ahead of the one and behind the other, and the mitre stands
// clear: both legs (from each parallel's end to the tip) keep the distance from the whole
// chain (and more than 0.01 mm more from the other pieces), and neither a stretch of the exact
// offset `offset`, the distance about another piece, nor another corner's mitre region
// comes more than 0.01 mm inside the region between the corner and the legs.
std::vector<V> mitreTipsAsked(GeosCheck &geos, const Chain &chain, double d, double side,
                              const GEOSGeometry *offset) {
  std::vector<V> out;
  const double sd = d * side;
  const std::size_t n = chain.pieces.size();
  for (std::size_t i = 0; i < (chain.closed ? n : n - 1); ++i) {
    const Piece &before = chain.pieces[i], &after = chain.pieces[(i + 1) % n];
    if (before.kind != Kind::Line || after.kind != Kind::Line) continue;
    const V corner = before.at(1), t1 = before.tangent(1), t2 = after.tangent(0);
    const double turn = cross(t1, t2);
    if (std::fabs(turn) < 1e-9 || (turn > 0 ? 1.0 : -1.0) != side) continue;
    const V e = before.offsetAt(1, sd), b = after.offsetAt(0, sd);
    const V x = e + t1 * (cross(b - e, t2) / turn);
    if (dist(x, e) > 10 * d || dist(x, b) > 10 * d || dot(x - e, t1) < 0 || dot(x - b, t2) > 0) continue;
    // From the two pieces the legs keep the distance; from the others more than it (a
    // notch as wide as twice the distance has its mitres' tips on the seam down its middle,
    // where the buffer's sides touch).
    Chain others{"", {}, false};
    for (std::size_t j = 0; j < n; ++j)
      if (j != i && j != (i + 1) % n) others.pieces.push_back(chain.pieces[j]);
    bool clear = true;
    for (int k = 0; k <= 40 && clear; ++k)
      for (const V q : {e + (x - e) * (k / 40.0), b + (x - b) * (k / 40.0)})
        if (nearestOnChain(chain, q).distance < d - 1e-6 ||
            (!others.pieces.empty() && nearestOnChain(others, q).distance < d + kDistanceTolerance))
          clear = false;
    if (!clear || dist(x, e) < 0.02) continue;
    const GEOSGeometry *region = geos.polygon({corner, e, x, b});
    const GEOSGeometry *inner = geos.valid(region) ? geos.buffer(region, -0.01) : nullptr;
    if (!inner || (!geos.empty(inner) && offset && geos.intersects(inner, offset))) continue;
    // The round parts of the exact offset about the other pieces' ends lie within the
    // distance of them: the region keeps clear of that.
    std::vector<std::vector<V>> otherLines;
    for (const Piece &p : others.pieces) {
      otherLines.emplace_back();
      for (int k = 0; k <= 64; ++k) otherLines.back().push_back(p.at(k / 64.0));
    }
    if (!otherLines.empty() && geos.intersects(inner, geos.buffer(geos.lines(otherLines), d, 16))) continue;
    // Nor another corner's mitre (which of two crossing mitres stands is not asked).
    bool alone = true;
    for (const std::vector<V> &other : mitreWedges(chain, d, side)) {
      if (dist(other.front(), corner) < 1e-9) continue;
      const GEOSGeometry *theirs = geos.polygon(other);
      if (geos.valid(theirs) && geos.intersects(inner, theirs)) alone = false;
    }
    if (alone) out.push_back(x);
  }
  return out;
}

// What a case came to: which checks failed, and how.
struct Verdict {
  std::array<bool, 8> failed{};
  std::vector<std::string> notes;
  std::vector<V> marks;
  bool any() const { return std::any_of(failed.begin(), failed.end(), [](bool f) { return f; }); }
  void fail(int check, const std::string &note, std::optional<V> at = std::nullopt) {
    failed[std::size_t(check)] = true;
    notes.push_back(std::string("(") + char('a' + check) + ") " + note);
    if (at) marks.push_back(*at);
  }
};

std::string point(V p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ")";
  return out.str();
}

Verdict judge(const Case &c, const std::vector<TQN_Path *> &copies, V pointer) {
  Verdict v;
  const Chain &chain = c.chain;
  const double d = c.d, sd = d * c.side;
  GeosCheck geos;
  // The chain's polyline without the joints drawn twice (each piece's end and the next
  // one's start).
  std::vector<V> chainPoints = chainPolyline(chain);
  chainPoints.erase(std::unique(chainPoints.begin(), chainPoints.end(), [](V a, V b) { return dist(a, b) < 1e-9; }),
                    chainPoints.end());
  GEOSGeometry *chainLine = geos.lineString(chainPoints);
  std::vector<std::vector<V>> copyLinework;
  for (const TQN_Path *s : copies) copyLinework.push_back(finePoints(*s));
  GEOSGeometry *copyLines = copies.empty() ? nullptr : geos.lines(copyLinework);
  // The parallels less what lies more than 0.01 mm inside the buffer (GEOS's round parts
  // are chords of 64 to a quarter circle, within 1e-3 mm of the circle at 1/2 in).
  GEOSGeometry *parallels = geos.lines(rawParallels(chain, sd));
  const GEOSGeometry *outside = geos.difference(parallels, geos.buffer(chainLine, d - kDistanceTolerance, 64));
  GEOSGeometry *area = chain.closed ? geos.polygon(chainPoints) : nullptr;
  const bool inward = chain.closed && geos.contains(area, geos.point(pointer));
  // Inside a closed chain the exact offset is the edge of the inner buffer's parts: where
  // one of them has less than 0.05 mm² (a slot as wide as twice the distance, whose
  // parallels run along each other) it is no copy to ask for.
  const GEOSGeometry *inner = inward ? geos.buffer(area, -d) : nullptr;
  if (inward && outside) outside = geos.intersection(outside, geos.buffer(geos.partsWithAreaOf(inner, 0.05), 0.02));
  // Outside it, the parallels' points that lie inside it (where a piece's parallel runs
  // across a spike or a cusp of the outline, at the distance from both sides) are the
  // inner offset's, not the outer one's.
  if (chain.closed && !inward && outside) outside = geos.difference(outside, area);
  // And as inside, the exact offset is the edge of the outer buffer: along the middle of a
  // notch as wide as twice the distance the two sides' parallels run along each other on a
  // seam of no width, no copy to ask for.
  if (chain.closed && !inward && outside)
    outside = geos.intersection(outside, geos.buffer(geos.boundary(geos.buffer(area, d, 64)), 0.02));
  // So beside an open chain: the seam down a notch as wide as twice the distance lies inside
  // its buffer. (Where the seam is all of the exact offset, as inside a U of that width, it
  // is asked for by the cases that draw one.)
  if (!chain.closed && outside)
    outside = geos.intersection(outside, geos.buffer(geos.boundary(geos.buffer(chainLine, d, 64)), 0.02));
  if (!outside) {
    v.fail(0, "GEOS could not cut the exact parallels by the buffer");
    return v;
  }

  // (a): a copy where the exact offset has points on the side: outside a closed chain
  // always, inside it where its inner buffer has a part (of 0.05 mm² or more), beside an
  // open one where its buffer's edge lies on that side.
  if (copies.empty()) {
    const bool exists = !chain.closed   ? openOffsetExists(geos, chain, chainLine, d, c.side)
                        : inward ? geos.partsOfAtLeast(inner, 0.05) > 0
                                 : true;
    if (exists) v.fail(0, "no copy, where the exact offset has points on the pointer's side");
    return v;
  }
  // (d): the exact offset's stretches without a copy.
  {
    double missing = 0.0, longest = 0.0;
    V at{};
    int stretches = 0;
    const GEOSGeometry *owed = outsideTheMitres(geos, chain, chainLine, d, c.side, outside);
    const std::optional<std::vector<Stretch>> uncovered =
        owed ? uncoveredStretches(geos, chain, d, owed, copyLines, copyLinework) : std::nullopt;
    if (!owed) v.fail(3, "GEOS could not cut the exact offset by the mitres' regions");
    else if (!uncovered) v.fail(3, "GEOS could not cut the exact offset by the copy's reach");
    for (const Stretch &s : uncovered.value_or(std::vector<Stretch>{})) {
      // A copy that ends on the exact offset leaves kCoverReach of it uncovered beyond
      // its end as well: the gap is that much longer on each side.
      const double gap = s.length + 2 * kCoverReach;
      if (gap <= kMissingLimit) continue;
      ++stretches;
      missing += gap;
      if (gap > longest) {
        longest = gap;
        at = s.at;
      }
      v.marks.push_back(s.at);
    }
    if (stretches > 0)
      v.fail(3, std::to_string(stretches) + " stretches of the exact offset without a copy, " + std::to_string(missing) +
                    " mm in all, the longest " + std::to_string(longest) + " mm from " + point(at), at);
  }

  // (b) and (f): each point's distance and side.
  const CopyErrors e = copyErrors(chain, copies, d, c.side);
  if (e.worst > kDistanceTolerance)
    v.fail(1, "a point of the copy " + std::to_string(e.worst) + " mm off the distance at " + point(e.at), e.at);
  if (e.wrongSide > 0) v.fail(5, std::to_string(e.wrongSide) + " points of the copy at the distance on the other side");

  // (e): the copy crosses the chain.
  if (geos.intersects(copyLines, chainLine)) v.fail(4, "the copy crosses the chain");

  // (g): the mitres that stand clear.
  for (const V tip : mitreTipsAsked(geos, chain, d, c.side, outside)) {
    const bool reached = std::any_of(copyLinework.begin(), copyLinework.end(), [&](const std::vector<V> &pts) {
      return pts.size() > 1 && distanceToPolyline(tip, pts) <= kDistanceTolerance;
    });
    if (!reached) v.fail(6, "no mitre to its tip at " + point(tip), tip);
  }

  // (c): a closed chain's copy in simple rings.
  if (chain.closed) {
    std::vector<std::vector<V>> rings = copyRings(copies);
    int counted = 0;
    for (std::vector<V> &ring : rings) {
      if (dist(ring.back(), ring.front()) > 0.002) {
        v.fail(2, "the copy does not close: it ends " + std::to_string(dist(ring.back(), ring.front())) +
                      " mm from where it starts, at " + point(ring.back()), ring.back());
        continue;
      }
      if (ring.size() > 1 && dist(ring.back(), ring.front()) <= 1e-3) ring.pop_back();
      if (ring.size() < 3) continue;
      // A ring enclosing less than 0.05 mm² is a sliver (a slot as wide as twice the
      // distance has one along its middle): it neither counts nor is held to be simple.
      double twice = 0.0;
      for (std::size_t i = 0; i < ring.size(); ++i) twice += cross(ring[i], ring[(i + 1) % ring.size()]);
      if (std::fabs(twice) / 2 < 0.05) continue;
      ++counted;
      std::vector<V> closedRing = ring;
      closedRing.push_back(ring.front());
      if (!geos.simple(geos.lineString(closedRing))) {
        v.fail(2, "a ring of the copy crosses itself", ring.front());
        continue;
      }
      GEOSGeometry *ringArea = geos.polygon(ring);
      if (inward ? !geos.contains(area, ringArea) : !geos.contains(ringArea, area))
        v.fail(5, inward ? "a ring of the copy is not inside the outline" : "a ring of the copy is not around the outline",
               ring.front());
    }
    if (inward) {
      // A part of the inner buffer of less than 0.05 mm² may come or go with GEOS's
      // approximation of the chain; one of less than 0.001 mm² is left out as a sliver.
      // Where parts touch at a point (notches whose tips' round corners touch the copy of
      // the edge across), the copy may part there or not within the tolerance: as many
      // rings as the parts of the buffer a tolerance deeper are as good.
      const int fewest = geos.partsOfAtLeast(inner, 0.05),
                most = std::max(geos.partsOfAtLeast(inner, 0.001),
                                geos.partsOfAtLeast(geos.buffer(area, -(d + kDistanceTolerance)), 0.001));
      if (counted < fewest || counted > most)
        v.fail(2, std::to_string(counted) + " rings inside, where the buffer has " + std::to_string(fewest) +
                      (fewest == most ? "" : " to " + std::to_string(most)) + " parts");
    } else if (counted != 1) {
      v.fail(2, std::to_string(counted) + " rings around the outline");
    }
  }
  return v;
}

// The case drawn into a picture: the chain white, the exact offset (the parallels where
// they lie at the distance) green, the regions the mitres add blue, the copy red, the
// faults' places yellow.
// With `zoom` (x, y, half the width in mm) only that square is drawn.
void drawCase(const Case &c, const std::vector<TQN_Path *> &copies, const Verdict &v, const QString &file,
              std::optional<std::array<double, 3>> zoom) {
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (V p : chainPolyline(c.chain)) {
    minX = std::min(minX, p.x - c.d * 1.5);
    minY = std::min(minY, p.y - c.d * 1.5);
    maxX = std::max(maxX, p.x + c.d * 1.5);
    maxY = std::max(maxY, p.y + c.d * 1.5);
  }
  if (zoom) {
    minX = (*zoom)[0] - (*zoom)[2];
    maxX = (*zoom)[0] + (*zoom)[2];
    minY = (*zoom)[1] - (*zoom)[2];
    maxY = (*zoom)[1] + (*zoom)[2];
  }
  constexpr int kSize = 1400;
  const double scale = kSize / std::max(maxX - minX, maxY - minY);
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(QColor(24, 24, 24));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto toImage = [&](V p) { return QPointF((p.x - minX) * scale, (p.y - minY) * scale); };
  const auto polyline = [&](const std::vector<V> &pts, QColor colour, double width) {
    QPainterPath path;
    for (std::size_t i = 0; i < pts.size(); ++i)
      if (i == 0) path.moveTo(toImage(pts[i]));
      else path.lineTo(toImage(pts[i]));
    painter.setPen(QPen(colour, width));
    painter.drawPath(path);
  };
  polyline(chainPolyline(c.chain), Qt::white, 1.5);
  for (const std::vector<V> &coarse : rawParallels(c.chain, c.d * c.side)) {
    std::vector<V> pl, kept;
    for (std::size_t i = 0; i + 1 < coarse.size(); ++i) {
      const int n = std::max(1, int(std::ceil(dist(coarse[i], coarse[i + 1]) / 0.05)));
      for (int k = 0; k < n; ++k) pl.push_back(coarse[i] + (coarse[i + 1] - coarse[i]) * (double(k) / n));
    }
    pl.push_back(coarse.back());
    for (V p : pl) {
      if (nearestOnChain(c.chain, p).distance >= c.d - 1e-3) {
        kept.push_back(p);
        continue;
      }
      if (kept.size() > 1) polyline(kept, QColor(0, 200, 0), 5);
      kept.clear();
    }
    if (kept.size() > 1) polyline(kept, QColor(0, 200, 0), 5);
  }
  for (std::vector<V> wedge : mitreWedges(c.chain, c.d, c.side)) {
    wedge.push_back(wedge.front());
    polyline(wedge, QColor(60, 110, 255), 1);
  }
  for (const TQN_Path *s : copies) {
    std::vector<V> pts;
    appendCopyPoints(*s, pts);
    polyline(pts, QColor(255, 40, 40), 1.5);
    painter.setPen(QPen(QColor(255, 120, 120), 1));
    painter.drawEllipse(toImage(pts.front()), 2.5, 2.5);
  }
  painter.setPen(QPen(Qt::yellow, 2));
  for (V m : v.marks) painter.drawEllipse(toImage(m), 12, 12);
  painter.end();
  image.save(file);
}

// The chain's pieces as shapes of their own (ID -1), in order.
std::vector<std::unique_ptr<TQN_Path>> shapesOfChain(const Chain &chain) {
  std::vector<std::unique_ptr<TQN_Path>> out;
  for (const Piece &p : chain.pieces) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
    if (p.kind == Kind::Line) s->drawLinePath(pf(p.p0), pf(p.p3));
    else if (p.kind == Kind::Curve) s->drawBezierPath(pf(p.p0), pf(p.p1), pf(p.p2), pf(p.p3));
    else s->drawArcPath(pf(p.c), {float(p.r), float(p.r)}, pf(p.at(0)), pf(p.at(1)), float(p.sweep));
    out.push_back(std::move(s));
  }
  return out;
}

// (h) on every kCopyOfCopyEvery-th case of a closed chain whose copy is one ring: that copy
// offset again on the same side by a second distance (from the case's index) lies nowhere
// nearer the chain than the two distances' sum (less the tolerance), and where the chain
// has no mitre on that side at either distance, along the copy of the chain at the sum
// within the tolerance, both ways. (An open chain's copy is cut where it meets the
// buffer's far side, and its copy again comes nearer the chain about those ends.)
constexpr int kCopyOfCopyEvery = 3;

std::vector<std::vector<V>> fineLines(const std::vector<TQN_Path *> &shapes) {
  std::vector<std::vector<V>> out;
  for (const TQN_Path *s : shapes) out.push_back(finePoints(*s));
  return out;
}

// Where the shapes of a copy meet at an angle (of more than 2 degrees): each copy of a curve
// keeps within 0.005 mm of its exact parallel, and where two cross at an angle their
// crossing moves along both by more than that; there a copy of the copy may lie twice the
// tolerance off the copy at the sum.
std::vector<V> cornersOf(const std::vector<std::vector<V>> &lines) {
  std::vector<V> out;
  for (const std::vector<V> &a : lines)
    for (const std::vector<V> &b : lines) {
      if (a.size() < 2 || b.size() < 2 || dist(a.back(), b.front()) > 0.002) continue;
      const V in = unit(a.back() - a[a.size() - 2]), on = unit(b[1] - b.front());
      if (std::fabs(std::atan2(cross(in, on), dot(in, on))) > 2.0 * std::numbers::pi / 180) out.push_back(a.back());
    }
  return out;
}

// How far beyond its tolerance any point of `of` lies from the polylines (kDistanceTolerance,
// twice that within 0.2 mm of a corner of either), and where.
double farthestFrom(const std::vector<TQN_Path *> &of, const std::vector<std::vector<V>> &lines, V &at) {
  std::vector<V> corners = cornersOf(lines), own = cornersOf(fineLines(of));
  corners.insert(corners.end(), own.begin(), own.end());
  double worst = 0.0;
  for (const TQN_Path *s : of)
    for (const V q : finePoints(*s)) {
      double least = std::numeric_limits<double>::max();
      for (const std::vector<V> &pl : lines) least = std::min(least, pl.size() > 1 ? distanceToPolyline(q, pl) : dist(q, pl.front()));
      const bool atCorner = std::any_of(corners.begin(), corners.end(), [&](V c) { return dist(c, q) <= 0.2; });
      const double beyond = least - (atCorner ? 2.0 : 1.0) * kDistanceTolerance;
      if (beyond > worst) {
        worst = beyond;
        at = q;
      }
    }
  return worst;
}

void judgeCopyOfCopy(const Case &c, const std::vector<TQN_Path *> &copies, V pointer,
                     Verdict &v) {
  if (!c.chain.closed || copies.empty() || copyRings(copies).size() != 1) return;
  Generator g(c.index, c.seed ^ 0x5bd1e995u);
  const double d2 = std::min(6.0, g.chance(0.5) ? g.oneOf(kInches) * kInch : g.oneOf(kMillimetres));
  const Chain copy = chainOfCopies(copies);
  // The pointer on the copy's far side from the chain, beside its longest shape.
  std::size_t longest = 0;
  for (std::size_t i = 0; i < copy.pieces.size(); ++i)
    if (shapeLength(*copies[i]) > shapeLength(*copies[longest])) longest = i;
  const Piece &at = copy.pieces[longest];
  const double away = std::min(0.5, d2 / 2);
  const V left = at.at(0.5) + at.normal(0.5) * away, right = at.at(0.5) - at.normal(0.5) * away;
  const double side = nearestOnChain(c.chain, left).distance > nearestOnChain(c.chain, right).distance ? 1.0 : -1.0;
  const V beyond = pointerBeside(copy, longest, side);
  const bool closed = c.chain.closed && dist(copy.pieces.front().at(0), copy.pieces.back().at(1)) <= 0.002;
  std::vector<std::unique_ptr<TQN_Path>> again = offsetChain(copies, float(d2), pf(beyond), closed, TOffsetPen{});
  std::vector<TQN_Path *> againShapes;
  for (const auto &s : again) againShapes.push_back(s.get());
  std::ostringstream head;
  head << "the copy offset again by " << d2 << " mm";
  for (const V q : copyPoints(againShapes))
    if (const double near = nearestOnChain(c.chain, q).distance; near < c.d + d2 - kDistanceTolerance) {
      v.fail(7, head.str() + ": a point " + std::to_string(c.d + d2 - near) + " mm nearer the chain than the sum at " +
                    point(q), q);
      return;
    }
  if (!mitreWedges(c.chain, c.d, c.side).empty() || !mitreWedges(c.chain, c.d + d2, c.side).empty()) return;
  std::vector<std::unique_ptr<TQN_Path>> direct;
  {
    const std::vector<std::unique_ptr<TQN_Path>> owned = shapesOfChain(c.chain);
    std::vector<TQN_Path *> pieces;
    for (const auto &s : owned) pieces.push_back(s.get());
    direct = offsetChain(pieces, float(c.d + d2), pf(pointer), c.chain.closed, TOffsetPen{});
  }
  std::vector<TQN_Path *> directShapes;
  for (const auto &s : direct) directShapes.push_back(s.get());
  if (directShapes.empty() != againShapes.empty()) {
    v.fail(7, head.str() + (againShapes.empty() ? " gives nothing" : " gives a copy") + ", the copy at the sum " +
                  (directShapes.empty() ? "none" : "one"));
    return;
  }
  if (directShapes.empty()) return;
  V where{};
  if (const double off = farthestFrom(againShapes, fineLines(directShapes), where); off > 0.0)
    v.fail(7, head.str() + " lies " + std::to_string(off) + " mm beyond the tolerance off the copy at the sum at " +
                  point(where), where);
  else if (const double miss = farthestFrom(directShapes, fineLines(againShapes), where); miss > 0.0)
    v.fail(7, head.str() + " leaves the copy at the sum " + std::to_string(miss) + " mm beyond the tolerance away at " +
                  point(where), where);
}

std::string describeCase(const Case &c, V pointer) {
  std::ostringstream out;
  out << "case " << c.index << " of seed " << c.seed << ": " << c.chain.name << ", " << c.chain.pieces.size()
      << " pieces, d = " << c.distanceText << ", pointer " << point(pointer) << ", "
      << (c.side > 0 ? "left" : "right") << " of piece " << c.clicked << ", drawn " << drawnName(c.drawn)
      << "\n  chain: " << describe(c.chain, 10) << "\n  repeat: " << (c.seed == kSeed ? "" : "QUILLON_OFFSET_SEED=" + std::to_string(c.seed) + " ")
      << "QUILLON_OFFSET_CASE=" << c.index << " build/tests/quillon_tests --gtest_filter='Shards/OffsetChainPropertyTest.*'"
      << " (QUILLON_OFFSET_CASE_PNG=case.png draws it, QUILLON_OFFSET_CASE_ZOOM=x,y,mm around a point)";
  return out.str();
}

// The case asked for in QUILLON_OFFSET_CASE, if any.
std::optional<int> caseAskedFor() {
  const char *asked = std::getenv("QUILLON_OFFSET_CASE");
  if (!asked || !*asked) return std::nullopt;
  return std::atoi(asked);
}

// The seed and the number of cases asked for in QUILLON_OFFSET_SEED and
// QUILLON_OFFSET_CASES, if any.
std::optional<std::uint32_t> seedAskedFor() {
  const char *asked = std::getenv("QUILLON_OFFSET_SEED");
  if (!asked || !*asked) return std::nullopt;
  return std::uint32_t(std::strtoul(asked, nullptr, 10));
}
int casesAskedFor() {
  const char *asked = std::getenv("QUILLON_OFFSET_CASES");
  return asked && *asked ? std::atoi(asked) : kCases;
}

// Each parameter: the seed (its place in kSeeds) and the shard.
class OffsetChainPropertyTest : public OffsetChainEditorTest,
                                public ::testing::WithParamInterface<std::tuple<std::size_t, int>> {};

TEST_P(OffsetChainPropertyTest, CopiesHoldTheExactOffsetsInvariants) {
  const auto [seedAt, shard] = GetParam();
  const std::optional<std::uint32_t> otherSeed = seedAskedFor();
  // Another seed asked for runs in the place of the first.
  if (otherSeed && seedAt != 0) GTEST_SKIP() << "seed " << *otherSeed << " runs in the first seed's place";
  const std::uint32_t seed = otherSeed.value_or(kSeeds[seedAt]);
  const int cases = casesAskedFor();
  const std::optional<int> only = caseAskedFor();
  std::array<int, 8> failures{};
  int ran = 0, failed = 0;
  for (int index = shard; index < cases; index += kShards) {
    if (only && index != *only) continue;
    const Case c = makeCase(index, seed);
    const V pointer = pointerBeside(c.chain, c.clicked, c.side);
    const std::vector<TQN_Path *> copies = offsetAsUserAt(c.chain, c.drawn, pointer, c.d);
    Verdict v = judge(c, copies, pointer);
    if (!v.any() && index % kCopyOfCopyEvery == 0) judgeCopyOfCopy(c, copies, pointer, v);
    ++ran;
    if (only) {
      if (const char *png = std::getenv("QUILLON_OFFSET_CASE_PNG"); png && *png) {
        std::optional<std::array<double, 3>> zoom;
        if (const char *z = std::getenv("QUILLON_OFFSET_CASE_ZOOM"); z && *z) {
          std::array<double, 3> square{};
          if (std::sscanf(z, "%lf,%lf,%lf", &square[0], &square[1], &square[2]) == 3) zoom = square;
        }
        drawCase(c, copies, v, QString::fromLocal8Bit(png), zoom);
      }
    }
    if (!v.any()) continue;
    ++failed;
    for (std::size_t k = 0; k < failures.size(); ++k) failures[k] += v.failed[k] ? 1 : 0;
    std::ostringstream notes;
    for (const std::string &n : v.notes) notes << "\n  " << n;
    ADD_FAILURE() << describeCase(c, pointer) << notes.str();
  }
  std::printf("offset chain property, shard %d of %d (seed %u): %d cases, %d failed; by check a %d, b %d, c %d, d %d, "
              "e %d, f %d, g %d, h %d\n",
              shard, kShards, unsigned(seed), ran, failed, failures[0], failures[1], failures[2], failures[3],
              failures[4], failures[5], failures[6], failures[7]);
}

INSTANTIATE_TEST_SUITE_P(Shards, OffsetChainPropertyTest,
                         ::testing::Combine(::testing::Range(std::size_t(0), kSeeds.size()),
                                            ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, int>> &info) {
                           return "seed" + std::to_string(kSeeds[std::get<0>(info.param)]) + "_shard" +
                                  std::to_string(std::get<1>(info.param));
                         });

// ----- the same chains turned and moved on the sheet -----

// The seeds of the placement cases, each in kShards shards; QUILLON_OFFSET_SEED and
// QUILLON_OFFSET_CASES run another seed, or more cases, in the first one's place, as above.
const std::vector<std::uint32_t> kPlacementSeeds{20261220, 7, 99};
constexpr int kPlacementCases = 240;

// A feature exactly twice the distance wide, as users meet it with round numbers: a tab
// standing out of an edge or a notch cut into it (square), a slot with a round bottom, or
// an open U (square or round bottomed), in an open edge or a closed panel, its walls 1.5
// to 12 times the distance deep. The pointer's side is the feature's open side (a tab's
// inside, a notch's and a slot's outside, a U's inside) or, one time in four, the other.
struct ExactWidthFeature {
  Chain chain;
  double side = 1.0;
  std::size_t clicked = 0;
};
ExactWidthFeature exactWidthFeature(Generator &g, double d) {
  const int kind = g.count(0, 3);
  const double depth = d * g.between(1.5, 12.0), width = 2 * d;
  const bool roundBottom = kind == 2 || (kind == 3 && g.chance(0.5));
  Pen pen{{}, {0.0, 0.0}, 0.0};
  const auto walls = [&](double inward) {
    // Down (inward +1: toward +y, a notch; -1: a tab), across, and back.
    pen.turn(90 * inward);
    pen.lineBy(depth);
    if (roundBottom) {
      pen.arc(d, -180 * inward);
    } else {
      pen.turn(-90 * inward);
      pen.lineBy(width);
      pen.turn(-90 * inward);
    }
    pen.lineBy(depth);
    pen.h = 0.0;
  };
  ExactWidthFeature out;
  if (kind == 3) {
    pen.h = 0.0;
    walls(1.0);
    out.chain = {"open U exactly 2d wide", pen.pieces, false};
    // The U's inside is to the left of its first wall (going +y, the left is +x).
    out.side = 1.0;
    out.clicked = 0;
  } else {
    const double before = g.between(3.0, 40.0), after = g.between(3.0, 40.0);
    const bool closed = g.chance(0.5), tab = kind == 0 && g.chance(0.5);
    pen.lineBy(before);
    walls(tab ? -1.0 : 1.0);
    pen.lineBy(after);
    if (closed) {
      // A panel below the edge (toward +y), clockwise on the screen.
      const double w = before + width + after, h = depth + g.between(5.0, 30.0);
      pen.turn(90);
      pen.lineBy(h);
      pen.turn(90);
      pen.lineBy(w);
      pen.turn(90);
      pen.lineBy(h);
      pen.close();
    }
    out.chain = {std::string(tab ? "tab" : kind == 2 ? "round slot" : "notch") + " exactly 2d wide in " +
                     (closed ? "a panel" : "an open edge"),
                 pen.pieces, closed};
    // The edge runs +x, its left (as the pieces' normals go) toward -y: a notch (cut
    // toward +y) opens to the left, a tab (standing toward -y) to the right.
    out.side = tab ? -1.0 : 1.0;
    out.clicked = 0;
  }
  if (g.chance(0.25)) out.side = -out.side;
  return out;
}

// Some joints of lines and curves opened by a hair (0.0005 to 0.01 mm), as ends clicked a
// hair off their neighbours: the next piece's start moved (a curve's first handle with it).
void openHairGaps(Generator &g, Chain &chain) {
  const std::size_t n = chain.pieces.size();
  for (std::size_t i = 1; i < n; ++i) {
    Piece &p = chain.pieces[i];
    if (p.kind == Kind::Arc || chain.pieces[i - 1].kind == Kind::Arc || !g.chance(0.3)) continue;
    const V by = heading(g.between(0, 360)) * g.size(0.0005, 0.01);
    p.p0 = p.p0 + by;
    p.p1 = p.p1 + by;
  }
}

// The copy's shapes made by the builder from the chain's pieces (ID -1), owned.
std::vector<std::unique_ptr<TQN_Path>> builderCopy(const Chain &chain, double d, V pointer) {
  const std::vector<std::unique_ptr<TQN_Path>> owned = shapesOfChain(chain);
  std::vector<TQN_Path *> pieces;
  for (const auto &s : owned) pieces.push_back(s.get());
  return offsetChain(pieces, float(d), pf(pointer), chain.closed, TOffsetPen{});
}

std::vector<TQN_Path *> viewOf(const std::vector<std::unique_ptr<TQN_Path>> &shapes) {
  std::vector<TQN_Path *> out;
  for (const auto &s : shapes) out.push_back(s.get());
  return out;
}

// The copy's rings and runs: how many of each.
std::pair<int, int> ringsAndRuns(const std::vector<TQN_Path *> &copies) {
  int rings = 0, runs = 0;
  for (const std::vector<V> &r : copyRings(copies)) (r.size() > 2 && dist(r.front(), r.back()) <= 0.002 ? rings : runs)++;
  return {rings, runs};
}

// How far the farthest point of `a` lies from `b` (each copy's shapes as fine polylines),
// and where.
double farthestOff(const std::vector<std::vector<V>> &a, const std::vector<std::vector<V>> &b, V &at) {
  double worst = 0.0;
  for (const std::vector<V> &line : a)
    for (const V q : line) {
      double least = std::numeric_limits<double>::max();
      for (const std::vector<V> &pl : b) least = std::min(least, pl.size() > 1 ? distanceToPolyline(q, pl) : dist(q, pl.front()));
      if (least > worst) worst = least, at = q;
    }
  return worst;
}

// The copy of the chain where it was drawn against the copy of the chain placed elsewhere
// (brought back): the same rings and runs, and each within the tolerance of the other.
// Empty where they agree, else what differs.
std::string placedDiffers(const std::vector<TQN_Path *> &here, const std::vector<TQN_Path *> &there,
                          const Placement &at) {
  std::vector<std::vector<V>> a = fineLines(here), b = fineLines(there);
  for (std::vector<V> &line : b)
    for (V &q : line) q = at.back(q);
  const auto [ringsA, runsA] = ringsAndRuns(here);
  const auto [ringsB, runsB] = ringsAndRuns(there);
  std::ostringstream out;
  if (here.empty() != there.empty()) {
    out << (here.empty() ? "no copy where drawn, a copy placed" : "a copy where drawn, none placed");
    return out.str();
  }
  if (ringsA != ringsB || runsA != runsB)
    out << ringsA << " rings and " << runsA << " runs where drawn, " << ringsB << " and " << runsB << " placed; ";
  V where{};
  if (const double off = farthestOff(b, a, where); off > kDistanceTolerance)
    out << "the placed copy lies " << off << " mm off the copy where drawn at " << point(where) << "; ";
  if (const double off = farthestOff(a, b, where); off > kDistanceTolerance)
    out << "the copy where drawn lies " << off << " mm off the placed copy at " << point(where) << "; ";
  return out.str();
}

// Each parameter: the seed (its place in kPlacementSeeds) and the shard.
class OffsetChainPlacementPropertyTest : public ::testing::TestWithParam<std::tuple<std::size_t, int>> {};

// A chain (of the families above, or a feature exactly twice the distance wide), some of
// its joints opened by a hair, is offset where it was drawn and again turned by a random
// angle and moved up to 2 m from the origin: the copy is the same, turned and moved alike,
// within 0.01 mm, with the same rings and runs; on every third case so is a copy of the
// copy.
TEST_P(OffsetChainPlacementPropertyTest, ACopyTurnedAndMovedIsTheSameCopy) {
  const auto [seedAt, shard] = GetParam();
  const std::optional<std::uint32_t> otherSeed = seedAskedFor();
  if (otherSeed && seedAt != 0) GTEST_SKIP() << "seed " << *otherSeed << " runs in the first seed's place";
  const std::uint32_t seed = otherSeed.value_or(kPlacementSeeds[seedAt]);
  const char *asked = std::getenv("QUILLON_OFFSET_CASES");
  const int cases = asked && *asked ? std::atoi(asked) : kPlacementCases;
  const std::optional<int> only = caseAskedFor();
  int ran = 0, failed = 0;
  for (int index = shard; index < cases; index += kShards) {
    if (only && index != *only) continue;
    Generator g(index, seed ^ 0x2545f491u);
    Case c;
    if (g.chance(0.5)) {
      c = makeCase(index, seed);
    } else {
      c.index = index;
      c.seed = seed;
      const bool inch = g.chance(0.5);
      c.d = inch ? g.oneOf(kInches) * kInch : g.oneOf(kMillimetres);
      c.distanceText = std::to_string(c.d) + " mm";
      const ExactWidthFeature f = exactWidthFeature(g, c.d);
      c.chain = f.chain;
      c.side = f.side;
      c.clicked = f.clicked;
    }
    if (g.chance(0.5)) openHairGaps(g, c.chain);
    const Placement at{g.between(-180.0, 180.0), heading(g.between(0.0, 360.0)) * g.size(1.0, 2000.0)};
    const Chain there = placed(c.chain, at);
    const V pointer = pointerBeside(c.chain, c.clicked, c.side);
    const std::vector<std::unique_ptr<TQN_Path>> here = builderCopy(c.chain, c.d, pointer),
                                                  away = builderCopy(there, c.d, at.apply(pointer));
    std::ostringstream notes;
    if (const std::string s = placedDiffers(viewOf(here), viewOf(away), at); !s.empty()) notes << "\n  " << s;
    // A copy of the copy, where and as the copy is one ring or one run, on the same side.
    if (notes.str().empty() && index % kCopyOfCopyEvery == 0 && copyRings(viewOf(here)).size() == 1) {
      const Chain copy = chainOfCopies(viewOf(here));
      const double d2 = g.chance(0.5) ? g.oneOf(kInches) * kInch : g.oneOf(kMillimetres);
      std::size_t longest = 0;
      for (std::size_t i = 0; i < here.size(); ++i)
        if (shapeLength(*here[i]) > shapeLength(*here[longest])) longest = i;
      const Piece &p = copy.pieces[longest];
      const V left = p.at(0.5) + p.normal(0.5) * 0.1, right = p.at(0.5) - p.normal(0.5) * 0.1;
      const double side = nearestOnChain(c.chain, left).distance > nearestOnChain(c.chain, right).distance ? 1.0 : -1.0;
      const V beyond = pointerBeside(copy, longest, side);
      const auto [rings, runs] = ringsAndRuns(viewOf(here));
      const bool closed = rings == 1 && runs == 0;
      const std::vector<std::unique_ptr<TQN_Path>> again =
          offsetChain(viewOf(here), float(d2), pf(beyond), closed, TOffsetPen{});
      const std::vector<std::unique_ptr<TQN_Path>> againAway =
          offsetChain(viewOf(away), float(d2), pf(at.apply(beyond)), closed, TOffsetPen{});
      if (const std::string s = placedDiffers(viewOf(again), viewOf(againAway), at); !s.empty())
        notes << "\n  the copy offset again by " << d2 << " mm: " << s;
    }
    ++ran;
    if (notes.str().empty()) continue;
    ++failed;
    ADD_FAILURE() << describeCase(c, pointer) << "\n  placed: turned " << at.degrees << " degrees, moved by "
                  << point(at.shift) << " (QUILLON_OFFSET_SEED=" << seed << " QUILLON_OFFSET_CASE=" << index
                  << " --gtest_filter='Placed/OffsetChainPlacementPropertyTest.*')"
                  << notes.str();
  }
  std::printf("offset chain placement, shard %d of %d (seed %u): %d cases, %d failed\n", shard, kShards,
              unsigned(seed), ran, failed);
}

INSTANTIATE_TEST_SUITE_P(Placed, OffsetChainPlacementPropertyTest,
                         ::testing::Combine(::testing::Range(std::size_t(0), kPlacementSeeds.size()),
                                            ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, int>> &info) {
                           return "seed" + std::to_string(kPlacementSeeds[std::get<0>(info.param)]) + "_shard" +
                                  std::to_string(std::get<1>(info.param));
                         });

// ----- chains drawn to a round number -----

// A rectangle 60 by 30 mm, clockwise from its top left corner, with a slot cut into its top
// edge `width` wide and 3 times the width deep (its bottom round or square), or a row of 40
// scallops (arcs 3.65 mm wide, bulging out or cut in) along its top edge; closed, or the top
// edge alone from corner to corner.
Chain slotted(double width, bool round, bool closed) {
  Pen pen{{}, {20, 20}, 0.0};
  const double depth = 3 * width;
  pen.lineBy(30 - width / 2);
  pen.turn(90);
  if (round) {
    pen.lineBy(depth - width / 2);
    pen.arc(width / 2, -180);
    pen.lineBy(depth - width / 2);
  } else {
    pen.lineBy(depth);
    pen.turn(-90);
    pen.lineBy(width);
    pen.turn(-90);
    pen.lineBy(depth);
  }
  pen.h = 0.0;
  pen.lineBy(30 - width / 2);
  if (!closed) return {"top edge with a slot", pen.pieces, false};
  for (int side = 0; side < 3; ++side) {
    pen.turn(90);
    pen.lineBy(side % 2 == 0 ? 30 : 60);
  }
  pen.close();
  return {"rectangle with a slot", pen.pieces, true};
}

Chain scalloped(double sweep, bool closed) {
  Pen pen{{}, {20, 20}, 0.0};
  for (int i = 0; i < 40; ++i) {
    const V a = pen.at, b = a + V{3.65, 0};
    // Curves rising 0.5 times their width (out of the outline), or sinking as far.
    if (std::fabs(sweep) < 1.0) pen.curveTo(a + V{0.73, -1.825 * sweep}, a + V{2.92, -1.825 * sweep}, b);
    else pen.arcTo(b, sweep);
  }
  pen.h = 0.0;
  if (!closed) return {"scalloped edge", pen.pieces, false};
  for (int side = 0; side < 3; ++side) {
    pen.turn(90);
    pen.lineBy(side % 2 == 0 ? 40 : 146);
  }
  pen.close();
  return {"panel with 40 scallops", pen.pieces, true};
}

struct RoundCase {
  std::string name;
  Chain chain;
  double d;
  double side;  // +1: the left of the chain as drawn
  std::size_t clicked;
};

std::vector<RoundCase> roundNumberCases() {
  std::vector<RoundCase> out;
  // Slots exactly twice the distance wide, offset outward (to the left of the clockwise
  // outline): 1, 2, 3 mm and 3/16 in, round bottomed; a square-bottomed U 2 mm wide at 1 mm.
  for (const double d : {1.0, 2.0, 3.0, 3.0 / 16 * kInch})
    for (const bool closed : {true}) {
      std::ostringstream name;
      name << (closed ? "rectangle" : "top edge") << " with a round-bottomed slot " << 2 * d << " mm wide at " << d
           << " mm outside";
      out.push_back({name.str(), slotted(2 * d, true, closed), d, +1, 0});
    }
  out.push_back({"rectangle with a square slot 2 mm wide at 1 mm outside", slotted(2.0, false, true), 1.0, +1, 0});
  // Inside a panel's scalloped edge at 4 mm and 1/4 in: each scallop's copy has no radius,
  // and the copy is the arcs about the points where the scallops meet.
  for (const double sweep : {160.0, -160.0, 0.5})
    for (const bool closed : {true})
      for (const double d : {4.0, kInch / 4}) {
        std::ostringstream name;
        name << "40 scallops " << (std::fabs(sweep) < 1.0 ? "of curves" : "through " + std::to_string(int(std::fabs(sweep))))
             << (sweep > 0 ? " bulging out" : " cut in")
             << (closed ? " of a panel" : " alone") << " at " << d << " mm inside";
        out.push_back({name.str(), scalloped(sweep, closed), d, -1, closed ? std::size_t(41) : std::size_t(20)});
      }
  return out;
}

class OffsetChainRoundNumbersTest : public OffsetChainEditorTest {
 protected:
  // Offsets the case's chain as a user does (the pointer beside its clicked piece) and
  // expects the copy to hold the exact offset's invariants (a) to (g); with `copyOfCopy`,
  // also (h) for the copy offset again.
  void expectExactOffset(const Case &c, bool copyOfCopy = false) {
    const V pointer = pointerBeside(c.chain, c.clicked, c.side);
    const std::vector<TQN_Path *> copies = offsetAsUserAt(c.chain, c.drawn, pointer, c.d);
    Verdict v = judge(c, copies, pointer);
    if (copyOfCopy && !v.any()) judgeCopyOfCopy(c, copies, pointer, v);
    std::ostringstream notes;
    for (const std::string &n : v.notes) notes << "\n  " << n;
    EXPECT_FALSE(v.any()) << "chain: " << describe(c.chain, 10) << notes.str();
  }
};

// Slots twice the distance wide in a closed outline and small scallops, drawn both ways,
// held to the exact offset's invariants (a) to (g); nothing of the copy of a slotted
// outline runs into the slot, filled by the buffer (below the edge's copy, between its
// walls).
TEST_F(OffsetChainRoundNumbersTest, SlotsTwiceTheDistanceWideAndSmallScallops) {
  for (const RoundCase &rc : roundNumberCases())
    for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed}) {
      SCOPED_TRACE(rc.name + ", drawn " + drawnName(drawn));
      Case c;
      c.chain = rc.chain;
      c.d = rc.d;
      c.distanceText = std::to_string(rc.d) + " mm";
      c.side = rc.side;
      c.drawn = drawn;
      c.clicked = rc.clicked;
      const V pointer = pointerBeside(c.chain, c.clicked, c.side);
      const std::vector<TQN_Path *> copies = offsetAsUserAt(c.chain, drawn, pointer, c.d);
      const Verdict v = judge(c, copies, pointer);
      std::ostringstream notes;
      for (const std::string &n : v.notes) notes << "\n  " << n;
      EXPECT_FALSE(v.any()) << "chain: " << describe(c.chain, 10) << notes.str();
      if (rc.name.find("slot") == std::string::npos) continue;
      // The slot's walls at x = 50 -+ d, from y = 20 down: the copy's edge lies at
      // y = 20 - d; into the slot it may reach only by the arcs about its mouth's corners.
      int inSlot = 0;
      V first{};
      for (const V q : copyPoints(copies))
        if (std::fabs(q.x - 50) < rc.d - 1e-3 && q.y > 20 + 1e-3 && q.y < 20 + 6 * rc.d && inSlot++ == 0) first = q;
      EXPECT_EQ(inSlot, 0) << "points of the copy in the filled slot, the first at " << point(first);
    }
}

// A rounded rectangle 2.2 mm high between its corners' arcs of 0.9 mm, with a curve as the
// middle of its top edge: a bump `width` wide and `height` high, its handles uneven.
Chain bumpedPanel(V o, double width, double height) {
  const double r = 0.9, side = 2.2;
  std::ostringstream name;
  name << "rounded rectangle with a bump " << width << " mm wide at " << point(o);
  return {name.str(),
          {curve(o, o + V{0.3245 * width, -4.0 / 3 * height}, o + V{0.7102 * width, -4.0 / 3 * height}, o + V{width, 0}),
           arcAbout(o + V{width, r}, r, -90, 90), line(o + V{width + r, r}, o + V{width + r, r + side}),
           arcAbout(o + V{width, r + side}, r, 0, 90), line(o + V{width, 2 * r + side}, o + V{0, 2 * r + side}),
           arcAbout(o + V{0, r + side}, r, 90, 90), line(o + V{-r, r + side}, o + V{-r, r}),
           arcAbout(o + V{0, r}, r, 180, 90)},
          true};
}

// A curve a fraction of a millimetre wide offset outside by many times its width: its copy
// turns through as wide an angle as the curve, about fifty times as long, and the parts the
// curve is cut into for their copies to keep the distance are as short as that asks, near
// the origin and far from it. Held to the exact offset's invariants (a) to (g).
TEST_F(OffsetChainRoundNumbersTest, CurvesFarNarrowerThanTheDistanceKeepTheirWholeCopy) {
  for (const V o : {V{6.9, 5.0}, V{136.9, 59.0}, V{-1219.2, 863.6}})
    for (const double width : {0.05, 0.1, 0.2, 0.5})
      for (const double d : {5.0, 3.0 / 8 * kInch, kInch / 2})
        for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed}) {
          Case c;
          c.chain = bumpedPanel(o, width, 0.58 * width);
          c.d = d;
          c.distanceText = std::to_string(d) + " mm";
          c.side = +1;
          c.drawn = drawn;
          c.clicked = 2;
          SCOPED_TRACE(c.chain.name + ", d " + c.distanceText + ", drawn " + drawnName(drawn));
          expectExactOffset(c);
        }
}

// Rounded rectangles whose corners' arcs leave their lines with a small kink, their radius
// the distance, offset inside: no corner's arc has a copy, and the copies of its lines
// meet about its centre, which lies a few thousandths of a millimetre off where they
// cross; the raw copy runs on through the corner and back along itself by a hair. The
// copy is one closed ring all the same, as drawn, turned and moved. Held to the exact
// offset's invariants (a) to (g).
TEST_F(OffsetChainRoundNumbersTest, KinkedCornersWithTheDistanceAsRadiusGiveOneRingInside) {
  const std::vector<std::pair<Chain, double>> chains{
      {chainFromDescription(
           "kinked rounded rectangle",
           "A(187.9247518,10.52492494 r1 -90.7019918 90.7019918) L(188.9247518,10.52492494 188.9247518,60.91242494) "
           "A(187.9247519,60.91197461 r1 0.0258025369 89.97419746) L(187.9247519,61.91197461 112.1372519,61.91197461) "
           "A(112.1377504,60.91197473 r1 90.02856218 89.97143782) L(111.1377504,60.91197473 111.1377504,10.52447473) "
           "A(112.1377468,10.52181956 r1 179.8478696 90.15213043) L(112.1377468,9.521819556 187.9125,9.525)",
           true),
       1.0},
      {chainFromDescription(
           "kinked rounded rectangle",
           "A(86.00114364,26.49999869 r0.5 -90.13105133 90.13105133) L(86.50114364,26.49999869 86.50114364,49.49999869) "
           "A(86.00114641,49.49833463 r0.5 0.1906880528 89.80931195) L(86.00114641,49.99833463 57.50114641,49.99833463) "
           "A(57.49785032,49.49834549 r0.5 89.62229362 90.37770638) L(56.99785032,49.49834549 56.99785032,26.49834549) "
           "A(57.49785021,26.49800822 r0.5 179.9613515 90.03864848) L(57.49785021,25.99800822 86,26)",
           true),
       0.5},
  };
  for (const auto &[drawnChain, d] : chains)
    for (const Placement at : {Placement{}, Placement{62.24089071294199, {-29.6321, 4.4482}},
                               Placement{-17.0, {812.8, -431.8}}})
      for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed, Drawn::Mixed}) {
        Case c;
        c.chain = placed(drawnChain, at);
        c.d = d;
        c.distanceText = std::to_string(d) + " mm";
        c.side = -1;
        c.drawn = drawn;
        c.clicked = 5;
        std::ostringstream trace;
        trace << "d " << d << " mm, turned " << at.degrees << " degrees, moved by " << point(at.shift) << ", drawn "
              << drawnName(drawn);
        SCOPED_TRACE(trace.str());
        expectExactOffset(c);
      }
}

// Curves that bend tighter than the distance toward the copy's side somewhere along them:
// there the exact parallel turns back (a cusp) and runs backward until it turns again or
// the curve ends. A knife sheath's open side whose free end bends so (the copy runs on to
// the free end's exact parallel), drawn and turned and moved; and a heart inside, whose
// copy narrows to a point in each lobe, offset again (its second distance, 2 mm, comes
// from the case's index and seed as in the random cases). Held to the exact offset's
// invariants (a) to (h).
TEST_F(OffsetChainRoundNumbersTest, CurvesWhoseParallelTurnsBackKeepTheExactOffset) {
  struct TurnBackCase {
    double d;
    double side;
    Drawn drawn;
    std::size_t clicked;
    Placement at;
    int index;
    std::uint32_t seed;
  };
  const Chain sheathSide = chainFromDescription(
      "open part of a sheath",
      "B(60.26097949,123 59.67296398,121.1488471 58.29802811,119.0699071 59,118) L(59,118 61,118)", false);
  const Chain sheathTip = chainFromDescription(
      "open part of a sheath",
      "L(15.875,3.175 17.4625,3.175) B(17.4625,3.175 18.06591172,4.302769873 16.8874871,6.074870123 16.57963426,7.9375)",
      false);
  const Chain heart = chainFromDescription(
      "heart",
      "B(62.09082081,110.3938805 62.09082081,84.18654515 93.33820555,102.5959204 59.85470523,139.7628806) "
      "B(59.85470523,139.7628806 32.34817202,102.5959204 62.09082081,85.62015041 62.09082081,110.3938805)",
      true);
  const std::vector<std::pair<Chain, TurnBackCase>> cases{
      {sheathSide, {7.0 / 16 * kInch, +1, Drawn::Forward, 1, {}, 0, kSeed}},
      {sheathSide, {7.0 / 16 * kInch, +1, Drawn::Reversed, 1, {-17.0, {812.8, -431.8}}, 0, kSeed}},
      {sheathTip, {3.0 / 8 * kInch, +1, Drawn::Reversed, 0, {}, 0, kSeed}},
      {sheathTip, {3.0 / 8 * kInch, +1, Drawn::Reversed, 0, {32.130523057714868, {7.1356, -6.65748}}, 0, kSeed}},
      {heart, {3.0 / 16 * kInch, -1, Drawn::Reversed, 0, {}, 810, 777}},
  };
  for (const auto &[chain, tc] : cases) {
    Case c;
    c.chain = placed(chain, tc.at);
    c.d = tc.d;
    c.distanceText = std::to_string(tc.d) + " mm";
    c.side = tc.side;
    c.drawn = tc.drawn;
    c.clicked = tc.clicked;
    c.index = tc.index;
    c.seed = tc.seed;
    std::ostringstream trace;
    trace << c.chain.name << ", d " << tc.d << " mm, turned " << tc.at.degrees << " degrees, drawn "
          << drawnName(tc.drawn);
    SCOPED_TRACE(trace.str());
    expectExactOffset(c, true);
  }
}

// ----- runs of nearly tangent pieces, copies of copies, hostile chains -----

constexpr std::uint32_t kTangentSeed = 20261218;
constexpr int kTangentCases = 160;

// An open run of 2 to 6 pieces, each leaving where the one before ends 0 to 3 degrees
// off its heading (one in four exactly on it): lines, arcs of 5 to 200 mm through 10 to 90
// degrees, and gentle curves, as a strap's edge runs into its tip.
Chain nearlyTangentRun(Generator &g) {
  Pen pen{{}, g.origin(), g.between(0, 360)};
  const int n = g.count(2, 6);
  for (int i = 0; i < n; ++i) {
    if (i > 0 && !g.chance(0.25)) pen.turn(g.sign() * g.size(0.02, 3.0));
    const int kind = g.count(0, 2);
    const double length = g.size(5.0, 80.0);
    if (kind == 0) {
      pen.lineBy(length);
    } else if (kind == 1) {
      pen.arc(g.size(5.0, 200.0), g.sign() * g.between(10, 90));
    } else {
      const double bend = g.sign() * g.between(10, 60);
      const V to = pen.at + heading(pen.h + bend / 2) * length;
      pen.curveTo(pen.at + heading(pen.h) * (length / 3), to - heading(pen.h + bend) * (length / 3), to);
    }
  }
  return {"nearly tangent run", pen.pieces, false};
}

class OffsetChainTangentPropertyTest : public OffsetChainEditorTest {};

// Each run offset to either side at a distance a user types (0.5 to 6 mm, in mm or inch
// steps) holds the exact offset's invariants (a) to (g) and has no shape under 0.01 mm;
// where that side is outside the run (the outer side of its bends and corners), its copy
// offset again on the same side by another such distance lies at the summed
// distance from the run within 0.01 mm, with no shape under 0.01 mm, and is as long as the
// run's own offset at the summed distance within 0.01 mm.
TEST_F(OffsetChainTangentPropertyTest, NearlyTangentRunsAndCopiesOfCopies) {
  const std::optional<int> only = caseAskedFor();
  int failed = 0;
  for (int index = 0; index < kTangentCases; ++index) {
    if (only && index != *only) continue;
    Generator g(index, kTangentSeed);
    g.setInches(g.chance(0.4));
    Case c;
    c.index = index;
    const auto distance = [&] {
      const bool inch = g.chance(0.5);
      double v = inch ? g.oneOf(kInches) * kInch : g.oneOf(kMillimetres);
      return std::min(v, 6.0);
    };
    c.d = distance();
    c.distanceText = std::to_string(c.d) + " mm";
    do c.chain = nearlyTangentRun(g);
    while (!fitToDraw(c.chain));
    c.side = g.sign();
    c.clicked = std::size_t(g.count(0, int(c.chain.pieces.size()) - 1));
    const double d2 = distance();
    std::ostringstream notes;
    const V pointer = pointerBeside(c.chain, c.clicked, c.side);
    const std::vector<TQN_Path *> copies = offsetAsUserAt(c.chain, Drawn::Forward, pointer, c.d);
    const Verdict v = judge(c, copies, pointer);
    for (const std::string &n : v.notes) notes << "\n  " << n;
    if (const std::string s = slivers(copies); !s.empty()) notes << "\n  shapes under 0.01 mm:" << s;
    // The copy again only where it lies outside: on the outer side of every bend and
    // every corner of the run (inside a bend the copy of the copy may lose what the copy
    // at the summed distance loses, and more).
    bool outside = true;
    for (std::size_t i = 0; i < c.chain.pieces.size(); ++i) {
      const Piece &p = c.chain.pieces[i];
      if (cross(p.tangent(0), p.tangent(1)) * c.side < -1e-9) outside = false;
      if (i > 0 && cross(c.chain.pieces[i - 1].tangent(1), p.tangent(0)) * c.side < -1e-9) outside = false;
    }
    if (!copies.empty() && outside) {
      // Beyond the copy on the same side, a little farther out than it.
      const Piece &at = c.chain.pieces[c.clicked];
      const V beyond = at.at(0.5) + at.normal(0.5) * ((c.d + std::min(1.5, d2 / 2)) * c.side);
      const Chain copy = chainOfCopies(copies);
      const std::vector<TQN_Path *> direct = offsetAsUserAt(c.chain, Drawn::Forward, pointer, c.d + d2);
      double directLength = 0.0;
      for (const TQN_Path *s : direct) directLength += shapeLength(*s);
      const std::vector<TQN_Path *> again = offsetAsUserAt(copy, Drawn::Forward, beyond, d2);
      double againLength = 0.0;
      for (const TQN_Path *s : again) againLength += shapeLength(*s);
      const CopyErrors e = copyErrors(c.chain, again, c.d + d2, c.side);
      if (again.empty()) notes << "\n  the copy offset again by " << d2 << " mm gives nothing";
      else if (e.worst > kDistanceTolerance)
        notes << "\n  the copy offset again by " << d2 << " mm: a point " << e.worst << " mm off the summed distance at "
              << point(e.at);
      if (const std::string s = slivers(again); !s.empty())
        notes << "\n  shapes under 0.01 mm in the copy of the copy:" << s;
      if (!again.empty() && std::fabs(againLength - directLength) > kDistanceTolerance)
        notes << "\n  the copy of the copy is " << againLength << " mm long, the offset by the summed distance "
              << directLength << " mm";
    }
    if (notes.str().empty()) continue;
    ++failed;
    ADD_FAILURE() << "case " << index << " of seed " << kTangentSeed << ": " << c.chain.name << ", d = " << c.d
                  << " mm, then " << d2 << " mm, " << (c.side > 0 ? "left" : "right") << " of piece " << c.clicked
                  << "\n  chain: " << describe(c.chain, 10) << notes.str()
                  << "\n  repeat: QUILLON_OFFSET_CASE=" << index
                  << " build/tests/quillon_tests --gtest_filter='OffsetChainTangentPropertyTest.*'";
  }
  std::printf("nearly tangent runs (seed %u): %d cases, %d failed\n", unsigned(kTangentSeed), kTangentCases, failed);
}

// The chains of seed 20261217 with one number spoilt (no number, infinite, or far beyond
// the drawing's limits) in a random piece, closed ones handed over in a shuffled order
// as the automation interface hands a chain it cannot sort: each is refused with a reason
// and gives nothing; nothing crashes.
TEST(OffsetChainHostilePropertyTest, SpoiltChainsAreRefused) {
  constexpr std::uint32_t kHostileSeed = 20261219;
  std::mt19937 rng(kHostileSeed);
  for (int index = 0; index < 300; ++index) {
    const Case c = makeCase(index);
    std::vector<std::unique_ptr<TQN_Path>> owned = shapesOfChain(c.chain);
    if (c.chain.closed) std::shuffle(owned.begin(), owned.end(), rng);
    TQN_Path &spoilt = *owned[std::uniform_int_distribution<std::size_t>(0, owned.size() - 1)(rng)];
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e9f};
    const float x = bad[std::uniform_int_distribution<int>(0, 3)(rng)];
    const TPointF at = spoilt.isKind(TShapeKind::Arc) ? TPointF{x, spoilt.Center().Y} : TPointF{spoilt.EndPt().X, x};
    if (spoilt.isKind(TShapeKind::Arc))
      spoilt.drawArcPath(at, {spoilt.Width(), spoilt.Height()}, spoilt.StartPt(), spoilt.EndPt(), spoilt.SweepAngle());
    else if (spoilt.isKind(TShapeKind::Line))
      spoilt.drawLinePath(spoilt.StartPt(), at);
    else
      spoilt.drawBezierPath(spoilt.StartPt(), spoilt.BezierCp1(), at, spoilt.EndPt());
    std::vector<TQN_Path *> chain;
    for (const auto &s : owned) chain.push_back(s.get());
    const V pointer = pointerBeside(c.chain, c.clicked, c.side);
    SCOPED_TRACE("case " + std::to_string(index) + " of seed " + std::to_string(kHostileSeed) + ": " + c.chain.name);
    EXPECT_TRUE(offsetChainRefusal(chain, float(c.d), pf(pointer)).has_value());
    EXPECT_TRUE(offsetChain(chain, float(c.d), pf(pointer), c.chain.closed, TOffsetPen{}).empty());
  }
}

}  // namespace offset_chain_property_test
}  // namespace quillon
