// A decorative edge of 40 small scallops (arcs of 3.65 mm chord), on its own as an open
// chain and as one side of a rectangular panel, offset at 4 mm and at 1/4 in: the copy
// must run wherever the exact offset does. The exact offset on the pointer's side is worked
// out here from the exact pieces (their parallels and the arcs of the distance about the
// joints, where they keep the distance from the whole chain); GEOS tells what of it lies
// beyond 0.012 mm of every shape of the copy, and each stretch of that longer than
// 0.05 mm is a gap. Scallops of every depth are drawn (semicircles, shallow arcs whose
// radius lies a hair either side of the distance, deep arcs), bulging out of the panel
// and into it, as arcs and as Bezier curves, the chain drawn both ways and with every
// other piece turned round, near the origin and far from it. Last, a notebook cover whose
// scallops end a hair apart, offset inside and offset again (see its own section below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model/bezier.h"
#include "model/shape.h"
#include "shell/editor.h"
#include "support/test_env.h"
#include "tools/document_commands.h"
#include "tools/offset_builder.h"
#include "tools/offset_chain_checks.h"
#include "tools/offset_tool.h"

namespace quillon {
namespace offset_chain_scallops_test {

using namespace offset_chain_checks;

constexpr int kScallops = 40;
constexpr double kChord = 3.65;
constexpr double kPanelDepth = 40.0;
// How near the copy must pass a point of the exact offset, and how long a stretch of it may
// go without (a copy that ends on the exact offset leaves the reach uncovered beyond it).
constexpr double kReach = 0.012;
constexpr double kGap = 0.05;

// One scallop's bulge: its sweep, or (a shallow arc) its radius.
struct Bulge {
  const char *name;
  double sweep = 0.0;   // degrees; 0: from the radius
  double radius = 0.0;  // mm
  double sweepDegrees() const {
    return sweep > 0.0 ? sweep : 2.0 * std::asin(kChord / 2.0 / radius) * 180.0 / std::numbers::pi;
  }
};

// The arc from a to b through `sweep` degrees that bulges toward `toward` (a unit vector
// across the chord).
Piece scallopArc(V a, V b, double sweep, V toward) {
  const double r = dist(a, b) / 2.0 / std::sin(sweep / 2.0 * std::numbers::pi / 180.0);
  const V mid = (a + b) * 0.5;
  const V c = mid - toward * (r * std::cos(sweep / 2.0 * std::numbers::pi / 180.0));
  const double a0 = angleOf(a - c);
  Piece p = arcAbout(c, r, a0, sweep);
  if (dist(p.at(0.5), c + toward * r) > 1e-9) p = arcAbout(c, r, a0, -sweep);
  return p;
}

// The arc as Bezier curves of at most a quarter turn each.
std::vector<Piece> asCurves(const Piece &arc) {
  const int parts = int(std::ceil(std::fabs(arc.sweep) / 90.0 - 1e-9));
  std::vector<Piece> out;
  const double step = arc.sweep / parts;
  const double handle = 4.0 / 3.0 * std::tan(std::fabs(step) * std::numbers::pi / 180.0 / 4.0) * arc.r;
  for (int k = 0; k < parts; ++k) {
    const Piece part = arcAbout(arc.c, arc.r, arc.a0 + step * k, step);
    const V p0 = part.at(0), p3 = part.at(1);
    out.push_back(curve(p0, p0 + part.tangent(0) * handle, p3 - part.tangent(1) * handle, p3));
  }
  return out;
}

// The scalloped edge from `o` to 40 chords along x from it, bulging toward -y (`outward`:
// away from the panel, which lies toward +y) or +y; with `panel`, closed by a rectangle
// kPanelDepth deep.
Chain scallopedEdge(const Bulge &bulge, bool outward, bool curves, bool panel, V o) {
  Chain chain{bulge.name, {}, panel};
  const V toward{0.0, outward ? -1.0 : 1.0};
  for (int k = 0; k < kScallops; ++k) {
    const Piece arc = scallopArc(o + V{k * kChord, 0.0}, o + V{(k + 1) * kChord, 0.0}, bulge.sweepDegrees(), toward);
    if (!curves) {
      chain.pieces.push_back(arc);
      continue;
    }
    for (const Piece &c : asCurves(arc)) chain.pieces.push_back(c);
  }
  if (panel) {
    const double w = kScallops * kChord;
    chain.pieces.push_back(line(o + V{w, 0.0}, o + V{w, kPanelDepth}));
    chain.pieces.push_back(line(o + V{w, kPanelDepth}, o + V{0.0, kPanelDepth}));
    chain.pieces.push_back(line(o + V{0.0, kPanelDepth}, o));
  }
  return chain;
}

// How far points lie from the chain: from a line or an arc exactly, from a curve by the
// nearest of 32 points refined by a ternary search; the pieces whose boxes lie nearest
// first.
class ChainDistance {
 public:
  explicit ChainDistance(const Chain &chain) : chain_(chain) {
    for (const Piece &p : chain.pieces) {
      V lo = p.at(0), hi = lo;
      for (int i = 1; i <= 64; ++i) {
        const V q = p.at(i / 64.0);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)}, hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
      }
      // A chord of 64 misses at most this much of an arc of the scallops' size.
      boxes_.push_back({lo - V{0.01, 0.01}, hi + V{0.01, 0.01}});
    }
  }
  double operator()(V q) const {
    order_.clear();
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      const auto &[lo, hi] = boxes_[i];
      order_.emplace_back(std::hypot(std::max({0.0, lo.x - q.x, q.x - hi.x}), std::max({0.0, lo.y - q.y, q.y - hi.y})), i);
    }
    std::sort(order_.begin(), order_.end());
    double best = std::numeric_limits<double>::max();
    for (const auto &[boxAway, i] : order_) {
      if (boxAway >= best) break;
      best = std::min(best, toPiece(chain_.pieces[i], q));
    }
    return best;
  }

 private:
  static double toPiece(const Piece &p, V q) {
    if (p.kind == Kind::Line) {
      const V r = p.p3 - p.p0;
      return dist(q, p.p0 + r * std::clamp(dot(q - p.p0, r) / dot(r, r), 0.0, 1.0));
    }
    if (p.kind == Kind::Arc) {
      double along = wrap180(angleOf(q - p.c) - p.a0) * (p.sweep > 0 ? 1 : -1);
      if (along < 0) along += 360;
      if (along <= std::fabs(p.sweep)) return std::fabs(dist(q, p.c) - p.r);
      return std::min(dist(q, p.at(0)), dist(q, p.at(1)));
    }
    constexpr int kSteps = 32;
    int k = 0;
    for (int j = 1; j <= kSteps; ++j)
      if (dist(p.at(double(j) / kSteps), q) < dist(p.at(double(k) / kSteps), q)) k = j;
    double lo = std::max(0.0, (k - 1.0) / kSteps), hi = std::min(1.0, (k + 1.0) / kSteps);
    for (int j = 0; j < 40; ++j) {
      const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      if (dist(p.at(m1), q) < dist(p.at(m2), q)) hi = m2;
      else lo = m1;
    }
    return dist(p.at((lo + hi) / 2), q);
  }

  const Chain &chain_;
  std::vector<std::pair<V, V>> boxes_;
  mutable std::vector<std::pair<double, std::size_t>> order_;
};

// The exact offset on the chain's side (+1 left, -1 right): each piece's parallel at the
// distance and, about each joint that turns away from that side, the arc of the distance
// from the one parallel's end to the next one's start, round ahead of the joint; of these
// only the points that keep the distance from the whole chain (within 1e-4 mm), as runs of
// points every 0.01 mm or less. (GEOS's buffer of these outlines is no measure: next to
// scallops bulging into the panel it drops the panel's corner and cuts across the copy's
// side with a chord.)
std::vector<std::vector<V>> exactOffset(const Chain &chain, const ChainDistance &away, double d, double side) {
  std::vector<std::vector<V>> out;
  const double sd = d * side;
  const auto trace = [&](auto at, double length) {
    const int n = std::max(16, int(std::ceil(length / 0.01)));
    std::vector<V> run;
    for (int i = 0; i <= n; ++i) {
      const V q = at(double(i) / n);
      if (away(q) >= d - 1e-4) {
        run.push_back(q);
      } else if (!run.empty()) {
        if (run.size() > 1) out.push_back(run);
        run.clear();
      }
    }
    if (run.size() > 1) out.push_back(run);
  };
  for (const Piece &p : chain.pieces) {
    if (p.kind == Kind::Arc && p.offsetRadius(sd) <= 1e-9) continue;
    double length = 0.0;
    for (int i = 0; i < 64; ++i) length += dist(p.offsetAt(i / 64.0, sd), p.offsetAt((i + 1) / 64.0, sd));
    trace([&](double t) { return p.offsetAt(t, sd); }, length);
  }
  const std::size_t n = chain.pieces.size();
  for (std::size_t j = 0; j < (chain.closed ? n : n - 1); ++j) {
    const Piece &before = chain.pieces[j], &after = chain.pieces[(j + 1) % n];
    const V corner = before.at(1), t1 = before.tangent(1), t2 = after.tangent(0);
    // Which way it turns, by the chords of the pieces' last and first twentieth (their
    // tangents barely tell where they turn back on each other).
    const V c1 = unit(before.at(1) - before.at(0.95)), c2 = unit(after.at(0.05) - after.at(0));
    if (std::fabs(cross(t1, t2)) < 1e-9 && dot(t1, t2) > 0) continue;
    if ((cross(c1, c2) > 0 ? 1.0 : -1.0) != side) continue;
    const double a0 = angleOf(before.normal(1) * side), a1 = angleOf(after.normal(0) * side);
    double sweep = a1 - a0;
    while (sweep < 0) sweep += 360;
    while (sweep >= 360) sweep -= 360;
    if (dot(heading(a0 + sweep / 2), t1 - t2) < 0) sweep -= 360;
    trace([&](double t) { return corner + heading(a0 + sweep * t) * d; }, std::fabs(sweep) * std::numbers::pi / 180 * d);
  }
  return out;
}

// Whether q lies inside the polygon (even-odd).
bool insidePolygon(V q, const std::vector<V> &poly) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > q.y) != (poly[j].y > q.y) &&
        q.x < poly[i].x + (poly[j].x - poly[i].x) * (q.y - poly[i].y) / (poly[j].y - poly[i].y))
      in = !in;
  return in;
}

// The regions the mitres add beyond the round buffer, each with its box.
struct Wedges {
  std::vector<std::vector<V>> regions;
  std::vector<std::pair<V, V>> boxes;
  explicit Wedges(std::vector<std::vector<V>> w) : regions(std::move(w)) {
    for (const std::vector<V> &r : regions) {
      V lo = r.front(), hi = r.front();
      for (V p : r) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      boxes.emplace_back(lo, hi);
    }
  }
  bool contain(V q) const {
    for (std::size_t i = 0; i < regions.size(); ++i)
      if (q.x >= boxes[i].first.x && q.x <= boxes[i].second.x && q.y >= boxes[i].first.y &&
          q.y <= boxes[i].second.y && insidePolygon(q, regions[i]))
        return true;
    return false;
  }
};

// The gaps of a copy: stretches of the exact offset that no shape comes near, their
// number, total and extreme lengths, where the longest starts, and how much exact offset
// the copy owes in all.
struct Gaps {
  int count = 0;
  double total = 0.0, longest = 0.0, shortest = 0.0;
  V at{};
  double owed = 0.0;
};

// The exact offset on the chain's side (+1 left) less what lies inside the regions the
// mitres add beyond the round buffer, against the copy: GEOS finds what of it lies
// outside the copy's reach, and each point of that is measured again on the copy's points.
// A panel's copy (`o`: the panel's corner at the edge's start, `inside`: the copy goes
// inside it) owes only the points on its side of the outline: beyond a joint where the
// outline turns back on itself a piece's parallel runs round to the other side. The
// scallops keep within 3.2 mm of the edge's line, and every point of that strip lies
// within 3.7 mm of a joint; a point at the distance (4 mm or more) lies inside the panel
// where it lies inside its rectangle.
Gaps gapsOf(const Chain &chain, const std::vector<TQN_Path *> &copies, double d, double side, V o, bool inside) {
  GeosCheck geos;
  const ChainDistance away(chain);
  const Wedges wedges(mitreWedges(chain, d, side));
  const auto onSide = [&](V q) {
    if (!chain.closed) return true;
    const V r = q - o;
    return (r.x > 0 && r.x < kScallops * kChord && r.y > 0 && r.y < kPanelDepth) == inside;
  };
  std::vector<std::vector<V>> owed;
  for (const std::vector<V> &run : exactOffset(chain, away, d, side)) {
    std::vector<V> part;
    for (V q : run) {
      if (!wedges.contain(q) && onSide(q)) {
        part.push_back(q);
        continue;
      }
      if (part.size() > 1) owed.push_back(part);
      part.clear();
    }
    if (part.size() > 1) owed.push_back(part);
  }
  Gaps out;
  for (const std::vector<V> &run : owed)
    for (std::size_t i = 0; i + 1 < run.size(); ++i) out.owed += dist(run[i], run[i + 1]);
  if (owed.empty()) return out;
  std::vector<std::vector<V>> copyLines;
  for (const TQN_Path *s : copies) copyLines.push_back(polylineOf(*s));
  const GEOSGeometry *exact = geos.lines(owed);
  const GEOSGeometry *uncovered =
      copies.empty() ? exact : geos.difference(exact, geos.buffer(geos.lines(copyLines), kReach, 8));
  for (const std::vector<V> &pl : geos.polylinesOf(uncovered)) {
    bool open = false;
    double run = 0.0;
    V runAt{}, lastQ{};
    const auto finish = [&] {
      if (open && run + 2 * kReach > kGap) {
        const double gap = run + 2 * kReach;
        if (out.count == 0 || gap < out.shortest) out.shortest = gap;
        ++out.count;
        out.total += gap;
        if (gap > out.longest) out.longest = gap, out.at = runAt;
      }
      open = false;
    };
    for (std::size_t i = 0; i + 1 < pl.size(); ++i) {
      const int n = std::max(1, int(std::ceil(dist(pl[i], pl[i + 1]) / 0.01)));
      for (int k = (i == 0 ? 0 : 1); k <= n; ++k) {
        const V q = pl[i] + (pl[i + 1] - pl[i]) * (double(k) / n);
        if (std::none_of(copyLines.begin(), copyLines.end(), [&](const std::vector<V> &c) {
              return c.size() > 1 && distanceToPolyline(q, c) <= kReach;
            })) {
          if (!open) open = true, run = 0.0, runAt = q;
          else run += dist(lastQ, q);
          lastQ = q;
        } else {
          finish();
        }
      }
    }
    finish();
  }
  return out;
}

// ----- the cases -----

enum class Path { Tool, Builder };

// A scalloped edge to offset: its scallops, whether they bulge out of the panel, as arcs or
// curves, as a panel's side or on its own, how it is drawn, the side the copy goes to (+1:
// toward +y, into the panel), the distance, the way to the builder, and where the edge
// starts on the sheet.
struct Variant {
  Bulge bulge;
  bool outward;
  bool curves;
  bool panel;
  Drawn drawn;
  double up;
  double d;
  Path path;
  V origin;
};

std::string nameOf(const Variant &v) {
  std::ostringstream out;
  out << v.bulge.name << (v.outward ? " out" : " in") << (v.curves ? " curves" : " arcs")
      << (v.panel ? " panel" : " open") << " " << drawnName(v.drawn) << (v.up > 0 ? " +y" : " -y") << " d" << v.d
      << (v.path == Path::Tool ? " tool" : " builder") << " at (" << v.origin.x << ", " << v.origin.y << ")";
  return out.str();
}

// The piece that starts the 21st scallop, where the user points.
std::size_t middlePiece(const Chain &chain) {
  for (std::size_t i = 0; i < chain.pieces.size(); ++i)
    if (std::fabs(chain.pieces[i].at(0).x - chain.pieces[0].at(0).x - kScallops / 2 * kChord) < 1e-9 &&
        std::fabs(chain.pieces[i].at(0).y - chain.pieces[0].at(0).y) < 1e-9)
      return i;
  return 0;
}

class OffsetChainScallopsTest : public OffsetChainEditorTest {
 protected:
  // The copy as asked for: through the offset tool (the selection sorted into a chain),
  // or straight from the builder with the pieces in the order drawn; the pointer 1.5 mm
  // beside the 21st scallop on the chain's side `side` (+1 left).
  std::vector<TQN_Path *> copyOf(const Chain &chain, const Variant &v, double side) {
    const V pointer = pointerBeside(chain, middlePiece(chain), side);
    if (v.path == Path::Tool) return offsetAsUserAt(chain, v.drawn, pointer, v.d);
    std::vector<Piece> pieces = chain.pieces;
    if (v.drawn == Drawn::Reversed) std::reverse(pieces.begin(), pieces.end());
    drawn_.clear();
    std::vector<TQN_Path *> list;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece p =
          v.drawn == Drawn::Forward || (v.drawn == Drawn::Mixed && i % 2 == 0) ? pieces[i] : pieces[i].reversed();
      auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
      if (p.kind == Kind::Line) s->drawLinePath(pf(p.p0), pf(p.p3));
      else if (p.kind == Kind::Curve) s->drawBezierPath(pf(p.p0), pf(p.p1), pf(p.p2), pf(p.p3));
      else s->drawArcPath(pf(p.c), {float(p.r), float(p.r)}, pf(p.at(0)), pf(p.at(1)), float(p.sweep));
      list.push_back(s.get());
      drawn_.push_back(std::move(s));
    }
    made_ = offsetChain(list, float(v.d), pf(pointer), chain.closed, TOffsetPen{});
    std::vector<TQN_Path *> out;
    for (const auto &s : made_) out.push_back(s.get());
    return out;
  }

  // The chain's side (+1 left) whose copy goes toward +y (up > 0) or -y.
  static double sideFor(const Chain &chain, const Variant &v) {
    const Piece &p = chain.pieces[middlePiece(chain)];
    return (p.normal(0.5).y > 0) == (v.up > 0) ? 1.0 : -1.0;
  }

  // The variant offset, and its gaps and distance errors measured.
  std::pair<Gaps, CopyErrors> measure(const Variant &v) {
    const Chain chain = scallopedEdge(v.bulge, v.outward, v.curves, v.panel, v.origin);
    const double side = sideFor(chain, v);
    const std::vector<TQN_Path *> copies = copyOf(chain, v, side);
    return {gapsOf(chain, copies, v.d, side, v.origin, v.up > 0), copyErrors(chain, copies, v.d, side)};
  }

  // Each variant's copy runs wherever the exact offset does, every point at the distance.
  void expectWhole(const std::vector<Variant> &variants) {
    for (const Variant &v : variants) {
      const auto [g, e] = measure(v);
      EXPECT_EQ(g.count, 0) << nameOf(v) << ": " << g.count << " gaps, " << g.total << " mm of " << g.owed
                            << " mm, from " << g.shortest << " to " << g.longest << " mm, the longest from ("
                            << g.at.x << ", " << g.at.y << ")";
      EXPECT_LE(e.worst, 0.01) << nameOf(v) << ": a point of the copy off the distance at (" << e.at.x << ", "
                               << e.at.y << ")";
    }
  }

  std::vector<std::unique_ptr<TQN_Path>> drawn_, made_;
};

const Bulge kSemicircle{"semicircle", 180.0, 0.0}, kR25{"r2.5", 0.0, 2.5}, kR39{"r3.9", 0.0, 3.9},
    kR399{"r3.99", 0.0, 3.99}, kR4{"r4", 0.0, 4.0}, kR41{"r4.1", 0.0, 4.1}, kR635{"r6.35", 0.0, 6.35};

constexpr V kAtOrigin{0.0, 0.0};
// Odd eighths of an inch on a large sheet: a float holds 6e-5 mm there, and 1.2e-4 mm at
// 48 in.
constexpr V kAt16in{412.75, 301.625};
constexpr V kAt48in{-1219.2, 863.6};

// Near the origin, where a float holds the pieces to a few millionths of a millimetre.
TEST_F(OffsetChainScallopsTest, CopyRunsWhereverTheExactOffsetDoesNearTheOrigin) {
  expectWhole({
      {kSemicircle, true, false, true, Drawn::Forward, +1, 4.0, Path::Tool, kAtOrigin},
      {kSemicircle, true, true, true, Drawn::Reversed, +1, 6.35, Path::Tool, kAtOrigin},
      {kR25, true, false, true, Drawn::Forward, +1, 4.0, Path::Tool, kAtOrigin},
      {kR39, true, false, false, Drawn::Mixed, +1, 6.35, Path::Tool, kAtOrigin},
      {kR399, true, false, true, Drawn::Forward, +1, 4.0, Path::Tool, kAtOrigin},
      {kR399, true, false, false, Drawn::Reversed, +1, 4.0, Path::Builder, kAtOrigin},
      {kR4, true, false, true, Drawn::Reversed, +1, 4.0, Path::Tool, kAtOrigin},
      {kR41, true, true, true, Drawn::Forward, +1, 4.0, Path::Tool, kAtOrigin},
      {kR635, true, false, true, Drawn::Forward, +1, 6.35, Path::Tool, kAtOrigin},
      {kR25, false, false, true, Drawn::Forward, -1, 4.0, Path::Tool, kAtOrigin},
      {kR399, false, false, true, Drawn::Mixed, -1, 6.35, Path::Tool, kAtOrigin},
  });
}

// The same edges where the panel lies far from the origin: there the chain's arcs, as their
// float centre, radius and sweep give them, end a few float steps off the joints the copy
// goes round (2.7e-5 mm at 16 in), and the arc of the distance about a joint comes that
// much nearer an arc's end than the distance; it is the copy all the same.
TEST_F(OffsetChainScallopsTest, CopyRunsWhereverTheExactOffsetDoesFarFromTheOrigin) {
  expectWhole({
      {kR25, true, false, true, Drawn::Forward, +1, 4.0, Path::Tool, kAt16in},
      {kR25, true, false, true, Drawn::Reversed, +1, 6.35, Path::Tool, kAt16in},
      {kR39, true, false, false, Drawn::Forward, +1, 4.0, Path::Tool, kAt16in},
      {kR25, false, false, true, Drawn::Forward, -1, 4.0, Path::Tool, kAt16in},
      {kSemicircle, true, false, true, Drawn::Forward, +1, 4.0, Path::Tool, kAt48in},
      {kR399, true, false, true, Drawn::Forward, +1, 4.0, Path::Tool, kAt48in},
      {kR399, true, false, false, Drawn::Forward, +1, 4.0, Path::Tool, kAt48in},
      {kR39, true, false, false, Drawn::Forward, +1, 6.35, Path::Builder, kAt48in},
      {kR399, false, false, true, Drawn::Forward, -1, 6.35, Path::Tool, kAt48in},
  });
}

}  // namespace offset_chain_scallops_test
}  // namespace quillon

// ----- a cover whose scallops end a hair apart -----

// A notebook cover 11 3/4 x 9 in drawn as a user draws it: its sides, four 3/8 in corner
// arcs and 44 scallops copied from a first one whose end click snapped 0.0013 mm short,
// so that each scallop ends a hair off its own circle and the last meets the corner arc
// 0.0013 mm apart (fixtures/offset/scalloped_cover_ends_snapped_short.qnd, which also holds
// the outline's copy 1/8 in inside as the offset tool once made it). The outline is
// offset 1/8 in inside with the offset tool, and that copy (and the stored one) 1/8 in
// further inside. Each copy is held to the exact offset, worked out independently of the
// builder: one closed ring without hair lines or open ends, every point at the distance
// from the pieces it copies (their exact lines and arcs), and as long as the edge of
// GEOS's buffer of those pieces.

namespace quillon {
namespace offset_chain_hair_gap_test {

using namespace offset_chain_checks;

constexpr double kInch = 25.4;
// How far a copy's point may lie off the distance, and its length off the exact offset's.
constexpr double kOffDistance = 0.01;
// How much of the exact offset may lie beyond the copy's reach in all.
constexpr double kOffLength = 0.05;
// The outline comes first in the fixture, its stored copy after it (98 shapes as stored;
// the document drops one of its two hair lines as it opens).
constexpr int kOutlineShapes = 50;

// The ends of the copy's shapes that meet no other shape's end (within 0.002 mm).
int openEnds(const std::vector<TQN_Path *> &copies) {
  std::vector<V> ends;
  for (const TQN_Path *s : copies) {
    std::vector<V> pts;
    appendCopyPoints(*s, pts);
    ends.push_back(pts.front());
    ends.push_back(pts.back());
  }
  int open = 0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    bool met = false;
    for (std::size_t j = 0; j < ends.size() && !met; ++j) met = j / 2 != i / 2 && dist(ends[i], ends[j]) <= 0.002;
    open += met ? 0 : 1;
  }
  return open;
}

// The shapes' points as one path, each shape taken on from the end where the path has come
// to (within 0.002 mm; the tool draws some arcs the other way round), the way they lie in
// order: one ring where they close. `left` (where given) counts the shapes it never reaches.
std::vector<V> pathThrough(const std::vector<TQN_Path *> &shapes, int *left = nullptr) {
  std::vector<std::vector<V>> pieces;
  for (const TQN_Path *s : shapes) {
    pieces.emplace_back();
    appendCopyPoints(*s, pieces.back());
  }
  std::vector<bool> used(pieces.size(), false);
  std::vector<V> path;
  for (std::size_t k = 0; k < pieces.size();) {
    used[k] = true;
    for (const V p : pieces[k])
      if (path.empty() || dist(path.back(), p) > 1e-3) path.push_back(p);
    std::size_t next = pieces.size();
    for (std::size_t j = 0; j < pieces.size() && next == pieces.size(); ++j) {
      if (used[j]) continue;
      if (dist(pieces[j].back(), path.back()) <= 0.002) std::reverse(pieces[j].begin(), pieces[j].end());
      if (dist(pieces[j].front(), path.back()) <= 0.002) next = j;
    }
    k = next;
  }
  if (left) *left = int(std::count(used.begin(), used.end(), false));
  return path;
}

class OffsetChainHairGapTest : public OffsetChainEditorTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openProject(editor, test::fixturePath(QStringLiteral("offset/scalloped_cover_ends_snapped_short.qnd"))));
    ASSERT_GE(doc().Count(), kOutlineShapes + 90);
  }

  std::vector<TQN_Path *> shapes(int from, int to) {
    std::vector<TQN_Path *> out;
    for (int i = from; i < to; ++i) out.push_back(doc()[i]);
    return out;
  }

  // The shapes selected alone and offset inside the cover by the offset tool at d: the
  // copies it makes.
  std::vector<TQN_Path *> offsetInside(const std::vector<TQN_Path *> &selected, double d) {
    for (int i = 0; i < doc().Count(); ++i) doc()[i]->SetSelected(false);
    for (TQN_Path *s : selected) s->SetSelected(true);
    editor.pointer().FLastMousePos = realToVirtual(editor.view(), pf({160.0, 127.0}));
    editor.panel().nbOffsetDist1 = float(d);
    const int before = doc().Count();
    runOffsetTool(editor);
    return shapes(before, doc().Count());
  }

  // The copy of `of` at d inside it, against the exact offset: one closed ring, no hair
  // lines, no open ends, every point at the distance from the pieces of `of` (exactly)
  // and at least `fromOutline` from the cover's outline, and near every point of the edge
  // of GEOS's buffer of `of` at d inside.
  void expectExactInsideCopy(const std::vector<TQN_Path *> &of, const std::vector<TQN_Path *> &copy, double d,
                             double fromOutline) {
    SCOPED_TRACE("copy " + describe(chainOfCopies(copy)));
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(slivers(copy), "") << "hair lines in the copy";
    EXPECT_EQ(openEnds(copy), 0);
    int apart = 0;
    const std::vector<V> path = pathThrough(copy, &apart);
    EXPECT_EQ(apart, 0) << "shapes of the copy apart from its first ring";
    EXPECT_LE(dist(path.front(), path.back()), 0.002) << "the copy does not close";

    Chain pieces = chainOfCopies(of);
    pieces.closed = true;
    const Chain outline = chainOfCopies(shapes(0, kOutlineShapes));
    V worst{};
    double worstOff = 0.0;
    for (const V q : copyPoints(copy)) {
      const ChainFoot foot = nearestOnChain(pieces, q);
      const double off = foot.inside ? std::fabs(foot.distance - d) : std::max(0.0, d - foot.distance);
      if (off > worstOff) worstOff = off, worst = q;
      EXPECT_GT(nearestOnChain(outline, q).distance, fromOutline - kOffDistance) << "at (" << q.x << ", " << q.y << ")";
    }
    EXPECT_LE(worstOff, kOffDistance) << "off the distance at (" << worst.x << ", " << worst.y << ")";

    // GEOS's buffer of `of` at d inside: its edge lies within 0.012 mm of the copy all
    // round (the copy's reach takes in what it leaves of the edge but for a few
    // hundredths of a millimetre where the arcs' chords fall inside).
    const std::vector<V> ring = pathThrough(of);
    ASSERT_TRUE(ring.size() > 3 && dist(ring.front(), ring.back()) <= 0.002) << "the shapes offset do not close";
    GeosCheck geos;
    const GEOSGeometry *inner = geos.buffer(geos.polygon(ring), -d, 256);
    ASSERT_EQ(geos.parts(inner), 1);
    std::vector<std::vector<V>> copyLines;
    for (const TQN_Path *s : copy) copyLines.push_back(polylineOf(*s));
    const GEOSGeometry *uncovered = geos.difference(geos.boundary(inner), geos.buffer(geos.lines(copyLines), 0.012, 8));
    ASSERT_NE(uncovered, nullptr);
    EXPECT_LE(geos.length(uncovered), kOffLength) << "of the exact offset, no copy comes near";
  }
};

// The outline's copy 1/8 in inside, through the offset tool, holds none of the hair lines
// the snapped-short ends would leave between the scallops' copies; that copy offset 1/8 in
// further inside is one ring again, without a spur at the right-hand corners, where the
// last scallops meet the corner arcs 0.0013 mm apart.
TEST_F(OffsetChainHairGapTest, TheCoverOffsetInsideAndItsCopyOffsetAgainAreOneRingEach) {
  const double d = kInch / 8;
  const std::vector<TQN_Path *> outline = shapes(0, kOutlineShapes);
  const std::vector<TQN_Path *> copy = offsetInside(outline, d);
  {
    SCOPED_TRACE("the outline's copy");
    expectExactInsideCopy(outline, copy, d, d);
  }
  const std::vector<TQN_Path *> again = offsetInside(copy, d);
  SCOPED_TRACE("that copy offset again");
  expectExactInsideCopy(copy, again, d, 2 * d);
}

// The copy stored in the file, as the window made it (two lines of 0.0006 mm at the
// right-hand corners; the document drops one as it opens, leaving its neighbours 0.0006 mm
// apart across their common tangent), offset 1/8 in further inside: one ring again. Where
// the hair line stays, its copy's mitre with the scallop's runs back across the corner
// arc's copy, which it crosses a hair off where the two pass nearest; where it went, the
// copies of the corner arc and the scallop end side by side a hair apart, their circles
// crossing 0.05 mm off the ends.
TEST_F(OffsetChainHairGapTest, TheStoredCopyOffsetInsideIsOneRing) {
  const double d = kInch / 8;
  const std::vector<TQN_Path *> stored = shapes(kOutlineShapes, doc().Count());
  const std::vector<TQN_Path *> again = offsetInside(stored, d);
  expectExactInsideCopy(stored, again, d, 2 * d);
}

}  // namespace offset_chain_hair_gap_test
}  // namespace quillon
