// Small maths helpers of the game's utility library.
#pragma once

#include "engine/math/Math.h"

namespace Brightkit::MathExtension {

// Real roots of a x^2 + b x + c = 0: none (returns 0), one (D exactly 0, in r1) or two (r1 from +sqrt D,
// r2 from -sqrt D). Meant for a != 0.
int Solve2DegPolynom(float a, float b, float c, float& r1, float& r2);

// `direction` plus a random offset perpendicular to it of at most sin(maxAngle) times its length, in a
// random direction round it (degrees; from the global random generator); unit length when normalized.
hr::Vector3 RandomVector3(hr::Vector3 direction, float maxAngle, bool normalized);

}  // namespace Brightkit::MathExtension
