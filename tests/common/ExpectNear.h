// Component-wise closeness of two vectors, for tests that compare positions and poses.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace hr::test {

inline void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

}  // namespace hr::test
