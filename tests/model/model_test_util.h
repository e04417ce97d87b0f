#pragma once
// Small assertion helpers for geometry tests.
#include <gtest/gtest.h>

#include "platform/geometry.h"
#include "platform/path_data.h"
#include "support/near_points.h"

namespace quillon::test {

inline int countKind(const TPathData &path, TPathPointKind kind) {
  int n = 0;
  for (const auto &p : path.Points())
    if (p.Kind == kind) ++n;
  return n;
}

}  // namespace quillon::test
