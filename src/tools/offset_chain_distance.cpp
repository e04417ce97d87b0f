#include "tools/offset_chain_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "model/shape.h"
#include "tools/offset_elements.h"
#include "tools/offset_measure.h"

namespace quillon::offset_measure {

using namespace offset_elements;

namespace {

// Curves are measured as straight pieces sagging at most this far.
constexpr double kChainSag = 0.001;

// Whether p lies nearer the segment a-b than `limit`, as distanceToSegment would tell: the
// square of the distance decides, but where it lies within rounding of the limit's.
bool nearerThanSegment(TPointD p, TPointD a, TPointD b, double limit) {
  if (!(limit > 0.0)) return false;
  const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
  const double f = len2 > 0.0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0.0;
  const double ex = p.X - a.X - dx * f, ey = p.Y - a.Y - dy * f;
  const double away2 = ex * ex + ey * ey, limit2 = limit * limit;
  if (away2 > limit2 * (1.0 + 1e-9)) return false;
  if (away2 < limit2 * (1.0 - 1e-9)) return true;
  return distanceToSegment(p, a, b) < limit;
}

// Whether p lies nearer the arc than `limit`, as distanceToPiece tells; a point whose
// distance from the arc's circle (no more than from the arc) is well beyond the limit is
// not measured further.
bool nearerThanArc(const TQN_Path &arc, TPointD p, double limit) {
  const TPointD c = wide(arc.Center());
  const double offCircle = std::fabs(std::hypot(p.X - c.X, p.Y - c.Y) - double(arc.Width()));
  if (offCircle > limit + 1e-9 * (1.0 + std::fabs(limit) + offCircle)) return false;
  return distanceToPiece(arc, p) < limit;
}

}  // namespace

TChainDistance::TChainDistance(const std::vector<const TQN_Path *> &pieces, bool closed, double reach)
    : reach_(reach) {
  std::vector<TBox> boxes;
  // The items from `first` on as one run.
  const auto addRun = [&](std::size_t first) {
    TRun run{first, items_.size(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity()};
    const auto cover = [&](double x0, double y0, double x1, double y1) {
      run.MinX = std::min(run.MinX, x0), run.MinY = std::min(run.MinY, y0);
      run.MaxX = std::max(run.MaxX, x1), run.MaxY = std::max(run.MaxY, y1);
    };
    for (std::size_t i = first; i < items_.size(); ++i) {
      const TItem &item = items_[i];
      if (item.Arc) {
        const TPointD c = wide(item.Arc->Center());
        const double r = item.Arc->Width();
        cover(c.X - r, c.Y - r, c.X + r, c.Y + r);
      } else {
        cover(std::min(item.A.X, item.B.X), std::min(item.A.Y, item.B.Y), std::max(item.A.X, item.B.X),
              std::max(item.A.Y, item.B.Y));
      }
    }
    runs_.push_back(run);
    boxes.push_back(TBox{run.MinX, run.MinY, run.MaxX, run.MaxY}.grown(reach_ + 1e-6));
  };
  const std::size_t n = pieces.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TQN_Path *piece = pieces[i];
    const double gapBefore =
        i > 0 || closed ? dist(wide(pieces[(i + n - 1) % n]->EndPt()), wide(piece->StartPt())) : 0.0;
    const double gapAfter =
        i + 1 < n || closed ? dist(wide(piece->EndPt()), wide(pieces[(i + 1) % n]->StartPt())) : 0.0;
    const std::size_t first = items_.size();
    if (piece->isKind(TShapeKind::Arc)) {
      // Points at the distance about its ends as stored come nearer its ends as worked out
      // by the hair between them.
      items_.push_back({{}, {}, piece, false, arcEndsOff(*piece)});
    } else if (piece->isKind(TShapeKind::Bezier)) {
      const TPointD q0 = wide(piece->StartPt()), q1 = wide(piece->BezierCp1()), q2 = wide(piece->BezierCp2()),
                    q3 = wide(piece->EndPt());
      const double m = std::max(norm(q0 - q1 * 2.0 + q2), norm(q1 - q2 * 2.0 + q3));
      TPointD prev = q0;
      std::size_t from = first;
      flattenCubic(q0, q1, q2, q3, std::clamp(int(std::ceil(std::sqrt(0.75 * m / kChainSag))), 1, 1024),
                   [&](TPointD p) {
                     items_.push_back({prev, p, nullptr, true, 0.0});
                     prev = p;
                     if (items_.size() - from == kRun) {
                       addRun(from);
                       from = items_.size();
                     }
                   });
      if (items_.size() > from) addRun(from);
    } else {
      items_.push_back({wide(piece->StartPt()), wide(piece->EndPt()), nullptr, false, 0.0});
    }
    if (!piece->isKind(TShapeKind::Bezier)) addRun(first);
    if (items_.size() > first) {
      items_[first].Slack = std::max(items_[first].Slack, gapBefore);
      items_.back().Slack = std::max(items_.back().Slack, gapAfter);
    }
  }
  // A line run that repeats an earlier one to the last bit (its ends and its allowance: a
  // line gone back and forth along itself hundreds of times) tells nothing more, and is
  // left out: each would be listed under every cell along the line.
  std::vector<std::size_t> lines;
  const auto key = [&](std::size_t r) {
    const TItem &item = items_[runs_[r].First];
    return std::tuple(item.A.X, item.A.Y, item.B.X, item.B.Y, item.Slack, r);
  };
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const TItem &item = items_[runs_[r].First];
    if (runs_[r].End - runs_[r].First == 1 && !item.Arc && !item.Curve && std::isfinite(item.A.X) &&
        std::isfinite(item.A.Y) && std::isfinite(item.B.X) && std::isfinite(item.B.Y) && std::isfinite(item.Slack))
      lines.push_back(r);
  }
  std::sort(lines.begin(), lines.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  std::vector<bool> repeats(runs_.size(), false);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const auto a = key(lines[k - 1]), b = key(lines[k]);
    repeats[lines[k]] = std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b) &&
                        std::get<2>(a) == std::get<2>(b) && std::get<3>(a) == std::get<3>(b) &&
                        std::get<4>(a) == std::get<4>(b);
  }
  std::size_t kept = 0;
  for (std::size_t r = 0; r < runs_.size(); ++r)
    if (!repeats[r]) {
      runs_[kept] = runs_[r];
      boxes[kept++] = boxes[r];
    }
  runs_.resize(kept);
  boxes.resize(kept);
  // A few runs are each looked at; many through a grid, which finds those a point comes
  // within the reach of among the runs listed under its cell.
  few_ = boxes.size() <= 32;
  if (!few_) grid_ = TBoxGrid(boxes, reach_ / 2.0);
}

bool TChainDistance::nearerThanRun(const TRun &run, TPointD p, double atLeast, double allowance,
                                   double curveAllowance, double slack) const {
  const TItem &head = items_[run.First];
  const double limit = atLeast - (head.Curve ? curveAllowance : allowance);
  // A run of straight pieces whose box lies further off than the limit comes no nearer.
  const double gapX = std::max({0.0, run.MinX - p.X, p.X - run.MaxX});
  const double gapY = std::max({0.0, run.MinY - p.Y, p.Y - run.MaxY});
  if (!head.Arc && gapX * gapX + gapY * gapY > (limit + slack) * (limit + slack)) return false;
  for (std::size_t i = run.First; i < run.End; ++i) {
    const TItem &item = items_[i];
    const double nearer = limit - item.Slack;
    if (item.Arc ? nearerThanArc(*item.Arc, p, nearer) : nearerThanSegment(p, item.A, item.B, nearer)) return true;
  }
  return false;
}

bool TChainDistance::keeps(TPointD p, double atLeast, double allowance, double curveAllowance) const {
  const double reach = atLeast - std::min(allowance, curveAllowance);
  // Far above the rounding of the pieces' points, far below any limit that matters.
  const double slack = 1e-9 * (1.0 + std::fabs(p.X) + std::fabs(p.Y));
  bool nearer = false;
  const auto look = [&](int r) {
    if (!nearer) nearer = nearerThanRun(runs_[std::size_t(r)], p, atLeast, allowance, curveAllowance, slack);
  };
  if (few_ || !(reach <= reach_) || !std::isfinite(p.X) || !std::isfinite(p.Y)) {
    for (std::size_t r = 0; r < runs_.size() && !nearer; ++r) look(int(r));
  } else {
    grid_.forEachNear(TBox::of(p, p), look);
  }
  return !nearer;
}

}  // namespace quillon::offset_measure
