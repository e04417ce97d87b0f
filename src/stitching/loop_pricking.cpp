/*
 * Finds a pitch for a closed loop by trial walks, then makes the holes in one placing walk at that
 * pitch. In automatic mode with corner mode 0 or 1, a loop of several shapes goes to the corner
 * distribution first, and is walked when its shapes do not sort into a chain. The trials and the
 * placing walk share one prepared loop and the same start, so a trial measures the path the holes
 * will follow.
 */
#include "stitching/loop_pricking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "model/shape.h"
#include "model/spatial_index.h"
#include "platform/wait_cursor.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "stitching/chain_distribution.h"
#include "stitching/corner_distribution.h"
#include "stitching/hole_placement.h"
#include "stitching/hole_walking.h"

namespace quillon {

namespace {

constexpr float kChainCloseness = 0.5f;  // mm, in x and in y, between a chain's two ends

// The corner modes on a loop of several shapes; false when the shapes do not sort into
// one chain (the uniform walk takes over).
bool placeLoopByCorners(THolePlacer &placer, const std::vector<TQN_Path *> &loop, TLoopPricking &result) {
  const TPanelValues &panel = placer.editor().panel();
  std::vector<TQN_Path *> chain;
  std::vector<std::unique_ptr<TQN_Path>> created;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Failure leaves before a distribution has started and with result untouched, so the caller can
  // fall back to the walk.
  if (!sortChain(loop, chain, created, {nan, nan}) || chain.empty()) return false;
  const TPointF gap = chain.back()->EndPt() - chain.front()->StartPt();
  // The tolerance is a square, not a distance: ends 0.5 apart in both x and y, about 0.71 mm,
  // still count as joined. A chain of one shape is treated as open.
  const bool closed = chain.size() >= 2 && std::fabs(gap.X) <= kChainCloseness && std::fabs(gap.Y) <= kChainCloseness;
  const float pitch = panel.FixedPitchLen;
  THoleTally tally;
  if (panel.CornerModeIndex == 0)
    distributeHolesSmartCorner(placer, chain, closed, pitch, panel.CornerAngle, tally);
  else
    distributeHolesPerSegment(placer, chain, closed, pitch, tally);
  result.Count = tally.Made();
  result.ActualPitch = tally.meanSpacing(calcChainLength(chain), closed, pitch);
  return true;
}

// The diameter of a loop that is one circle; 0 for any other loop.
float circleDiameter(const std::vector<TQN_Path *> &loop) {
  if (loop.size() != 1 || !loop.front()->isKind(TShapeKind::Ellipse)) return 0.0f;
  const TQN_Path &s = *loop.front();
  return std::fabs(double(s.Width()) - double(s.Height())) <= 1e-12 ? s.Width() : 0.0f;
}

}  // namespace

TRectF loopPrickingArea(const std::vector<TQN_Path *> &loop, float pitch) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // An empty loop gives NaN bounds, for which ordered comparisons are false.
  if (loop.empty()) return {nan, nan, nan, nan};
  TRectF area = sortedBoundary(*loop.front());
  for (TQN_Path *s : loop) {
    const TRectF b = sortedBoundary(*s);
    area = {std::min(area.Left, b.Left), std::min(area.Top, b.Top), std::max(area.Right, b.Right),
            std::max(area.Bottom, b.Bottom)};
  }
  return {area.Left - pitch, area.Top - pitch, area.Right + pitch, area.Bottom + pitch};
}

TLoopPricking placeHolesOnLoop(THolePlacer &placer, const std::vector<TQN_Path *> &loop, TPointF start) {
  TWaitCursor wait;
  TLoopPricking result;
  if (!placer.Ready() || loop.empty()) return result;
  TEditor &editor = placer.editor();
  const TPanelValues &panel = editor.panel();
  const TQN_Options &options = editor.options();
  const TPitchMode mode = panel.PitchMode;

  if (loop.size() >= 2 && mode == TPitchMode::Auto && (panel.CornerModeIndex == 0 || panel.CornerModeIndex == 1) &&
      placeLoopByCorners(placer, loop, result))
    return result;

  // One trial walk: its count and its gap (from the last centre back to the start).
  TLoopWalk walk(loop);
  const auto trial = [&](float pitch, int &count) {
    ++result.Trials;
    return walk.walk(placer, count, start, true, pitch);
  };

  const float p = panel.FixedPitchLen;
  int c = 0;
  const float g = trial(p, c);
  float seed = p;
  // Two centres or more keep c - 1 above zero. A gap under half a pitch is spread over the steps
  // walked: pitch 4, 11 centres and gap 1 give 4 + 1 / 10 = 4.1.
  if (c >= 2) seed = p / 2.0f > g ? p + g / float(c - 1) : p - g / float(c);
  float bestPitch = p, bestGap = g;
  int bestCount = 1;
  const float diameter = circleDiameter(loop);

  if (mode == TPitchMode::Auto && seed > 0.0f) {
    const float step = options.AutoPitchPrecision * 2.0f;
    const float lowest = lowestTrialPitch(seed);
    for (int i = 0; i < options.AutoPitchSteps; ++i) {
      const float d = step * float(i);
      const auto tryPitch = [&](float pitch) {
        if (!(pitch > 0.0f)) return;
        int count = 0;
        const float gap = trial(pitch, count);
        // An even pitch brings the last centre back onto the start, so the smaller gap wins; on a
        // tie the earlier pitch stays.
        if (gap < bestGap) {
          bestPitch = pitch;
          bestCount = count;
          bestGap = gap;
        }
      };
      tryPitch(seed + d);
      if (d > 0.0f && seed - d >= lowest) tryPitch(seed - d);
    }
    // A circle: the whole number of equally spaced holes whose chord is nearest the pitch.
    if (diameter > 0.0f && bestCount >= 1) {
      const double target = p;
      double nearest = 2147483648.0;
      // The chord replaces the pitch found by the trials, whose count just centres the range of n.
      // For diameter 40 and pitch 4, n = 31 gives 4.047 and n = 32 gives 3.921, so 31 is taken.
      for (int n = std::max(2, bestCount - 20); n <= bestCount + 20; ++n) {
        const double chord = double(diameter) * std::sin(std::numbers::pi / n);
        if (std::fabs(target - chord) < nearest) {
          nearest = std::fabs(target - chord);
          bestPitch = float(chord);
        }
      }
    }
  } else if (mode == TPitchMode::NumOfHoles) {
    // The length is measured along the walk's straight steps: 11 centres at pitch 4 with gap 1
    // make 41, so 10 wanted holes start the search at 4.1.
    const float length = float(c - 1) * p + g;
    const int wanted = panel.NumOfStitchingHoles;
    if (wanted >= 1) {
      float s = length / float(wanted);
      bestGap = g;
      if (diameter > 0.0f) {
        s = float(double(diameter) * std::sin(std::numbers::pi / wanted));
        // The chord already fits the wanted number, and a zero gap keeps the search loop below
        // from running.
        bestGap = 0.0f;
      }
      bestPitch = s;
      const float step = options.AutoPitchPrecision;
      const float lowest = lowestTrialPitch(s);
      for (int i = 0; i < 4 * options.AutoPitchSteps && bestGap > 0.0f; ++i) {
        const float d = step * float(i);
        const auto tryPitch = [&](float pitch) {
          if (!(pitch > 0.0f)) return;
          int count = 0;
          // With the wanted count the last hole should stand one pitch before the start, not on
          // it: pitch 4.1 with a gap of 4.0 has a misfit of 0.1.
          const float misfit = std::fabs(pitch - trial(pitch, count));
          if (misfit < bestGap && count == wanted) {
            bestPitch = pitch;
            bestGap = misfit;
          }
        };
        tryPitch(s + d);
        if (d > 0.0f && s - d >= lowest) tryPitch(s - d);
      }
    }
  }

  int centres = 0;
  THoleTally tally;
  // Fixed mode arrives here with the panel's pitch unchanged. A centre may get no hole, so the
  // reported count comes from the tally, not from centres.
  walk.walk(placer, centres, start, false, bestPitch, &tally);
  result.Count = tally.Made();
  result.ActualPitch = tally.meanSpacing(calcChainLength(loop), true, bestPitch);
  return result;
}

}  // namespace quillon
