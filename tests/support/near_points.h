#pragma once
// Near-equal points for tests of geometry worked out by hand: each coordinate within the
// tolerance, both points in the failure message. Use as EXPECT_TRUE(pointNear(a, b)).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/geometry.h"

namespace quillon::test {

inline ::testing::AssertionResult pointNear(TPointF actual, TPointF expected, double tolerance = 1e-4) {
  if (std::fabs(double(actual.X) - expected.X) <= tolerance && std::fabs(double(actual.Y) - expected.Y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.X << ", " << actual.Y << ") is not within " << tolerance
                                       << " of (" << expected.X << ", " << expected.Y << ")";
}

}  // namespace quillon::test
