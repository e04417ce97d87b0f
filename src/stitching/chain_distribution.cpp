#include "stitching/chain_distribution.h"

#include <algorithm>
#include <cmath>

#include "edit/shape_geometry.h"
#include "model/point_helpers.h"
#include "platform/number_text.h"
#include "shell/editor.h"
#include "stitching/corner_distribution.h"
#include "stitching/hole_placement.h"
#include "stitching/stitch_state.h"

namespace quillon {

namespace {

constexpr float kChainGap = 0.5f;  // per axis, between one shape's end and the next one's start
// Lengths this small count as zero, which keeps them out of divisions; it is also the slack that
// lets a target at a segment's very end still fall on that segment.
constexpr double kTiny = 1e-9;

// The gap is tested per axis, so a diagonal gap of (0.5, 0.5), about 0.71 long, still meets.
bool meets(TPointF a, TPointF b) {
  return std::fabs(double(a.X) - b.X) <= kChainGap && std::fabs(double(a.Y) - b.Y) <= kChainGap;
}

double segmentLength(const TPathInterval &s) { return std::hypot(double(s.Ed.X) - s.St.X, double(s.Ed.Y) - s.St.Y); }

// Where an ARC or a BEZIER begins: its tangent there; for other shapes, and a curve without
// a tangent, `outline` (the direction of its first piece of outline).
TPointF curveStartDirection(const TQN_Path &shape, TPointF outline) {
  if (!shape.isKind(TShapeKind::Arc) && !shape.isKind(TShapeKind::Bezier)) return outline;
  const TPointF tangent = startTangent(shape);
  return tangent.isZero() ? outline : tangent;
}

// One attempt of sortChain from a first element: the chain and the reversed copies it
// made.
struct TAttempt {
  std::vector<TQN_Path *> Chain;
  // Owns the reversed elements that Chain points to. Moving the attempt moves the pointers, not
  // the shapes, so Chain stays valid.
  std::vector<std::unique_ptr<TQN_Path>> Copies;
};

// Greedy and without backtracking: at each step the first remaining shape that fits is taken, so
// an attempt can stall early and return a partial chain. It returns an empty one when the first
// element has to be reversed and cannot be.
TAttempt chainFrom(const std::vector<TQN_Path *> &source, std::size_t startIndex, bool reversed) {
  TAttempt attempt;
  if (reversed) {
    auto copy = reversedShapeCopy(*source[startIndex]);
    if (!copy) return attempt;
    attempt.Chain.push_back(copy.get());
    attempt.Copies.push_back(std::move(copy));
  } else {
    attempt.Chain.push_back(source[startIndex]);
  }
  std::vector<TQN_Path *> remaining;
  for (std::size_t i = 0; i < source.size(); ++i)
    if (i != startIndex) remaining.push_back(source[i]);

  for (;;) {
    const TPointF end = attempt.Chain.back()->EndPt();
    auto next =
        std::find_if(remaining.begin(), remaining.end(), [end](TQN_Path *s) { return meets(s->StartPt(), end); });
    if (next != remaining.end()) {
      attempt.Chain.push_back(*next);
    } else {
      // Only when no shape starts at the open end is one that ends there turned round. A shape
      // that cannot be reversed is passed over and stays in the remaining list.
      for (next = remaining.begin(); next != remaining.end(); ++next) {
        if (!meets((*next)->EndPt(), end)) continue;
        if (auto copy = reversedShapeCopy(**next)) {
          attempt.Chain.push_back(copy.get());
          attempt.Copies.push_back(std::move(copy));
          break;
        }
      }
      if (next == remaining.end()) break;
    }
    remaining.erase(next);
  }
  return attempt;
}

}  // namespace

// The copy has id -1 and the same pen attributes. Reversing swaps the ends, and with them a
// Bezier's control points or the sign of an arc's sweep; other kinds give null.
std::unique_ptr<TQN_Path> reversedShapeCopy(const TQN_Path &shape) {
  auto copy = std::make_unique<TQN_Path>(shape.FPalletIndex, shape.FColor, shape.FThickness, shape.FDash, -1);
  if (shape.isKind(TShapeKind::Line))
    copy->drawLinePath(shape.EndPt(), shape.StartPt());
  else if (shape.isKind(TShapeKind::Bezier))
    copy->drawBezierPath(shape.EndPt(), shape.BezierCp2(), shape.BezierCp1(), shape.StartPt());
  else if (shape.isKind(TShapeKind::Arc))
    copy->drawArcPath(shape.Center(), {shape.Width(), shape.Height()}, shape.EndPt(), shape.StartPt(), -shape.SweepAngle());
  else
    return nullptr;
  return copy;
}

// True only when every source shape found a place; otherwise chain is left empty and created
// untouched. The chain may point into created, so created must live as long as the chain is used.
bool sortChain(const std::vector<TQN_Path *> &source, std::vector<TQN_Path *> &chain,
               std::vector<std::unique_ptr<TQN_Path>> &created, TPointF preferStart) {
  chain.clear();
  TAttempt best;
  // Each shape is tried as the first element, forward and then reversed, because the greedy walk
  // succeeds only from a suitable start. The first complete chain ends the search.
  for (std::size_t i = 0; i < source.size() && best.Chain.size() < source.size(); ++i) {
    for (const bool reversed : {false, true}) {
      TAttempt attempt = chainFrom(source, i, reversed);
      if (attempt.Chain.size() > best.Chain.size()) best = std::move(attempt);
      if (best.Chain.size() == source.size()) break;
    }
  }
  if (source.empty() || best.Chain.size() != source.size()) return false;

  chain = std::move(best.Chain);
  for (auto &copy : best.Copies) created.push_back(std::move(copy));

  // A NaN X means no preferred start. Otherwise the whole chain is turned when its far end lies
  // nearer to preferStart, and it then consists of copies only.
  if (!std::isnan(preferStart.X) &&
      calcDistance(chain.front()->StartPt(), preferStart) > calcDistance(chain.back()->EndPt(), preferStart)) {
    std::vector<std::unique_ptr<TQN_Path>> turned;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      auto copy = reversedShapeCopy(**it);
      if (!copy) return true;  // one cannot be reversed: the chain keeps its direction
      turned.push_back(std::move(copy));
    }
    chain.clear();
    for (auto &copy : turned) {
      chain.push_back(copy.get());
      created.push_back(std::move(copy));
    }
  }
  return true;
}

std::vector<TPathInterval> outlineIntervals(const TQN_Path &shape) {
  std::vector<TPathInterval> segments;
  for (const TRectF &r : shape.getIntervals(false)) segments.push_back({r.topLeft(), r.bottomRight()});
  return segments;
}

float shapeOutlineLength(const TQN_Path &shape) {
  double total = 0.0;
  for (const TPathInterval &s : outlineIntervals(shape)) total += segmentLength(s);
  return float(total);
}

float calcChainLength(const std::vector<TQN_Path *> &chain) {
  double total = 0.0;
  for (const TQN_Path *s : chain) total += shapeOutlineLength(*s);
  return float(total);
}

// Walks the segments until the one that holds length. With segments of 3 and 4 and length 5, the
// first leaves 2 to go, so the point lies at 2 / 4 = 0.5 of the second. A length on a joint
// belongs to the earlier segment, whose direction is returned; one past the end gives the last
// point.
void pointAtLength(const std::vector<TPathInterval> &segments, double length, TPointF &position,
                   TPointF &direction) {
  direction = {1.0f, 0.0f};
  position = segments.empty() ? TPointF() : segments.front().St;
  double walked = 0.0;
  for (const TPathInterval &s : segments) {
    const double len = segmentLength(s);
    if (len <= kTiny) {
      position = s.Ed;
      continue;
    }
    const double dx = double(s.Ed.X) - s.St.X, dy = double(s.Ed.Y) - s.St.Y;
    direction = {float(dx / len), float(dy / len)};
    if (walked + len + kTiny >= length) {
      const double f = std::clamp((length - walked) / len, 0.0, 1.0);
      position = {float(s.St.X + f * dx), float(s.St.Y + f * dy)};
      return;
    }
    walked += len;
    position = s.Ed;
  }
}

void pointAtLengthFraction(const TQN_Path &shape, float t, TPointF &position, TPointF &direction) {
  const std::vector<TPathInterval> segments = outlineIntervals(shape);
  double total = 0.0;
  for (const TPathInterval &s : segments) total += segmentLength(s);
  if (total < kTiny) {
    position = shape.StartPt();
    direction = {1.0f, 0.0f};
    return;
  }
  pointAtLength(segments, double(t) * total, position, direction);
}

// The sum of two unit vectors points midway between them: (1, 0) and (0, 1) give about (0.71,
// 0.71). Opposite directions cancel out, and then a is kept.
TPointF bisectorDirection(TPointF a, TPointF b) {
  const double x = double(a.X) + b.X, y = double(a.Y) + b.Y;
  const double len = std::hypot(x, y);
  if (len <= kTiny) return a;
  return {float(x / len), float(y / len)};
}

void placeChainHole(TChainDistribution &run, TPointF position, TPointF direction, float spacing) {
  const THoleChoice choice = run.Placer.choose(position, run.Pitch, spacing, &run.Line);
  if (!choice.make()) {
    // Previous stays as it is, so the next hole made links back to the last one made, across this
    // position.
    run.LastHit = choice.standIn();
    run.Tally.found(choice);
    return;
  }
  run.LastHit = nullptr;
  float rotation = 0.0f;
  unitDirectionAndAngle({0.0f, 0.0f}, direction, rotation);
  std::unique_ptr<TQN_Path> hole = run.Placer.newHole(position, rotation);
  // The links are set before addHole because the move there gives up the pointer. Only the run's
  // first new hole goes to linkToLastStitch.
  if (run.Previous) {
    hole->FPrevStitchID = run.Previous->ID();
    run.Previous->FNextStitchID = hole->ID();
  } else {
    linkToLastStitch(run.Placer.editor(), *hole, spacing);
  }
  TQN_Path *added = run.Placer.addHole(std::move(hole));
  run.Tally.made(added);
  if (!run.First) run.First = added;
  run.Previous = added;
}

void closeChainLinks(TChainDistribution &run, bool closed) {
  if (!closed) {
    if (run.LastHit && run.Previous && run.Previous->FNextStitchID < 0 && run.Previous != run.LastHit)
      run.Previous->FNextStitchID = run.LastHit->ID();
  } else if (run.First && run.Previous && run.First != run.Previous) {
    run.Previous->FNextStitchID = run.First->ID();
    run.First->FPrevStitchID = run.Previous->ID();
  }
}

// Length 10 at pitch 4 gives 2.5, rounded half to even to 2. With evenForArc, length 11 gives 3,
// which is odd: 2 intervals of 5.5 miss the pitch by 1.5, 4 of 2.75 by 1.25, so 4 is chosen. An
// even count puts a hole position at the middle of the arc's length.
int intervalCount(float length, float pitch, bool evenForArc) {
  int k = std::max(1, int(roundHalfEven(double(length) / pitch)));
  if (evenForArc && k % 2 != 0) {
    const int lower = std::max(2, k - 1), upper = k + 1;
    const double offLower = std::fabs(double(length) / lower - pitch);
    const double offUpper = std::fabs(double(length) / upper - pitch);
    k = std::max(2, offLower < offUpper ? lower : upper);
  }
  return k;
}

void distributeHolesPerSegment(THolePlacer &placer, const std::vector<TQN_Path *> &chain, bool closed, float pitch,
                               THoleTally &tally) {
  tally = THoleTally();
  if (!placer.Ready()) return;
  TChainDistribution run(placer, pitch, chain, closed);
  const std::size_t n = chain.size();
  float lastSpacing = pitch;
  for (std::size_t s = 0; s < n; ++s) {
    const TQN_Path &shape = *chain[s];
    const float length = shapeOutlineLength(shape);
    if (length < kTiny) continue;
    // An arc at either end of an open chain is exempt from the even count.
    const bool innerArc = shape.isKind(TShapeKind::Arc) && (closed || (s != 0 && s != n - 1));
    const int k = intervalCount(length, pitch, innerArc);
    lastSpacing = length / float(k);
    // The shape's end is left out because the next shape's start covers it; otherwise a junction
    // would be placed twice.
    for (int j = 0; j < k; ++j) {
      TPointF position, direction;
      pointAtLengthFraction(shape, float(j) / float(k), position, direction);
      // The outline's first piece is a chord; a curve leaves its start along its tangent.
      if (j == 0) direction = curveStartDirection(shape, direction);
      // A junction hole follows both shapes; that of a closed chain's start, too.
      if (j == 0 && (s > 0 || closed) && n > 1) {
        TPointF before, endDirection;
        pointAtLengthFraction(*chain[s > 0 ? s - 1 : n - 1], 1.0f, before, endDirection);
        if (!endDirection.isZero()) direction = bisectorDirection(endDirection, direction);
      }
      placeChainHole(run, position, direction, lastSpacing);
    }
  }
  // A closed chain's end is its first position again, so only an open chain gets a closing hole.
  // One line of 10 at pitch 4 thus has positions at 0 and 5 from the loop and 10 from here.
  if (!closed && n > 0 && shapeOutlineLength(*chain.back()) >= kTiny) {
    TPointF position, direction;
    pointAtLengthFraction(*chain.back(), 1.0f, position, direction);
    placeChainHole(run, position, direction, lastSpacing);
  }
  closeChainLinks(run, closed);
  tally = run.Tally;
}

}  // namespace quillon
