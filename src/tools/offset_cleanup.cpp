#include "tools/offset_cleanup.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "model/bezier.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "tools/offset_measure.h"

namespace quillon::offset_cleanup {

using namespace offset_measure;

// The part of the piece from time t0 to t1 as a new shape with the pen.
std::unique_ptr<TQN_Path> pieceBetween(const TQN_Path &s, double t0, double t1, const TOffsetPen &pen) {
  auto part = newOffsetShape(pen);
  const TPointF a = narrow(piecePointAt(s, t0)), b = narrow(piecePointAt(s, t1));
  if (s.isKind(TShapeKind::Arc)) {
    part->drawArcPath(s.Center(), {s.Width(), s.Height()}, a, b, float(double(s.SweepAngle()) * (t1 - t0)));
  } else if (s.isKind(TShapeKind::Bezier)) {
    TCubicBezier head, mid, rest;
    splitCubicAt(cubicOf(s), float(t1), head, rest);
    splitCubicAt(head, t1 > 0.0 ? float(t0 / t1) : 0.0f, rest, mid);
    part->drawBezierPath(mid.P0, mid.P1, mid.P2, mid.P3);
  } else {
    part->drawLinePath(a, b);
  }
  return part;
}

namespace {

// Where a curve's parallel has a cusp, its parts may be cut down to specks that close on
// themselves between two cut ends of one copy: consecutive copies that start and end at
// one point (within 1e-4 mm), longer than 1e-3 mm but shorter together than the weld of
// curve ends (0.1 mm), where leaving them out leaves no gap (the copies before and after
// meet). They are left out: the ring would cross itself there.
void leaveOutSpeckKnots(std::vector<std::unique_ptr<TQN_Path>> &copies, std::vector<int> *sourceLineTypes) {
  const auto lengthOf = [](const TQN_Path &s) {
    double len = 0.0;
    TPointD prev = piecePointAt(s, 0.0);
    for (int k = 1; k <= 8; ++k) {
      const TPointD q = piecePointAt(s, k / 8.0);
      len += std::hypot(q.X - prev.X, q.Y - prev.Y);
      prev = q;
    }
    return len;
  };
  for (std::size_t i = 0; i < copies.size();) {
    std::size_t found = 0;
    double len = 0.0;
    for (std::size_t j = i; j < copies.size() && j - i + 2 < copies.size(); ++j) {
      len += lengthOf(*copies[j]);
      if (len >= 0.1) break;
      const bool closes = calcDistance(copies[i]->StartPt(), copies[j]->EndPt()) < 1e-4f;
      const TPointF before = copies[(i + copies.size() - 1) % copies.size()]->EndPt();
      const TPointF after = copies[(j + 1) % copies.size()]->StartPt();
      if (closes && len > 1e-3 && calcDistance(before, after) < 1e-4f) found = j - i + 1;
    }
    if (found == 0) {
      ++i;
      continue;
    }
    copies.erase(copies.begin() + std::ptrdiff_t(i), copies.begin() + std::ptrdiff_t(i + found));
    if (sourceLineTypes)
      sourceLineTypes->erase(sourceLineTypes->begin() + std::ptrdiff_t(i), sourceLineTypes->begin() + std::ptrdiff_t(i + found));
  }
}

}  // namespace

// The copies, one after another, cut where they cross each other; of the stretches
// between those crossings the ones that come nearer to the chain than the distance
// (a loop where a curve's parallel turns back, or copies that run on past each other
// across pieces that dropped out) are left out, and the rest follow each other through
// the crossings. Unchanged where nothing crosses.
void cutLoopsInsideTheBuffer(std::vector<std::unique_ptr<TQN_Path>> &copies, std::vector<int> *sourceLineTypes,
                             bool closed, float distance, const TChainNearness &nearness, const TOffsetPen &pen) {
  const std::size_t m = copies.size();
  if (m == 0) return;
  // Each copy as a polyline: a line in one step, an arc in steps of 4 degrees, a curve in 32.
  struct TStep {
    TPointF A, B;
    double From, To;  // places along the copies: the copy's index plus the time on it
    float MinX, MaxX;
  };
  std::vector<TStep> steps;
  for (std::size_t i = 0; i < m; ++i) {
    const TQN_Path &s = *copies[i];
    const int n = s.isKind(TShapeKind::Line) ? 1
                  : s.isKind(TShapeKind::Arc) ? std::max(4, int(std::fabs(s.SweepAngle()) / 4.0f))
                                               : 32;
    TPointF prev = narrow(piecePointAt(s, 0.0));
    for (int k = 1; k <= n; ++k) {
      const TPointF p = narrow(piecePointAt(s, double(k) / n));
      steps.push_back({prev, p, double(i) + double(k - 1) / n, double(i) + double(k) / n, std::min(prev.X, p.X),
                       std::max(prev.X, p.X)});
      prev = p;
    }
  }
  // Crossings of steps that do not follow each other, found by a sweep along x.
  struct TCross {
    double At[2];
  };
  std::vector<TCross> crossings;
  std::vector<std::size_t> order(steps.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return steps[a].MinX < steps[b].MinX; });
  const std::size_t count = steps.size();
  for (std::size_t x = 0; x < count; ++x) {
    const TStep &a = steps[order[x]];
    for (std::size_t y = x + 1; y < count && steps[order[y]].MinX <= a.MaxX; ++y) {
      std::size_t i = order[x], j = order[y];
      if (i > j) std::swap(i, j);
      if (j - i <= 1 || (closed && i == 0 && j + 1 == count)) continue;
      const auto f = segmentCrossing(steps[i].A, steps[i].B, steps[j].A, steps[j].B);
      if (!f) continue;
      double at[2] = {steps[i].From + (steps[i].To - steps[i].From) * f->first,
                      steps[j].From + (steps[j].To - steps[j].From) * f->second};
      // Settled onto the copies themselves.
      std::size_t si = std::min(std::size_t(at[0]), m - 1), sj = std::min(std::size_t(at[1]), m - 1);
      double u = at[0] - double(si), v = at[1] - double(sj);
      settleCrossing(*copies[si], *copies[sj], u, v);
      at[0] = double(si) + u;
      at[1] = double(sj) + v;
      // A crossing at a point where two steps meet is found twice.
      const bool seen = std::any_of(crossings.begin(), crossings.end(), [&](const TCross &c) {
        return std::fabs(c.At[0] - at[0]) < 1e-7 && std::fabs(c.At[1] - at[1]) < 1e-7;
      });
      if (!seen) crossings.push_back({{at[0], at[1]}});
      if (crossings.size() > 4096) return;
    }
  }
  if (crossings.empty()) return;

  // The cuts in order along the copies; each stretch runs from one cut to the next.
  struct TCut {
    double At;
    std::size_t Crossing;
  };
  std::vector<TCut> cuts;
  for (std::size_t c = 0; c < crossings.size(); ++c)
    for (double at : crossings[c].At) cuts.push_back({at, c});
  std::sort(cuts.begin(), cuts.end(), [](const TCut &a, const TCut &b) { return a.At < b.At; });
  struct TStretch {
    double From, To;
    std::optional<std::size_t> EndCut;  // the cut it ends at; none at an open chain's end
    bool Kept = false, Taken = false;
  };
  std::vector<TStretch> stretches;
  std::vector<std::size_t> startingAt(cuts.size());  // the stretch that starts at each cut
  if (!closed) stretches.push_back({0.0, cuts.front().At, 0});
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    startingAt[k] = stretches.size();
    if (k + 1 < cuts.size()) stretches.push_back({cuts[k].At, cuts[k + 1].At, k + 1});
    else if (closed) stretches.push_back({cuts[k].At, cuts.front().At + double(m), 0});
    else stretches.push_back({cuts[k].At, double(m), std::nullopt});
  }
  const auto pointAt = [&](double at) {
    at = std::fmod(at, double(m));
    const std::size_t i = std::min(std::size_t(at), m - 1);
    return piecePointAt(*copies[i], at - double(i));
  };
  // A stretch is kept when none of 9 points along it comes nearer to the chain than the
  // distance, give or take a curve copy's stray from its exact parallel.
  const double nearest = double(distance) - 0.006;
  for (TStretch &s : stretches) {
    s.Kept = true;
    for (int k = 1; k <= 9 && s.Kept; ++k)
      s.Kept = nearness.keeps(pointAt(s.From + (s.To - s.From) * k / 10.0), nearest);
  }
  // The kept stretches in the order they follow each other through the crossings: where
  // one ends at a crossing, the copy goes on along the other way through it. A run that
  // neither closes on itself nor reaches the copy's end (one that leads into a stretch
  // left out, as the near side of a curve's parallel where it turns back) is left out.
  std::vector<std::size_t> other(cuts.size());
  for (std::size_t k = 0; k < cuts.size(); ++k)
    for (std::size_t j = 0; j < cuts.size(); ++j)
      if (j != k && cuts[j].Crossing == cuts[k].Crossing) other[k] = j;
  struct TPart {
    std::size_t Copy;
    double From, To;
  };
  std::vector<TPart> parts;
  // Runs start from the longest stretches: a small loop of short stretches where several
  // crossings lie close together (the tip of a curve's parallel turning back across a
  // neighbour's copy) takes no stretch the long run needs.
  std::vector<std::size_t> byLength(stretches.size());
  std::vector<double> lengths(stretches.size(), 0.0);
  for (std::size_t k = 0; k < stretches.size(); ++k) {
    byLength[k] = k;
    TPointD prev = pointAt(stretches[k].From);
    for (int j = 1; j <= 8; ++j) {
      const TPointD q = pointAt(stretches[k].From + (stretches[k].To - stretches[k].From) * j / 8.0);
      lengths[k] += std::hypot(q.X - prev.X, q.Y - prev.Y);
      prev = q;
    }
  }
  std::stable_sort(byLength.begin(), byLength.end(), [&](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
  for (const std::size_t first : byLength) {
    if (!stretches[first].Kept || stretches[first].Taken) continue;
    std::vector<std::size_t> run;
    bool whole = false;
    for (std::size_t k = first;;) {
      stretches[k].Taken = true;
      run.push_back(k);
      if (!stretches[k].EndCut) {
        whole = true;
        break;
      }
      // Through the crossing the run goes on along the other way; where that is left out,
      // straight on along its own. Back at its first stretch either way, it closes.
      const std::size_t across = startingAt[other[*stretches[k].EndCut]], straight = startingAt[*stretches[k].EndCut];
      if (across == first || straight == first) {
        whole = true;
        break;
      }
      const auto open = [&](std::size_t s) { return stretches[s].Kept && !stretches[s].Taken; };
      if (open(across)) k = across;
      else if (open(straight)) k = straight;
      else break;
    }
    if (!whole) continue;
    // A ring shorter than the weld of curve ends (0.1 mm round) or closing less than
    // 0.01 mm² is no line to cut or stitch: the tip of a curve's parallel where it turns
    // back within float precision, or a sliver between two copies that nearly touch.
    if (stretches[run.back()].EndCut) {
      double around = 0.0, area = 0.0;
      for (const std::size_t k : run) {
        TPointD prev = pointAt(stretches[k].From);
        for (int j = 1; j <= 16; ++j) {
          const TPointD q = pointAt(stretches[k].From + (stretches[k].To - stretches[k].From) * j / 16.0);
          around += std::hypot(q.X - prev.X, q.Y - prev.Y);
          area += prev.X * q.Y - q.X * prev.Y;
          prev = q;
        }
      }
      if (around < 0.1 || std::fabs(area) / 2.0 < 0.01) continue;
    }
    for (const std::size_t k : run)
      for (auto i = std::size_t(stretches[k].From); double(i) < stretches[k].To; ++i) {
        const double t0 = std::max(stretches[k].From - double(i), 0.0), t1 = std::min(stretches[k].To - double(i), 1.0);
        if (t1 - t0 > 1e-9) parts.push_back({i % m, t0, t1});
      }
  }
  // Where nothing is left (a chain that crosses itself has no such offset), the copies
  // stay as they are: something to see and undo beats nothing.
  if (parts.empty()) return;
  std::vector<std::unique_ptr<TQN_Path>> out(parts.size());
  std::vector<int> types;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (parts[p].From > 0.0 || parts[p].To < 1.0) out[p] = pieceBetween(*copies[parts[p].Copy], parts[p].From, parts[p].To, pen);
    if (sourceLineTypes) types.push_back((*sourceLineTypes)[parts[p].Copy]);
  }
  for (std::size_t p = 0; p < parts.size(); ++p)
    if (!out[p]) out[p] = std::move(copies[parts[p].Copy]);
  copies = std::move(out);
  if (sourceLineTypes) *sourceLineTypes = std::move(types);
  leaveOutSpeckKnots(copies, sourceLineTypes);
}

// Where an open chain's copy passes through the chain's buffer with no other copy to
// cross there (a piece turning back beside the free end of another), that stretch is cut
// out: the copy parts where it enters and leaves the buffer. Each copy is walked in 64
// steps, where a dip of a curve copy's stray from its parallel (0.006 mm) is no entry,
// and each edge narrowed by halving.
void cutOutOfTheBuffer(std::vector<std::unique_ptr<TQN_Path>> &copies, std::vector<int> *sourceLineTypes,
                       float distance, const TChainNearness &nearness, const TOffsetPen &pen) {
  const auto nearer = [&](const TQN_Path &c, double t, double than) { return !nearness.keeps(piecePointAt(c, t), than); };
  const auto near = [&](const TQN_Path &c, double t) { return nearer(c, t, double(distance) - 0.006); };
  std::vector<std::vector<std::pair<double, double>>> keptOf(copies.size());
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const TQN_Path &c = *copies[i];
    constexpr int kSteps = 64;
    std::vector<std::pair<double, double>> &kept = keptOf[i];
    bool in = near(c, 0.0);
    double from = 0.0;
    for (int k = 1; k <= kSteps; ++k) {
      const double t = double(k) / kSteps;
      if (near(c, t) == in) continue;
      // The edge itself is where the copy comes nearer than the distance: outward from
      // the step the walk found, to where it is not.
      const double exact = double(distance) - 1e-4;
      double lo = t - 1.0 / kSteps, hi = t;
      if (!in)
        while (lo > 0.0 && nearer(c, lo, exact)) lo = std::max(0.0, lo - 1.0 / kSteps);
      else
        while (hi < 1.0 && nearer(c, hi, exact)) hi = std::min(1.0, hi + 1.0 / kSteps);
      for (int h = 0; h < 40; ++h) {
        const double mid = (lo + hi) / 2.0;
        (nearer(c, mid, exact) == in ? lo : hi) = mid;
      }
      if (!in) kept.emplace_back(from, lo);
      else from = hi;
      in = !in;
    }
    if (!in) kept.emplace_back(from, 1.0);
    std::erase_if(kept, [](const std::pair<double, double> &k) { return k.second - k.first < 1e-6; });
  }
  // Where nothing would be left, the copies stay as they are, as where loops are cut.
  if (std::all_of(keptOf.begin(), keptOf.end(), [](const auto &k) { return k.empty(); })) return;
  std::vector<std::unique_ptr<TQN_Path>> out;
  std::vector<int> types;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const std::vector<std::pair<double, double>> &kept = keptOf[i];
    const bool whole = kept.size() == 1 && kept.front().first == 0.0 && kept.front().second == 1.0;
    for (const auto &[t0, t1] : kept) {
      out.push_back(whole ? std::move(copies[i]) : pieceBetween(*copies[i], t0, t1, pen));
      if (sourceLineTypes) types.push_back((*sourceLineTypes)[i]);
    }
  }
  copies = std::move(out);
  if (sourceLineTypes) *sourceLineTypes = std::move(types);
}

}  // namespace quillon::offset_cleanup
