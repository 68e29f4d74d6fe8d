/*
 * Supplies rotation, scalar, noise and vector helpers on top of glm. Angles come in and go out in
 * degrees and are converted to radians right at the glm or std call. Inputs without a direction,
 * such as zero-length vectors, are caught before a division and give a fixed fallback. The
 * namespaces lean on each other: V3 uses the Mathf clamps, and the vector SmoothDamp uses
 * V3::ClampMagnitude.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hr {

namespace Quat {

Quaternion Euler(Vector3 d) {
  const Quaternion qx = glm::angleAxis(d.x * Mathf::Deg2Rad, Vector3{1, 0, 0});
  const Quaternion qy = glm::angleAxis(d.y * Mathf::Deg2Rad, Vector3{0, 1, 0});
  const Quaternion qz = glm::angleAxis(d.z * Mathf::Deg2Rad, Vector3{0, 0, 1});
  // The rightmost factor acts first. EulerAngles takes apart exactly this product, so the two must
  // change together.
  return qy * qx * qz;
}

// fmod keeps the sign of its input, so a negative remainder is raised by one turn: -30 becomes
// 330. Values within 1e-4 of a full turn fold to 0, so that rounding noise around zero does not
// read as 359.9999.
static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}

Vector3 EulerAngles(const Quaternion& qIn) {
  // Inverse of R = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]; for Ry*Rx*Rz: m[2][1] = -sin(x)
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  // sx was clamped because rounding can push the matrix element just past 1, where asin returns
  // NaN.
  float x = std::asin(sx);
  float y, z;
  // Within about 0.8 degrees of straight up or down both atan2 arguments shrink towards zero, and
  // yaw and roll turn about the same axis. Only their combination is then defined, so roll is set
  // to 0.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
  const float len = glm::length(axis);
  if (len < 1e-8f) return identity;
  return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  if (glm::length(forward) < 1e-8f) return identity;
  const Vector3 z = glm::normalize(forward);
  // up x z gives the right vector in this basis: (0, 1, 0) x (0, 0, 1) = (1, 0, 0). Here up is
  // only a hint; y is rebuilt from z and x below so that the three axes are perpendicular.
  Vector3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // forward parallel to up: pick any perpendicular right vector
    x = glm::cross(std::abs(z.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0}, z);
  }
  x = glm::normalize(x);
  const Vector3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

// t outside [0, 1] extrapolates past the ends; Slerp clamps it first.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, t));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute dot product. It is the cosine of half the
  // angle, hence the factor 2 below: a quarter turn from identity gives 0.7071, 45 degrees, then
  // 90.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // acos loses precision near 1, so differences below roughly 0.16 degrees count as 0.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Ends the motion exactly on the target and avoids dividing by zero below. With 90 degrees to go
  // and maxDegrees 30, the slerp factor is 1/3.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion FromToRotation(Vector3 from, Vector3 to) {
  if (glm::length(from) < 1e-8f || glm::length(to) < 1e-8f) return identity;
  return glm::rotation(glm::normalize(from), glm::normalize(to));
}

}  // namespace Quat

namespace Mathf {

// NaN fails both comparisons and is returned unchanged.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta) {
  // Landing on the target when it is within one step keeps the value from jumping back and forth
  // across it.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// floor, unlike fmod, also wraps negative input upwards: Repeat(-30, 360) is 330. The clamp
// absorbs rounding at the edges. length must not be zero.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float PingPong(float t, float length) {
  // One full cycle is twice the length: PingPong(5, 3) keeps t = 5 and returns 3 - |5 - 3| = 1.
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}

float DeltaAngle(float current, float target) {
  // Gives the shorter way round, in (-180, 180]: from 350 to 10 the difference -340 wraps to 20.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) by a fraction that stays between 0 and 1 for x >= 0, so a long frame
  // damps the motion instead of making it blow up.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float original = target;
  const float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // The spring aims at a point no further away than maxChange, which is how maxSpeed takes effect.
  // The real target is kept in original for the overshoot test.
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot the target.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    // out already equals original, so the velocity becomes 0; the deltaTime test only avoids 0 /
    // 0.
    velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
  }
  return out;
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  const Vector3 original = target;
  change = V3::ClampMagnitude(change, maxSpeed * smoothTime);
  target = current - change;
  const Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  Vector3 out = target + (change + temp) * e;
  // A positive dot product means out has passed the plane through the target perpendicular to the
  // path, the vector form of the scalar overshoot test.
  if (glm::dot(original - current, out - original) > 0.0f) {
    out = original;
    velocity = deltaTime > 0 ? (out - original) / deltaTime : Vector3{0};
  }
  return out;
}

int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }  // default mode: halves to even
float Round(float v) { return std::nearbyint(v); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
bool Approximately(float a, float b) {
  // The tolerance grows with the operands: 1000 and 1000.0005 match, as the limit is about 0.001.
  // The Epsilon floor lets two zeros pass the strict comparison.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Epsilon * 8.0f);
}

// Classic improved Perlin noise with a fixed permutation, mapped to [0, 1].
static const std::array<uint8_t, 256> kPerm = [] {
  std::array<uint8_t, 256> p{};
  // Fixed LCG shuffle so the noise is identical on every platform.
  for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
  uint32_t s = 1234567u;
  // Swapping only ever reorders the entries, so the table remains a permutation of 0..255.
  for (int i = 255; i > 0; --i) {
    s = s * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, so the lowest eight are dropped.
    const int j = static_cast<int>((s >> 8) % static_cast<uint32_t>(i + 1));
    std::swap(p[i], p[j]);
  }
  return p;
}();

// The first and second derivatives are zero at 0 and 1, so neighbouring cells join without visible
// creases.
static float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three hash bits pick one of eight gradients; the result is its dot product with the
// offset from the cell corner.
static float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}

float PerlinNoise(float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  // Masking after floor wraps negative cells correctly, -1 to 255, and makes the pattern repeat
  // every 256 units.
  const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
  const int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  const float xf = x - fx, yf = y - fy;
  auto P = [](int i) { return static_cast<int>(kPerm[static_cast<size_t>(i & 255)]); };
  // Hashes the four cell corners, x first and then y. P masks its index, so sums above 255 wrap
  // round the table.
  const int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1);
  const int ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  const float u = Fade(xf), v = Fade(yf);
  const float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
  const float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
  const float n = LerpUnclamped(x1, x2, v);  // about [-1, 1]
  // At whole-number coordinates the corner offset is zero, so n is 0 and the result is always 0.5;
  // sample at fractional steps to see variation.
  return Clamp01(n * 0.5f + 0.5f);
}

}  // namespace Mathf

namespace V3 {
float Distance(Vector3 a, Vector3 b) { return glm::length(a - b); }
float Magnitude(Vector3 v) { return glm::length(v); }
float SqrMagnitude(Vector3 v) { return glm::dot(v, v); }
Vector3 Normalized(Vector3 v) {
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : Vector3{0};
}
float Angle(Vector3 a, Vector3 b) {
  const float d = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
  if (d < 1e-15f) return 0;
  // Rounding can take the cosine of parallel vectors just past 1, where acos gives NaN.
  return std::acos(Mathf::Clamp(glm::dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  const float a = Angle(from, to);
  // Positive when the turn from one to the other follows axis: z to x about y gives +90.
  return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  const Vector3 d = target - current;
  const float l = glm::length(d);
  if (l <= maxDelta || l == 0.0f) return target;
  return current + d / l * maxDelta;
}
Vector3 ProjectOnPlane(Vector3 v, Vector3 n) {
  const float s = glm::dot(n, n);
  if (s < 1e-15f) return v;
  // Dividing by the squared length means n need not be normalised.
  return v - n * glm::dot(v, n) / s;
}
Vector3 ClampMagnitude(Vector3 v, float maxLength) {
  const float l = glm::length(v);
  return l > maxLength && l > 0 ? v / l * maxLength : v;
}
}  // namespace V3

}  // namespace hr
