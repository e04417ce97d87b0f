/*
 * Tests stored and derived geometry against the range of float. fitsFloatRange first checks the
 * stored points and measures, then hands the outline to outlineFits and the centre and size to
 * extentFits, stopping at the first test that fails.
 */
#include "model/shape_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillon {

namespace {

bool finite(TPointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// Whether a coordinate plus or minus a reach is a finite float, worked out in double so
// that the sum itself cannot overflow.
bool reachFits(float coordinate, float reach) {
  // A NaN makes the comparison false, so it counts as not fitting. A coordinate of 3e38 with a
  // reach of 1e38 gives 4e38, above the float maximum of about 3.4e38, and fails too.
  return std::fabs(double(coordinate)) + std::fabs(double(reach)) <= double(std::numeric_limits<float>::max());
}

}  // namespace

bool outlineFits(const TPathData &outline) {
  const std::vector<TPathPoint> &points = outline.Points();
  return std::all_of(points.begin(), points.end(), [](const TPathPoint &e) { return finite(e.Point); });
}

bool extentFits(TShapeKind kind, TPointF center, float width, float height) {
  float reachX = 0.0f, reachY = 0.0f;
  switch (kind) {
    case TShapeKind::Ellipse:
      reachX = width / 2.0f;
      reachY = height / 2.0f;
      break;
    // A dot takes its reach on both axes from the width; height plays no part.
    case TShapeKind::Dot: reachX = reachY = width / 2.0f; break;
    case TShapeKind::Arc:
      reachX = width;
      reachY = height;
      break;
    default: return true;
  }
  return reachFits(center.X, reachX) && reachFits(center.Y, reachY);
}

bool TQN_Path::fitsFloatRange() const {
  const TPointF points[] = {FStartPt, FEndPt,    FCenter,        FBezierCp1,   FBezierCp2,
                            FStitchIn, FStitchOut, FMandalaCenter, FCatalogScale};
  const float measures[] = {FWidth, FHeight, FRotation, FStartAngle, FSweepAngle, FFontSize, FTextRadius, FTextStretch};
  return std::all_of(std::begin(points), std::end(points), finite) &&
         std::all_of(std::begin(measures), std::end(measures), [](float v) { return std::isfinite(v); }) &&
         outlineFits(FData) && extentFits(FShapeType, FCenter, FWidth, FHeight);
}

}  // namespace quillon
