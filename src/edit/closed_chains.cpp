#include "edit/closed_chains.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"

namespace quillon {

namespace {

constexpr float kEndReach = 0.1f;
// The ways a loop search tries before it gives up: a drawing whose joints branch on and on
// would otherwise keep it walking for a very long time.
constexpr std::size_t kMaxLoopSteps = 20000;

bool isChainKind(const TQN_Path &s) {
  return s.isKind(TShapeKind::Line) || s.isKind(TShapeKind::Bezier) || s.isKind(TShapeKind::Arc);
}

template <typename Shapes>
std::vector<TQN_Path *> endsAt(const Shapes &shapes, TPointF point) {
  std::vector<TQN_Path *> found;
  for (TQN_Path *s : shapes) {
    if (!isChainKind(*s)) continue;
    if (cappedDistance(point, s->StartPt(), kEndReach) >= 0.0f) found.push_back(s);
    if (cappedDistance(point, s->EndPt(), kEndReach) >= 0.0f) found.push_back(s);
  }
  return found;
}

// The walk of getClosedChain over the shapes that `ends` gives for a point.
template <typename EndsAt>
std::vector<TQN_Path *> walkClosedChain(TQN_Path *start, const EndsAt &ends) {
  std::vector<TQN_Path *> chain{start};
  std::deque<TPointF> pending{start->StartPt(), start->EndPt()};
  while (!pending.empty()) {
    const TPointF q = pending.front();
    pending.pop_front();
    const std::vector<TQN_Path *> meeting = ends(q);
    if (meeting.size() != 2) return {};
    for (TQN_Path *x : meeting) {
      if (std::find(chain.begin(), chain.end(), x) != chain.end()) continue;
      for (const TPointF end : {x->StartPt(), x->EndPt()})
        if (!isSamePoint(end, q, 0.0f)) pending.push_back(end);
      chain.push_back(x);
    }
  }
  return chain;
}

bool meets(TPointF a, TPointF b) { return cappedDistance(a, b, kEndReach) >= 0.0f; }

// The unit direction in which `shape` leaves its end at p: along the first or the last
// piece of its outline, whichever end lies at p.
TPointF leavingDirection(const TQN_Path &shape, TPointF p) {
  TPointF first, second, beforeLast, last;
  shape.getFirstTwoPoints(first, second);
  shape.getLastTwoPoints(beforeLast, last);
  if (calcDistance(first, p) <= calcDistance(last, p)) return calcUnitVector(first, second);
  return calcUnitVector(last, beforeLast);
}

// One shape of the walk of findClosedLoop: the end it is left at (To), and the ways on
// from there in the order they are tried.
struct TLoopStep {
  TLoopStep(TQN_Path *shape, TPointF to) : Shape(shape), To(to) {}
  TQN_Path *Shape;
  TPointF To;
  std::vector<TQN_Path *> Ways;
  bool Looked = false;  // the ways are known
  std::size_t Next = 0;
};

// The walk of findClosedLoop over the shapes of one layer: depth first, from the clicked
// shape's end until it meets the clicked shape's start again.
class TLoopWalk {
 public:
  TLoopWalk(std::vector<TQN_Path *> layer, TQN_Path *start) : FLayer(std::move(layer)), FStart(start) {}

  TClosedLoop run() {
    TClosedLoop result;
    // Nothing meets the clicked shape's start: no way can come back to it.
    if (!meets(FStart->StartPt(), FStart->EndPt()) && othersAt(FStart->StartPt(), FStart).empty()) {
      result.Break = TLoopBreak::OpenEnd;
      result.At = FStart->StartPt();
      return result;
    }
    std::vector<TLoopStep> path;
    path.emplace_back(FStart, FStart->EndPt());
    std::size_t steps = 0;
    while (!path.empty() && ++steps <= kMaxLoopSteps) {
      TLoopStep &step = path.back();
      if (!step.Looked) {
        step.Looked = true;
        if (meets(step.To, FStart->StartPt())) {
          for (const TLoopStep &s : path) result.Shapes.push_back(s.Shape);
          return result;
        }
        if (std::any_of(path.begin(), path.end() - 1, [&](const TLoopStep &s) { return meets(s.To, step.To); })) {
          stopped(TLoopBreak::NoWayBack, step.To);
          path.pop_back();
          continue;
        }
        step.Ways = waysOn(path);
        if (step.Ways.empty()) {
          stopped(TLoopBreak::OpenEnd, step.To);
          path.pop_back();
          continue;
        }
      }
      if (step.Next == step.Ways.size()) {
        path.pop_back();
        continue;
      }
      TQN_Path *next = step.Ways[step.Next++];
      const TPointF at = step.To;
      const TPointF far = meets(next->StartPt(), at) ? next->EndPt() : next->StartPt();
      path.emplace_back(next, far);
    }
    result.Break = FBreak == TLoopBreak::None ? TLoopBreak::NoWayBack : FBreak;
    result.At = FBreak == TLoopBreak::None ? FStart->EndPt() : FAt;
    return result;
  }

 private:
  // The shapes of the layer other than `except` with exactly one end at p.
  std::vector<TQN_Path *> othersAt(TPointF p, const TQN_Path *except) const {
    std::vector<TQN_Path *> found;
    for (TQN_Path *s : FLayer) {
      if (s == except || meets(s->StartPt(), p) == meets(s->EndPt(), p)) continue;
      found.push_back(s);
    }
    return found;
  }

  // The ways on from the end of the path's last shape: the shapes meeting it there that
  // the path does not hold yet, those of the clicked shape's line type first, then by the
  // turn from the way the path arrives, the earlier in the document on ties.
  std::vector<TQN_Path *> waysOn(const std::vector<TLoopStep> &path) const {
    const TLoopStep &last = path.back();
    const TPointF arriving = TPointF() - leavingDirection(*last.Shape, last.To);
    struct TWay {
      TQN_Path *Shape;
      bool OtherType;
      float Turn;
    };
    std::vector<TWay> ways;
    for (TQN_Path *s : othersAt(last.To, last.Shape)) {
      if (std::any_of(path.begin(), path.end(), [s](const TLoopStep &step) { return step.Shape == s; })) continue;
      ways.push_back({s, s->FPalletIndex != FStart->FPalletIndex,
                      calcAngleBetween(arriving, leavingDirection(*s, last.To))});
    }
    std::stable_sort(ways.begin(), ways.end(), [](const TWay &a, const TWay &b) {
      if (a.OtherType != b.OtherType) return b.OtherType;
      return a.Turn < b.Turn;
    });
    std::vector<TQN_Path *> shapes;
    for (const TWay &w : ways) shapes.push_back(w.Shape);
    return shapes;
  }

  // The first way that failed says why, when no way succeeds.
  void stopped(TLoopBreak why, TPointF at) {
    if (FBreak != TLoopBreak::None) return;
    FBreak = why;
    FAt = at;
  }

  std::vector<TQN_Path *> FLayer;
  TQN_Path *FStart;
  TLoopBreak FBreak = TLoopBreak::None;
  TPointF FAt;
};

}  // namespace

float cappedDistance(TPointF a, TPointF b, float limit) {
  const float d = static_cast<float>(std::hypot(double(a.X) - b.X, double(a.Y) - b.Y));
  return d <= limit ? d : -1.0f;
}

std::vector<TQN_Path *> shapesWithEndAt(const std::vector<TQN_Path *> &shapes, TPointF point) {
  return endsAt(shapes, point);
}

std::vector<TQN_Path *> shapesWithEndAt(const TShapeList &shapes, TPointF point) { return endsAt(shapes, point); }

std::vector<TQN_Path *> getClosedChain(const TShapeList &shapes, TQN_Path *shape) {
  if (!shape || !(isChainKind(*shape) || shape->isKind(TShapeKind::Ellipse))) return {};
  return walkClosedChain(shape, [&shapes](TPointF q) { return shapesWithEndAt(shapes, q); });
}

std::vector<TQN_Path *> getClosedChainIn(const std::vector<TQN_Path *> &list, TQN_Path *shape) {
  if (!shape || !isChainKind(*shape)) return {};
  return walkClosedChain(shape, [&list](TPointF q) { return shapesWithEndAt(list, q); });
}

TClosedLoop findClosedLoop(const TShapeList &shapes, TQN_Path *shape) {
  TClosedLoop result;
  if (!shape || !isChainKind(*shape)) {
    result.Break = TLoopBreak::NotChain;
    return result;
  }
  std::vector<TQN_Path *> layer;
  for (TQN_Path *s : shapes)
    if (s->FLayerID == shape->FLayerID && isChainKind(*s)) layer.push_back(s);
  result.Shapes = getClosedChainIn(layer, shape);
  if (!result.Shapes.empty()) return result;
  return TLoopWalk(std::move(layer), shape).run();
}

}  // namespace quillon
