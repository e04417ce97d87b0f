#include "tools/offset_raw_copy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "model/intersection_finders.h"

namespace quillon::offset_raw {

using namespace offset_elements;

namespace {

// Whether two elements are the same to the last bit: copies (or joins, or guards) of
// pieces drawn on one another, as a line pasted over and over or a stitch line gone back
// and forth along itself.
bool sameElement(const TElement &a, const TElement &b) {
  const auto same = [](TPointD p, TPointD q) { return p.X == q.X && p.Y == q.Y; };
  if (a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case TKind::Line: return same(a.A, b.A) && same(a.B, b.B);
    case TKind::Arc: return same(a.C, b.C) && a.R == b.R && a.A0 == b.A0 && a.Sweep == b.Sweep;
    case TKind::Cubic:
      return same(a.Q[0], b.Q[0]) && same(a.Q[1], b.Q[1]) && same(a.Q[2], b.Q[2]) && same(a.Q[3], b.Q[3]);
  }
  return false;
}

// Lines along one another are cut where either ends within the other; where an end of one
// lies at an end of the other, their nodes are one.
void cutAlong(TRawCopy &out, const TFlat &a, const TFlat &b) {
  const auto endsOn = [&](const TFlat &on, const TFlat &other) {
    const std::size_t e = std::size_t(on.Element);
    for (const bool atEnd : {false, true}) {
      const double x = fractionAlong(on, atEnd ? other.P1 : other.P0);
      const bool within = x > 1e-9 && x < 1.0 - 1e-9;
      if (other.Element < 0) {
        if (within) out.Cuts[e].push_back({on.U0 + (on.U1 - on.U0) * x, out.Nodes.add(), false});
        continue;
      }
      const std::size_t o = std::size_t(other.Element);
      const int node = atEnd ? out.endNode(o) : out.startNode(o);
      if (within) out.Cuts[e].push_back({on.U0 + (on.U1 - on.U0) * x, node, false});
      else if (std::fabs(x) <= 1e-9) out.Nodes.join(node, out.startNode(e));
      else if (std::fabs(x - 1.0) <= 1e-9) out.Nodes.join(node, out.endNode(e));
    }
  };
  endsOn(a, b);
  if (b.Element >= 0) endsOn(b, a);
}

// An element's cuts in order of time. Cuts within 1e-9 of each other are one (a crossing
// found from two pairs of flat pieces, or at the element's end): their nodes are joined.
void orderCuts(TNodes &nodes, std::vector<TCut> &cuts) {
  std::sort(cuts.begin(), cuts.end(), [](const TCut &x, const TCut &y) { return x.U < y.U; });
  std::size_t w = 0;
  for (std::size_t r = 1; r < cuts.size(); ++r) {
    if (cuts[r].U - cuts[w].U <= 1e-9) {
      nodes.join(cuts[w].Node, cuts[r].Node);
      cuts[w].Guard = cuts[w].Guard || cuts[r].Guard;
    } else {
      cuts[++w] = cuts[r];
    }
  }
  cuts.resize(w + 1);
  cuts.back().U = 1.0;
}

// Where a line and an arc, or two arcs, touch without crossing (within the tolerance: a
// circle that reaches a line or another circle at one point, as the copy inside an outline
// whose notch comes exactly twice the distance from the edge across): the times on each,
// where the point lies inside both elements' times u0..u1 and v0..v1.
std::optional<std::pair<double, double>> touchOf(const TElement &A, double u0, double u1, const TElement &B, double v0,
                                                 double v1, double tolerance) {
  if (A.Kind == TKind::Cubic || B.Kind == TKind::Cubic || (A.Kind == TKind::Line && B.Kind == TKind::Line))
    return std::nullopt;
  std::optional<TPointD> at;
  if (A.Kind == TKind::Arc && B.Kind == TKind::Arc) {
    const TPointD between = B.C - A.C;
    const double apart = norm(between);
    if (apart < 1e-9) return std::nullopt;
    if (std::fabs(apart - (A.R + B.R)) <= tolerance) at = A.C + between * (A.R / apart);
    else if (std::fabs(apart - std::fabs(A.R - B.R)) <= tolerance) at = A.C + between * ((A.R > B.R ? A.R : -A.R) / apart);
  } else {
    const TElement &line = A.Kind == TKind::Line ? A : B, &arc = A.Kind == TKind::Line ? B : A;
    const TPointD r = line.B - line.A;
    const double len2 = dot(r, r);
    if (len2 <= 0.0) return std::nullopt;
    const TPointD foot = line.A + r * (dot(arc.C - line.A, r) / len2);
    if (std::fabs(dist(foot, arc.C) - arc.R) <= tolerance) at = foot;
  }
  if (!at) return std::nullopt;
  const double u = timeNear(A, *at), v = timeNear(B, *at);
  if (u < u0 || u >= u1 || v < v0 || v >= v1 || dist(A.at(u), *at) > tolerance || dist(B.at(v), *at) > tolerance)
    return std::nullopt;
  return std::pair(u, v);
}

// A line and an arc, or two arcs, that come within the tolerance of touching (a circle
// about a notch's corner and the copy down the middle of a notch exactly twice the distance
// wide, their float ends a hair off): where they cross, at the point where they touch.
// Turned off the axes they cross twice a few thousandths apart about it, and the
// stretches between would be read as parts of their own.
void snapToTouch(const TElement &A, const TElement &B, double &u, double &v, double tolerance) {
  std::optional<TPointD> at;
  if (A.Kind == TKind::Arc && B.Kind == TKind::Arc) {
    const TPointD between = B.C - A.C;
    const double apart = norm(between);
    if (apart < 1e-9) return;
    if (std::fabs(apart - (A.R + B.R)) <= tolerance) at = A.C + between * (A.R / apart);
    else if (std::fabs(apart - std::fabs(A.R - B.R)) <= tolerance)
      at = A.C + between * ((A.R > B.R ? A.R : -A.R) / apart);
  } else if ((A.Kind == TKind::Line) != (B.Kind == TKind::Line) && A.Kind != TKind::Cubic && B.Kind != TKind::Cubic) {
    const TElement &line = A.Kind == TKind::Line ? A : B, &arc = A.Kind == TKind::Line ? B : A;
    const TPointD r = line.B - line.A;
    const double len2 = dot(r, r);
    if (len2 <= 0.0) return;
    const TPointD foot = line.A + r * (dot(arc.C - line.A, r) / len2), out = foot - arc.C;
    const double away = norm(out);
    if (away < 1e-9 || std::fabs(away - arc.R) > tolerance) return;
    at = arc.C + out * (arc.R / away);
  }
  if (!at) return;
  u = timeNear(A, *at);
  v = timeNear(B, *at);
}

// Where two elements, lines or arcs, cross within the times of the flat pieces a and b,
// from their lines' and circles' crossings: the times on each where one crossing lies
// there. None where a curve is one of them, where no crossing lies there, or where two do
// (a lens between circles that pass within the sag of each other, its sides nearer each
// other than the flat pieces: it cuts nothing). Crossings within 0.008 mm of each other
// are one to the model's crossings, as where the elements touch.
std::optional<std::pair<double, double>> exactCrossingWithin(const TFlat &a, const TElement &A, const TFlat &b,
                                                             const TElement &B) {
  if (A.Kind == TKind::Cubic || B.Kind == TKind::Cubic) return std::nullopt;
  std::vector<TPointD> xs;
  if (A.Kind == TKind::Arc && B.Kind == TKind::Arc) xs = circleCircle(A.C, A.R, B.C, B.R, false);
  else if (A.Kind == TKind::Arc) xs = segmentCircle(B.A, B.B, A.C, A.R, false);
  else if (B.Kind == TKind::Arc) xs = segmentCircle(A.A, A.B, B.C, B.R, false);
  // The time of a point of the element's line or circle: along the line, or round the arc
  // from its start the way it sweeps (a point behind its start lies nearly a turn on).
  const auto timeOn = [](const TElement &el, TPointD x) {
    if (el.Kind == TKind::Line) return dot(x - el.A, el.B - el.A) / dot(el.B - el.A, el.B - el.A);
    double turn = (el.Sweep < 0.0 ? -1.0 : 1.0) * (angleOf(x - el.C) - el.A0);
    turn = std::fmod(turn, 2.0 * kPi);
    return (turn < 0.0 ? turn + 2.0 * kPi : turn) / std::fabs(el.Sweep);
  };
  std::optional<std::pair<double, double>> found;
  int within = 0;
  for (const TPointD &x : xs) {
    const double u = timeOn(A, x), v = timeOn(B, x);
    if (!(u >= a.U0 && u <= a.U1 && v >= b.U0 && v <= b.U1)) continue;
    ++within;
    found = std::pair(u, v);
  }
  if (within != 1) return std::nullopt;
  return found;
}

}  // namespace

// Hundreds of pieces drawn on one another would otherwise be paired with each other, every
// crossing and every stretch hundreds of times.
std::vector<int> twinsOf(const std::vector<TElement> &els) {
  std::vector<int> order(els.size()), twin(els.size(), -1);
  // Each element's kind and ends (worked out once), and its index.
  std::vector<std::tuple<int, double, double, double, double, int>> keys(els.size());
  for (std::size_t i = 0; i < els.size(); ++i) {
    const TPointD a = els[i].start(), z = els[i].end();
    keys[i] = std::tuple(int(els[i].Kind), a.X, a.Y, z.X, z.Y, int(i));
  }
  std::sort(keys.begin(), keys.end());
  for (std::size_t k = 0; k < keys.size(); ++k) order[k] = std::get<5>(keys[k]);
  // Of one kind, from one start.
  const auto together = [&](std::size_t f, std::size_t k) {
    return std::get<0>(keys[f]) == std::get<0>(keys[k]) && std::get<1>(keys[f]) == std::get<1>(keys[k]) &&
           std::get<2>(keys[f]) == std::get<2>(keys[k]);
  };
  for (std::size_t k = 1; k < order.size(); ++k)
    for (std::size_t f = k; f-- > 0;) {
      if (!together(f, k)) break;
      const TElement &a = els[std::size_t(order[f])], &b = els[std::size_t(order[k])];
      if (twin[std::size_t(order[f])] < 0 && sameElement(a, b)) {
        twin[std::size_t(order[k])] = order[f];
        break;
      }
    }
  return twin;
}

void dropTwins(std::vector<TElement> &els) {
  const std::vector<int> twin = twinsOf(els);
  std::size_t w = 0;
  for (std::size_t g = 0; g < els.size(); ++g)
    if (twin[g] < 0) els[w++] = els[g];
  els.resize(w);
}

TFlatIndex::TFlatIndex(const std::vector<TElement> &raw, const std::vector<int> &twin,
                       const std::vector<TElement> &guards, bool closed, double tolerance)
    : raw_(raw), guards_(guards), closed_(closed), tolerance_(tolerance) {
  // Counted first, so that the pieces (thousands where circles guard a zigzag's corners)
  // are laid in once, not copied on as they grow.
  std::size_t count = 0;
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (twin[i] < 0) count += std::size_t(flatCount(raw[i]));
  for (const TElement &g : guards) count += std::size_t(flatCount(g));
  flats_.reserve(count);
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (twin[i] < 0) flatten(raw[i], int(i), flats_);
  rawFlats_ = flats_.size();
  for (std::size_t g = 0; g < guards.size(); ++g) flatten(guards[g], -1 - int(g), flats_);
  few_ = rawFlats_ * flats_.size() <= 40000;
  if (few_) {
    boxes_.reserve(flats_.size());
    groups_.reserve((flats_.size() + kGroup - 1) / kGroup);
    for (std::size_t j = 0; j < flats_.size(); ++j) {
      const TFlat &f = flats_[j];
      const TRectF b = boxOf(std::min(f.P0.X, f.P1.X), std::min(f.P0.Y, f.P1.Y), std::max(f.P0.X, f.P1.X),
                             std::max(f.P0.Y, f.P1.Y));
      boxes_.push_back(b);
      if (j % kGroup == 0) {
        groups_.push_back(b);
        continue;
      }
      TRectF &g = groups_.back();
      g = {std::min(g.Left, b.Left), std::min(g.Top, b.Top), std::max(g.Right, b.Right), std::max(g.Bottom, b.Bottom)};
    }
    return;
  }
  // (The boxes are worked out again from the pieces where asked for, not kept.)
  std::vector<TBox> boxes;
  boxes.reserve(flats_.size());
  for (const TFlat &f : flats_) boxes.push_back(TBox::of(f.P0, f.P1));
  grid_ = TBoxGrid(boxes, 1.0);
  seen_.assign(flats_.size(), 0);
}

void TFlatIndex::near(std::size_t i, std::vector<int> &out, std::size_t from) const {
  if (few_) nearBox(boxes_[i], float(2.0 * kSag) + 1e-6f, out, from);
  else nearBox(TBox::of(flats_[i].P0, flats_[i].P1), 2.0 * kSag + 1e-6, out, from);
}

void TFlatIndex::nearPoint(TPointD p, double reach, std::vector<int> &out) const {
  if (few_) nearBox(boxOf(p.X, p.Y, p.X, p.Y), float(reach) + 1e-6f, out, 0);
  else nearBox(TBox::of(p, p), reach + 1e-6, out, 0);
}

void TFlatIndex::nearBox(const TBox &box, double reach, std::vector<int> &out, std::size_t from) const {
  out.clear();
  if (++stamp_ == 0) {  // the stamp wrapped round: forget every old mark
    std::fill(seen_.begin(), seen_.end(), 0u);
    stamp_ = 1;
  }
  const TBox around = box.grown(reach + kIndexSlack);
  if (!around.finite()) {  // near everything
    for (std::size_t j = from; j < flats_.size(); ++j) out.push_back(int(j));
    return;
  }
  grid_.forEachNear(around, [&](int j) {
    if (std::size_t(j) < from) return;
    std::uint32_t &seen = seen_[std::size_t(j)];
    if (seen == stamp_) return;
    seen = stamp_;
    const TFlat &f = flats_[std::size_t(j)];
    const TBox b = TBox::of(f.P0, f.P1);
    if (!b.finite() || around.meets(b)) out.push_back(j);
  });
  std::sort(out.begin(), out.end());
}

void TFlatIndex::nearBox(const TRectF &a, float reach, std::vector<int> &out, std::size_t from) const {
  out.clear();
  const auto meets = [&](const TRectF &b) {
    return b.Left <= a.Right + reach && a.Left <= b.Right + reach && b.Top <= a.Bottom + reach &&
           a.Top <= b.Bottom + reach;
  };
  for (std::size_t g = from / kGroup; g < groups_.size(); ++g) {
    if (!meets(groups_[g])) continue;
    const std::size_t end = std::min(boxes_.size(), (g + 1) * kGroup);
    for (std::size_t j = std::max(from, g * kGroup); j < end; ++j)
      if (meets(boxes_[j])) out.push_back(int(j));
  }
}

bool TFlatIndex::follow(const TFlat &a, const TFlat &b) const {
  const int count = int(raw_.size());
  if (a.Element == b.Element)
    return std::abs(a.Index - b.Index) <= 1 || (closed_ && count == 1 && std::abs(a.Index - b.Index) == a.Last);
  const auto next = [&](int id) { return id + 1 < count ? id + 1 : (closed_ ? 0 : -1); };
  return (next(a.Element) == b.Element && a.Index == a.Last && b.Index == 0) ||
         (next(b.Element) == a.Element && b.Index == b.Last && a.Index == 0);
}

double fractionAlong(const TFlat &on, TPointD p) {
  const TPointD r = on.P1 - on.P0;
  return dot(p - on.P0, r) / dot(r, r);
}

TMeeting meetingOf(const TFlat &a, const TElement &A, const TFlat &b, const TElement &B, double tolerance) {
  using W = TMeeting::TWay;
  const bool straight = A.Kind == TKind::Line && B.Kind == TKind::Line;
  const TPointD ra = a.P1 - a.P0, rb = b.P1 - b.P0;
  const double den = cross(ra, rb);
  constexpr double kSlack = 1e-9;
  // Lines whose ends lie within the tolerance of each other's line (copies meant to lie on
  // one line, their ends rounded apart) run along one another, however slightly they
  // turn, where they overlap.
  // (Their lengths are only asked of lines.)
  const double la = straight ? norm(ra) : 0.0, lb = straight ? norm(rb) : 0.0;
  if (straight && la > 0.0 && lb > 0.0) {
    const auto onLine = [&](TPointD p, TPointD from, TPointD r, double len) {
      return std::fabs(cross(p - from, r)) <= tolerance * len;
    };
    const bool bOnA = onLine(b.P0, a.P0, ra, la) && onLine(b.P1, a.P0, ra, la);
    const bool aOnB = onLine(a.P0, b.P0, rb, lb) && onLine(a.P1, b.P0, rb, lb);
    if (bOnA && aOnB) {
      const double f0 = fractionAlong(a, b.P0), f1 = fractionAlong(a, b.P1);
      if (std::max(f0, f1) >= -kSlack && std::min(f0, f1) <= 1.0 + kSlack) return {W::Along};
    }
  }
  double f = -1.0, g = -1.0;
  if (std::fabs(den) >= 1e-18) {
    f = cross(b.P0 - a.P0, rb) / den;
    g = cross(b.P0 - a.P0, ra) / den;
  } else if (straight && la > 0.0 && lb > 0.0 && std::fabs(cross(b.P0 - a.P0, ra)) <= tolerance * la) {
    return {W::Along};
  }
  double u, v;
  if (f >= -kSlack && f <= 1.0 + kSlack && g >= -kSlack && g <= 1.0 + kSlack) {
    u = a.U0 + (a.U1 - a.U0) * std::clamp(f, 0.0, 1.0);
    v = b.U0 + (b.U1 - b.U0) * std::clamp(g, 0.0, 1.0);
    if (straight) return {W::Cross, u, v};
    const auto found = crossingNear(A, a.U0, a.U1, B, b.U0, b.U1, u, v, 0);
    if (!found) return {};
    u = found->first;
    v = found->second;
    snapToTouch(A, B, u, v, tolerance);
    return {W::Cross, u, v};
  }
  // Flattened curves may pass each other where the curves themselves cross at a glancing
  // angle: from where the straight pieces come nearest, within twice the sag.
  if (straight) return {};
  // Pieces whose boxes lie further apart than that come no nearer.
  const double apart = std::max({std::min(a.P0.X, a.P1.X) - std::max(b.P0.X, b.P1.X),
                                 std::min(b.P0.X, b.P1.X) - std::max(a.P0.X, a.P1.X),
                                 std::min(a.P0.Y, a.P1.Y) - std::max(b.P0.Y, b.P1.Y),
                                 std::min(b.P0.Y, b.P1.Y) - std::max(a.P0.Y, a.P1.Y)});
  if (apart > 2.0 * kSag + 1e-9) return {};
  const auto along = [](TPointD p, TPointD s0, TPointD s1) {
    const TPointD r = s1 - s0;
    const double len2 = dot(r, r);
    return len2 > 0.0 ? std::clamp(dot(p - s0, r) / len2, 0.0, 1.0) : 0.0;
  };
  // (The gaps compared by their squares, but where these lie within rounding of each other.)
  double fa = 0.0, fb = along(a.P0, b.P0, b.P1);
  TPointD best = a.P0 - (b.P0 + rb * fb);
  const auto consider = [&](double x, double y) {
    const TPointD gap = (a.P0 + ra * x) - (b.P0 + rb * y);
    const double g2 = dot(gap, gap), b2 = dot(best, best);
    if (g2 < b2 * (1.0 - 1e-9) || (g2 <= b2 * (1.0 + 1e-9) && norm(gap) < norm(best))) best = gap, fa = x, fb = y;
  };
  consider(1.0, along(a.P1, b.P0, b.P1));
  consider(along(b.P0, a.P0, a.P1), 0.0);
  consider(along(b.P1, a.P0, a.P1), 1.0);
  if (compareLength(best, 2.0 * kSag) > 0) return {};
  u = a.U0 + (a.U1 - a.U0) * fa;
  v = b.U0 + (b.U1 - b.U0) * fb;
  if (settle(A, B, u, v, 2.0 * std::max(a.U1 - a.U0, b.U1 - b.U0)) != TSettled::Yes) {
    // Newton's steps leave elements that run nearly parallel where they come nearest (the
    // middle of a lens between circles that cross a hair apart): lines and arcs cross
    // where their lines and circles do.
    const std::optional<std::pair<double, double>> exact = exactCrossingWithin(a, A, b, B);
    if (!exact) return {};
    u = exact->first;
    v = exact->second;
  }
  snapToTouch(A, B, u, v, tolerance);
  return {W::Cross, u, v};
}

TRawCopy cutAtCrossings(const std::vector<TElement> &raw, const std::vector<int> &twin, const TFlatIndex &flats,
                        std::size_t guardsUsed, bool closed, bool touches) {
  TRawCopy out{raw, twin, {}, {}, {}, {}, closed, flats.tolerance()};
  const std::size_t count = raw.size();
  for (std::size_t i = 0; i <= count; ++i) out.Joint.push_back(out.Nodes.add());
  out.Cuts.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    if (twin[i] < 0) out.Cuts[i] = {{0.0, out.startNode(i), false}, {1.0, out.endNode(i), false}};
  const std::vector<TFlat> &fl = flats.flats();
  const std::size_t rawFlats = flats.rawFlats();
  std::vector<int> near;
  for (std::size_t i = 0; i < rawFlats; ++i) {
    const TFlat &a = fl[i];
    flats.near(i, near, i + 1);
    for (const int jj : near) {
      const std::size_t j = std::size_t(jj);
      const TFlat &b = fl[j];
      if (j < rawFlats ? j <= i || flats.follow(a, b) : std::size_t(-1 - b.Element) >= guardsUsed) continue;
      const TMeeting meeting = meetingOf(a, flats.element(a.Element), b, flats.element(b.Element), flats.tolerance());
      if (meeting.Way == TMeeting::TWay::Along) {
        cutAlong(out, a, b);
        if (b.Element >= 0) out.Along.emplace_back(std::min(a.Element, b.Element), std::max(a.Element, b.Element));
      } else if (meeting.Way == TMeeting::TWay::Cross) {
        const int node = out.Nodes.add();
        out.Cuts[std::size_t(a.Element)].push_back({meeting.U, node, b.Element < 0});
        if (b.Element >= 0) out.Cuts[std::size_t(b.Element)].push_back({meeting.V, node, false});
      } else if (touches && b.Element >= 0) {
        if (const auto t = touchOf(raw[std::size_t(a.Element)], a.U0, a.U1, raw[std::size_t(b.Element)], b.U0, b.U1,
                               flats.tolerance())) {
          const int node = out.Nodes.add();
          out.Cuts[std::size_t(a.Element)].push_back({t->first, node, false});
          out.Cuts[std::size_t(b.Element)].push_back({t->second, node, false});
        }
      }
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (twin[i] < 0) {
      orderCuts(out.Nodes, out.Cuts[i]);
      continue;
    }
    // An element drawn twice starts and ends where its first does.
    const std::size_t first = std::size_t(twin[i]);
    out.Nodes.join(out.startNode(i), out.startNode(first));
    out.Nodes.join(out.endNode(i), out.endNode(first));
  }
  return out;
}

namespace {

// The times at which a cubic element turns in x or in y (where the derivative of one
// coordinate has a root inside), in order, with 0 and 1, into `t`.
void turningTimes(const TElement &el, std::vector<double> &t) {
  t.assign({0.0, 1.0});
  for (int axis = 0; axis < 2; ++axis) {
    const auto c = [&](int i) { return axis == 0 ? el.Q[i].X : el.Q[i].Y; };
    // The derivative over 3: a (1-u)^2 + 2 b u (1-u) + c u^2, as A u^2 + B u + C.
    const double d0 = c(1) - c(0), d1 = c(2) - c(1), d2 = c(3) - c(2);
    const double A = d0 - 2.0 * d1 + d2, B = 2.0 * (d1 - d0), C = d0;
    const auto add = [&](double u) {
      if (u > 1e-12 && u < 1.0 - 1e-12) t.push_back(u);
    };
    if (std::fabs(A) < 1e-15) {
      if (std::fabs(B) > 1e-15) add(-C / B);
    } else if (const double disc = B * B - 4.0 * A * C; disc >= 0.0) {
      const double root = std::sqrt(disc);
      add((-B - root) / (2.0 * A));
      add((-B + root) / (2.0 * A));
    }
  }
  std::sort(t.begin(), t.end());
}

// The second part of a loop given whole.
const std::vector<TElement> kNoElements;

}  // namespace

TWinding::TWinding(const std::vector<TElement> &loop) : TWinding(std::vector<TParts>{{&loop, &kNoElements}}) {}

TWinding::TWinding(const std::vector<std::vector<TElement>> &loops) {
  std::size_t count = 0;
  for (const std::vector<TElement> &loop : loops) count += loop.size() + 1;
  pieces_.reserve(count);
  std::vector<double> times;
  for (const std::vector<TElement> &loop : loops) addLoop(loop, kNoElements, times);
  listInBands();
}

TWinding::TWinding(const std::vector<TParts> &loops) {
  std::size_t count = 0;
  for (const TParts &loop : loops) count += loop.First->size() + loop.Then->size() + 1;
  pieces_.reserve(count);
  std::vector<double> times;
  for (const TParts &loop : loops) addLoop(*loop.First, *loop.Then, times);
  listInBands();
}

void TWinding::addLoop(const std::vector<TElement> &first, const std::vector<TElement> &then,
                       std::vector<double> &times) {
  // A line is one piece, read from its ends alone.
  const auto addLine = [&](const TElement &line) {
    pieces_.push_back({TKind::Line, 0, 0.0, 1.0, line.at(0.0), line.at(1.0)});
  };
  const std::size_t count = first.size() + then.size();
  const auto element = [&](std::size_t i) -> const TElement & {
    return i < first.size() ? first[i] : then[i - first.size()];
  };
  for (std::size_t i = 0; i < count; ++i) {
    const TElement &el = element(i);
    if (el.Kind == TKind::Line) {
      addLine(el);
    } else {
      if (el.Kind == TKind::Arc) {
        // At each quarter of the circle the arc passes, it turns in x or in y.
        times.assign({0.0, 1.0});
        const double a0 = el.A0, a1 = el.A0 + el.Sweep, lo = std::min(a0, a1), hi = std::max(a0, a1);
        for (double q = std::ceil(lo / (kPi / 2.0)) * (kPi / 2.0); q < hi; q += kPi / 2.0)
          if (q > lo) times.push_back((q - a0) / el.Sweep);
        std::sort(times.begin(), times.end());
      } else {
        turningTimes(el, times);
      }
      elements_.push_back(el);
      for (std::size_t k = 0; k + 1 < times.size(); ++k)
        pieces_.push_back(
            {el.Kind, elements_.size() - 1, times[k], times[k + 1], el.at(times[k]), el.at(times[k + 1])});
    }
    // Where an element ends apart from where the next starts, a line between.
    const TPointD from = el.end(), to = element((i + 1) % count).start();
    if (from.X != to.X || from.Y != to.Y) addLine(lineElement(from, to, -1));
  }
}

void TWinding::listInBands() {
  if (pieces_.empty()) return;
  // The pieces in bands across the loop's height, each in every band its height spans.
  top_ = bottom_ = pieces_.front().A.Y;
  for (const TPiece &pc : pieces_) {
    top_ = std::min({top_, pc.A.Y, pc.B.Y});
    bottom_ = std::max({bottom_, pc.A.Y, pc.B.Y});
  }
  // Twice as many bands as pieces, fewer where the pieces are tall (a zigzag's lines each
  // span most of the height, and a band more would hold each of them once more): the
  // pieces' heights summed, as bands' worth, stay within four times the pieces.
  const double height = bottom_ - top_;
  double spans = 0.0;
  for (const TPiece &pc : pieces_) spans += height > 0.0 ? std::fabs(pc.B.Y - pc.A.Y) / height : 1.0;
  const double n = double(pieces_.size());
  const std::size_t bands = std::size_t(std::clamp(std::min(2.0 * n, 4.0 * n / std::max(spans, 1e-9)), 1.0, 2.0 * n));
  bandHeight_ = std::max(height / double(bands), 1e-9);
  // Each band's pieces, one after another in `inBands_` (counted first, then laid in).
  bandStart_.assign(bands + 1, 0);
  const auto span = [&](const TPiece &pc) {
    return std::pair(band(std::min(pc.A.Y, pc.B.Y)), band(std::max(pc.A.Y, pc.B.Y)));
  };
  for (const TPiece &pc : pieces_) {
    const auto [first, last] = span(pc);
    for (std::size_t b = first; b <= last; ++b) ++bandStart_[b + 1];
  }
  for (std::size_t b = 0; b < bands; ++b) bandStart_[b + 1] += bandStart_[b];
  inBands_.resize(bandStart_[bands]);
  std::vector<std::size_t> fill(bandStart_.begin(), bandStart_.end() - 1);
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    const auto [first, last] = span(pieces_[k]);
    for (std::size_t b = first; b <= last; ++b) inBands_[fill[b]++] = k;
  }
}

std::size_t TWinding::band(double y) const {
  const double at = std::floor((y - top_) / bandHeight_);
  return std::size_t(std::clamp(at, 0.0, double(bandStart_.size() - 2)));
}

int TWinding::about(TPointD p) const {
  if (pieces_.empty() || p.Y < top_ || p.Y > bottom_) return 0;
  // The ray from p toward growing x: each piece it crosses going toward growing y winds
  // once counterclockwise about p, toward falling y once clockwise. A piece counts where
  // its one end lies at or below p's height and the other above (so that a vertex on the
  // ray counts once); it runs one way in x and in y, so that where it spans p's x its
  // crossing is found by halving its times.
  int winding = 0;
  const std::size_t b = band(p.Y);
  for (std::size_t i = bandStart_[b]; i < bandStart_[b + 1]; ++i) {
    const std::size_t k = inBands_[i];
    const TPiece &pc = pieces_[k];
    if ((pc.A.Y <= p.Y) == (pc.B.Y <= p.Y)) continue;
    double x;
    if (std::min(pc.A.X, pc.B.X) > p.X) {
      x = p.X + 1.0;
    } else if (std::max(pc.A.X, pc.B.X) <= p.X) {
      continue;
    } else if (pc.Kind == TKind::Line) {
      x = pc.A.X + (pc.B.X - pc.A.X) * (p.Y - pc.A.Y) / (pc.B.Y - pc.A.Y);
    } else if (const TElement &arc = elements_[pc.Element]; pc.Kind == TKind::Arc) {
      // A quarter of the circle at most, on one side of its centre.
      const double dy = p.Y - arc.C.Y, half = std::sqrt(std::max(0.0, arc.R * arc.R - dy * dy));
      x = (pc.A.X + pc.B.X) / 2.0 >= arc.C.X ? arc.C.X + half : arc.C.X - half;
    } else {
      const TElement &el = elements_[pc.Element];
      double lo = pc.T0, hi = pc.T1;
      const bool rising = pc.B.Y > pc.A.Y;
      for (int i = 0; i < 48 && hi - lo > 1e-14; ++i) {
        const double mid = (lo + hi) / 2.0;
        if ((el.at(mid).Y <= p.Y) == rising) lo = mid;
        else hi = mid;
      }
      x = el.at((lo + hi) / 2.0).X;
    }
    if (x > p.X) winding += pc.B.Y > pc.A.Y ? 1 : -1;
  }
  return winding;
}

std::vector<TStretch> keptByWinding(const TRawCopy &raw, const TWinding &winding, int orientation,
                                    const std::function<bool(const TElement &, TPointD)> &atDistance,
                                    std::vector<TStretch> *seams) {
  // Each stretch in order along the raw copy, and whether it bounds the region (1), lies
  // at the distance with the region on both its sides (2) or neither (0).
  std::vector<TStretch> all;
  std::vector<int> side;
  // How far to either side of a stretch its region is read: beyond lines along it.
  const double beside = 2.0 * raw.Tolerance;
  for (int id = 0; id < int(raw.Elements.size()); ++id) {
    if (raw.Twin[std::size_t(id)] >= 0) continue;
    const TElement &el = raw.Elements[std::size_t(id)];
    const std::vector<TCut> &at = raw.Cuts[std::size_t(id)];
    // A stretch read where the distance holds (`holds`, where already known; else at its
    // middle and both ends).
    const auto judge = [&](double u0, double u1, TPointD from, TPointD to, int fromNode, int toNode,
                           std::optional<bool> holds) {
      const double mid = (u0 + u1) / 2.0;
      const TPointD p = el.at(mid), t = el.direction(mid), left{-t.Y, t.X};
      all.push_back({id, u0, u1, from, to, fromNode, toNode});
      if (!holds) holds = atDistance(el, p) && atDistance(el, from) && atDistance(el, to);
      if (!*holds) {
        side.push_back(0);
        return;
      }
      // The region lies to the left of a stretch that bounds it where the path winds
      // counterclockwise round it (orientation +1), else to its right.
      const int inner = winding.about(p + left * (beside * orientation)) * orientation;
      const int outer = winding.about(p - left * (beside * orientation)) * orientation;
      side.push_back(inner > 0 && outer <= 0 ? 1 : (inner > 0 && outer > 0 ? 2 : 0));
    };
    // Where whether the distance holds changes within [lo, hi] (at lo it does as `holds`
    // says), found by halving: the last time it holds or the first.
    const auto change = [&](double lo, double hi, bool holds) {
      for (int step = 0; step < 40; ++step) {
        const double m = (lo + hi) / 2.0;
        (atDistance(el, el.at(m)) == holds ? lo : hi) = m;
      }
      return holds ? lo : hi;
    };
    // The points at the cuts, and whether the distance holds there (a closed chain's
    // stretches are judged by their middles alone).
    std::vector<TPointD> cutAt(at.size());
    std::vector<bool> cutHolds(at.size());
    for (std::size_t c = 0; c < at.size(); ++c) {
      cutAt[c] = el.at(at[c].U);
      cutHolds[c] = raw.Closed || atDistance(el, cutAt[c]);
    }
    for (std::size_t c = 0; c + 1 < at.size(); ++c) {
      const double u0 = at[c].U, u1 = at[c + 1].U, mid = (u0 + u1) / 2.0;
      // An open chain's loop leaves out its far side and the round ends of its reach,
      // which the distance judges: where the copy passes into that reach without crossing
      // what bounds it (along it, from where they touch), the stretch is cut where the
      // distance stops holding, or starts to, between its ends and its middle.
      const bool s0 = cutHolds[c], sm = atDistance(el, el.at(mid)), s1 = cutHolds[c + 1];
      if (raw.Closed || (s0 == sm && sm == s1)) {
        judge(u0, u1, cutAt[c], cutAt[c + 1], at[c].Node, at[c + 1].Node, raw.Closed ? sm : s0 && sm && s1);
        continue;
      }
      std::vector<double> times{u0};
      if (s0 != sm) times.push_back(change(u0, mid, s0));
      if (sm != s1) times.push_back(change(mid, u1, sm));
      times.push_back(u1);
      for (std::size_t k = 0; k + 1 < times.size(); ++k)
        judge(times[k], times[k + 1], el.at(times[k]), el.at(times[k + 1]), k == 0 ? at[c].Node : -1,
              k + 2 == times.size() ? at[c + 1].Node : -1, std::nullopt);
    }
  }
  // Beside a stretch no longer than the reach of its reading (a line across the speck
  // between copies that end a hair apart, or a run of such), the region is not read: it
  // bounds the region where the nearest stretches long enough to read before and after it
  // round the raw copy do.
  const std::size_t count = all.size();
  std::vector<bool> tiny(count);
  for (std::size_t i = 0; i < count; ++i) tiny[i] = dist(all[i].From, all[i].To) <= 2.0 * beside;
  const std::vector<int> read = side;
  // The reading of the nearest stretch long enough from i the way `step` (+1 or -1) goes
  // round the ring, -1 where there is none; an open copy's ends are not passed, so that
  // there the reading on the one side stands.
  const auto nearestRead = [&](std::size_t i, std::size_t step) {
    for (std::size_t n = 1, k = (i + step) % count; n < count; ++n, k = (k + step) % count) {
      if (!raw.Closed && (step == 1 ? k == 0 : k == count - 1)) return -1;
      if (!tiny[k]) return read[k];
    }
    return -1;
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (!tiny[i] || count < 2) continue;
    const int before = nearestRead(i, count - 1), after = nearestRead(i, 1);
    if (before < 0 && after < 0) {
      if (raw.Closed) side[i] = 0;
      continue;
    }
    side[i] = before < 0 ? after : after < 0 ? before : before == after ? before : 0;
  }
  std::vector<TStretch> kept;
  for (std::size_t i = 0; i < count; ++i) {
    if (side[i] == 1) kept.push_back(all[i]);
    else if (side[i] == 2 && seams) seams->push_back(all[i]);
  }
  return kept;
}

void drawSeamsOnce(const TRawCopy &raw, std::vector<TStretch> &kept, const std::vector<TStretch> &candidates) {
  const double along = raw.Tolerance;
  const auto near = [&](TPointD p, TPointD q) { return dist(p, q) <= along; };
  // The seams' pairs: stretches of lines that run the opposite ways between the same
  // points (within the tolerance: the two sides' copies are worked out apart), found among the
  // line stretches in the order of their starts' x.
  const std::vector<TStretch> &c = candidates;
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < c.size(); ++i)
    if (raw.Elements[std::size_t(c[i].Element)].Kind == TKind::Line && dist(c[i].From, c[i].To) > along)
      lines.push_back(i);
  std::sort(lines.begin(), lines.end(), [&](std::size_t i, std::size_t j) { return c[i].From.X < c[j].From.X; });
  std::vector<bool> paired(c.size(), false);
  std::vector<std::pair<TStretch, TStretch>> seams;
  for (const std::size_t i : lines) {
    if (paired[i]) continue;
    const TPointD to = c[i].To;
    auto j = std::lower_bound(lines.begin(), lines.end(), to.X - along,
                              [&](std::size_t k, double x) { return c[k].From.X < x; });
    for (; j != lines.end() && c[*j].From.X <= to.X + along; ++j)
      if (*j != i && !paired[*j] && near(c[*j].From, to) && near(c[*j].To, c[i].From)) {
        paired[i] = paired[*j] = true;
        seams.emplace_back(c[std::min(i, *j)], c[std::max(i, *j)]);
        break;
      }
  }
  if (seams.empty()) return;
  std::sort(seams.begin(), seams.end(), [](const auto &x, const auto &y) {
    return std::pair(x.first.Element, x.first.U0) < std::pair(y.first.Element, y.first.U0);
  });

  // How many kept stretches end at the point less how many start there, and whether any
  // touches it (a stretch of no length, between two cuts at one point, neither).
  const auto balance = [&](TPointD p) {
    int b = 0;
    for (const TStretch &k : kept)
      if (!near(k.From, k.To)) b += int(near(k.To, p)) - int(near(k.From, p));
    return b;
  };
  const auto touched = [&](TPointD p) {
    return std::any_of(kept.begin(), kept.end(),
                       [&](const TStretch &k) { return !near(k.From, k.To) && (near(k.To, p) || near(k.From, p)); });
  };
  // The seams in runs (pieces of one seam that meet end to end): a run none of whose ends
  // the kept copy touches is all the copy there.
  const std::size_t count = seams.size();
  std::vector<std::size_t> run(count);
  for (std::size_t k = 0; k < count; ++k) run[k] = k;
  const auto root = [&](std::size_t k) {
    while (run[k] != k) k = run[k] = run[run[k]];
    return k;
  };
  for (std::size_t k = 0; k < count; ++k)
    for (std::size_t l = k + 1; l < count; ++l) {
      const TStretch &a = seams[k].first, &b = seams[l].first;
      if (near(a.From, b.From) || near(a.From, b.To) || near(a.To, b.From) || near(a.To, b.To)) run[root(l)] = root(k);
    }
  std::vector<bool> runTouched(count, false);
  for (std::size_t k = 0; k < count; ++k)
    if (touched(seams[k].first.From) || touched(seams[k].first.To)) runTouched[root(k)] = true;

  std::vector<bool> drawn(count, false);
  const auto draw = [&](std::size_t k, const TStretch &way) {
    kept.push_back(way);
    drawn[k] = true;
  };
  for (bool more = true; more;) {
    more = false;
    // A seam goes on from an end where the copy stops (more stretches end there than start)
    // or leads to an end where it starts; so on along its run.
    for (std::size_t k = 0; k < count; ++k) {
      if (drawn[k]) continue;
      const TStretch &s = seams[k].first, &t = seams[k].second;  // s from X to Y, t from Y to X
      const int bx = balance(s.From), by = balance(s.To);
      if (bx > 0 || by < 0) draw(k, s);
      else if (by > 0 || bx < 0) draw(k, t);
      else continue;
      more = true;
    }
    if (more) continue;
    // A run the copy does not touch: drawn once from its first piece on.
    for (std::size_t k = 0; k < count && !more; ++k)
      if (!drawn[k] && !runTouched[root(k)]) {
        draw(k, seams[k].first);
        more = true;
      }
  }
  std::sort(kept.begin(), kept.end(),
            [](const TStretch &a, const TStretch &b) { return std::pair(a.Element, a.U0) < std::pair(b.Element, b.U0); });
}

// Where a stretch ends at a crossing, it goes on along the other element that starts there
// (a loop left between lies nearer than the distance, or within the allowance of it); else
// along its own element into the next; else into any stretch that starts at its end's node;
// else into the nearest that starts within the tolerance of its end.
void linkStretches(const TRawCopy &raw, std::vector<TStretch> &kept) {
  const std::size_t count = kept.size();
  const auto runsOnInto = [&](std::size_t i, std::size_t j) {
    const TStretch &a = kept[i], &b = kept[j];
    if (a.U1 < 1.0) return b.Element == a.Element && b.U0 == a.U1;
    return b.U0 == 0.0 && b.Element == raw.nextElement(a.Element);
  };
  std::vector<std::pair<int, std::size_t>> byNode;  // the node a stretch starts at, and the stretch
  for (std::size_t j = 0; j < count; ++j)
    if (kept[j].FromNode >= 0) byNode.emplace_back(raw.Nodes.find(kept[j].FromNode), j);
  std::sort(byNode.begin(), byNode.end());
  // The first stretch without a previous one that starts at stretch i's end (through a
  // crossing: only onto one that starts at a cut of its own element).
  const auto startingAt = [&](std::size_t i, bool otherThanOwn) {
    if (kept[i].ToNode < 0) return -1;
    const int node = raw.Nodes.find(kept[i].ToNode);
    for (auto it = std::lower_bound(byNode.begin(), byNode.end(), std::pair(node, std::size_t(0)));
         it != byNode.end() && it->first == node; ++it) {
      const std::size_t j = it->second;
      if (kept[j].HasPrevious || (otherThanOwn && (kept[j].U0 == 0.0 || runsOnInto(i, j)))) continue;
      return int(j);
    }
    return -1;
  };
  const auto link = [&](std::size_t i, int next) {
    if (next < 0) return;
    kept[i].Next = next;
    kept[std::size_t(next)].HasPrevious = true;
  };
  for (std::size_t i = 0; i < count; ++i)
    if (kept[i].Next < 0 && kept[i].U1 < 1.0) link(i, startingAt(i, true));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = (i + 1) % count;
    if (kept[i].Next < 0 && !kept[j].HasPrevious && runsOnInto(i, j) && (j != i || raw.Closed)) link(i, int(j));
  }
  for (std::size_t i = 0; i < count; ++i)
    if (kept[i].Next < 0) link(i, startingAt(i, false));
  // A stretch that still leads nowhere goes on into the nearest one without a previous
  // that starts within the tolerance of its end, at a node of its own: the raw copy ran on
  // from there into a loop a hair across (through a corner whose piece has no copy, along
  // itself) that is left out, and back.
  std::vector<std::pair<double, std::size_t>> loose;  // the starts without a previous, by x
  for (std::size_t j = 0; j < count; ++j)
    if (!kept[j].HasPrevious) loose.emplace_back(kept[j].From.X, j);
  std::sort(loose.begin(), loose.end());
  for (std::size_t i = 0; i < count; ++i) {
    if (kept[i].Next >= 0) continue;
    const TPointD end = kept[i].To;
    int nearest = -1;
    double best = raw.Tolerance;
    for (auto it = std::lower_bound(loose.begin(), loose.end(), std::pair(end.X - best, std::size_t(0)));
         it != loose.end() && it->first <= end.X + raw.Tolerance; ++it)
      if (const std::size_t j = it->second; !kept[j].HasPrevious && (j != i || raw.Closed))
        if (const double gap = dist(end, kept[j].From); gap <= best) {
          best = gap;
          nearest = int(j);
        }
    link(i, nearest);
  }
}

// A ring that encloses less than 0.01 mm² is a sliver between copies that touch, and is
// left out.
std::vector<std::pair<std::vector<std::size_t>, bool>> runsAndRings(const TRawCopy &raw,
                                                                      const std::vector<TStretch> &kept) {
  const bool closed = raw.Closed;
  const std::size_t count = kept.size();
  std::vector<std::vector<std::size_t>> runs, rings;
  std::vector<bool> used(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    if (kept[i].HasPrevious) continue;
    runs.emplace_back();
    for (int k = int(i); k >= 0 && !used[std::size_t(k)]; k = kept[std::size_t(k)].Next) {
      used[std::size_t(k)] = true;
      runs.back().push_back(std::size_t(k));
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (used[i]) continue;
    std::vector<std::size_t> ring;
    double twiceArea = 0.0;
    const TPointD origin = kept[i].From;
    for (int k = int(i); k >= 0 && !used[std::size_t(k)]; k = kept[std::size_t(k)].Next) {
      used[std::size_t(k)] = true;
      ring.push_back(std::size_t(k));
      const TStretch &st = kept[std::size_t(k)];
      const TElement &el = raw.Elements[std::size_t(st.Element)];
      for (int step = 0; step < 8; ++step) {
        const TPointD p = el.at(st.U0 + (st.U1 - st.U0) * step / 8.0) - origin,
                      q = el.at(st.U0 + (st.U1 - st.U0) * (step + 1) / 8.0) - origin;
        twiceArea += cross(p, q);
      }
    }
    if (std::fabs(twiceArea) >= 0.02) rings.push_back(std::move(ring));
  }
  std::vector<std::pair<std::vector<std::size_t>, bool>> out;  // each run or ring, and whether it closes
  if (!closed || rings.empty())
    for (std::vector<std::size_t> &run : runs) out.emplace_back(std::move(run), false);
  for (std::vector<std::size_t> &ring : rings) out.emplace_back(std::move(ring), true);
  return out;
}

}  // namespace quillon::offset_raw
