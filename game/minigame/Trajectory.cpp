/*
 * Models a ballistic arc in the local y-z plane of a transform, with x as the distance forward and
 * the result as height. The static functions solve the arc in closed form for height, range, speed
 * and apex. BuildTrajectory samples that curve step by step and casts a ray along each segment,
 * stopping at the first collider or when the points run out. The member functions are ways into it
 * that supply the stored Angle, InitialSpeed, Step and mask.
 */
#include "game/minigame/Trajectory.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "game/core/MathExtension.h"

using hr::Vector3;

// Gravity's y is negative when it pulls down, so this is the positive strength the range formulas
// need.
float Trajectory::g() { return -hr::Physics::Gravity().y; }

float Trajectory::TrajectoryFunction(float x, float angle, float initSpeed) {
  // Zero speed would divide by zero below; the result is then a straight line rising one unit per
  // unit forward.
  if (initSpeed == 0.0f) return x;
  const float theta = angle * kDeg2Rad;
  const float c = std::cos(theta);
  const float a = hr::Physics::Gravity().y / (2.0f * initSpeed * initSpeed * c * c);
  // With gravity at -9.81, 45 degrees and speed 10, a is -0.0981, so at x 5 the height is 5 - 2.45
  // = 2.55.
  return std::tan(theta) * x + a * x * x;
}

float Trajectory::GetRange(float angle, float initSpeed) {
  // Holds for landing at launch height: 45 degrees at speed 10 gives 100 / 9.81, about 10.19.
  return initSpeed * initSpeed * std::sin(2.0f * angle * kDeg2Rad) / g();
}

float Trajectory::GetRangeAt(float y, float angle, float initSpeed) {
  const float theta = angle * kDeg2Rad;
  const float c = std::cos(theta);
  const float a = hr::Physics::Gravity().y / (2.0f * initSpeed * initSpeed * c * c);
  float r1 = 0, r2 = 0;
  // Solves a*x*x + tan*x - y = 0 for the distances at which the arc is at height y. The larger
  // root is the far crossing, on the way down. For the 45 degree arc at speed 10 and y -1.5 it is
  // about 11.52; with no root the height is never reached and -1 is returned.
  const int roots = Brightkit::MathExtension::Solve2DegPolynom(a, std::tan(theta), -y, r1, r2);
  if (roots == 0) return -1.0f;
  return roots == 1 ? r1 : std::max(r1, r2);
}

float Trajectory::GetInitSpeedFromRange(float range, float angle) {
  if (std::fmod(angle, 360.0f) == 0.0f) return std::numeric_limits<float>::infinity();
  // GetRange solved for the speed.
  return std::sqrt(g() * range / std::sin(2.0f * angle * kDeg2Rad));
}

float Trajectory::GetMaxHeight(float angle, float initSpeed) {
  // The apex lies at half the level range: about 5.10 for 45 degrees at speed 10, where the height
  // is about 2.55.
  const float apex = initSpeed * initSpeed * std::sin(2.0f * angle * kDeg2Rad) / (2.0f * g());
  return TrajectoryFunction(apex, angle, initSpeed);
}

float Trajectory::GetMaxHeightFromRange(float angle, float range) {
  return GetMaxHeight(angle, GetInitSpeedFromRange(range, angle));
}

bool Trajectory::MeetCollider(Vector3 origin, Vector3 v, float& length, Vector3& hitNormal,
                              hr::Ref<hr::Collider>& hitCollider, uint32_t mask) {
  // length is set to the full segment and replaced by the distance to the hit only when there is
  // one. The normal and collider are reset too, so a miss leaves no stale values.
  length = glm::length(v);
  hitNormal = hr::Vec3::up;
  hitCollider.Reset();
  hr::RaycastHit hit;
  if (!hr::Physics::Raycast(origin, v, hit, length, mask)) return false;
  length = glm::length(hit.point - origin);
  hitNormal = hit.normal;
  hitCollider = hit.collider;
  return true;
}

void Trajectory::BuildTrajectory(const hr::Transform& t, float angle, float initSpeed, float step,
                                 std::vector<Vector3>& points, int& pointCount, Vector3& finalPos, Vector3& finalNormal,
                                 hr::Ref<hr::Collider>& lastColliderMet, uint32_t mask, int maxPoint) {
  finalNormal = hr::Vec3::up;
  lastColliderMet.Reset();
  if (maxPoint < 1) {
    // Nothing can be written: the arc is its origin alone.
    hr::Log::Errorf("Trajectory.BuildTrajectory: maxPoint {} leaves no room for a point ({})", maxPoint, t.DebugPath());
    pointCount = 0;
    finalPos = t.Position();
    return;
  }
  // The array only grows, so a reused one may hold old points past the end; pointCount, not size,
  // tells how many are valid.
  if (static_cast<int>(points.size()) < maxPoint) points.resize(static_cast<size_t>(maxPoint));
  // At most maxPointCount points whatever maxPoint says; a smaller array ends the arc where it is full.
  const int last = std::min(maxPoint, maxPointCount) - 1;
  Vector3 prev(0.0f);
  int i = 0;
  for (;; ++i) {
    const float x = static_cast<float>(i) * step;
    const Vector3 p(0.0f, TrajectoryFunction(x, angle, initSpeed), x);
    // Rays are cast in world space while the points stay local to the transform.
    const Vector3 worldPrev = t.TransformPoint(prev);
    float length = 0;
    Vector3 normal;
    hr::Ref<hr::Collider> hitCollider;
    if (MeetCollider(worldPrev, t.TransformPoint(p) - worldPrev, length, normal, hitCollider, mask)) {
      // Cuts the segment short at the hit. The distance was measured in world space and is applied
      // to a local direction, so the two agree when the transform has unit scale.
      points[static_cast<size_t>(i)] = prev + glm::normalize(p - prev) * length;
      finalNormal = normal;
      lastColliderMet = hitCollider;
      break;
    }
    points[static_cast<size_t>(i)] = p;
    prev = p;
    // Tested after the point is written, so i is the index of the last point on either way out of
    // the loop.
    if (i >= last) break;
  }
  pointCount = i + 1;
  finalPos = t.TransformPoint(points[static_cast<size_t>(i)]);
  // With no hit, the normal is the direction of the last segment. A single point has no segment
  // and keeps the up vector.
  if (!lastColliderMet && i > 0)
    finalNormal = glm::normalize(finalPos - t.TransformPoint(points[static_cast<size_t>(i - 1)]));
}

std::vector<Vector3> Trajectory::BuildTrajectory(const hr::Transform& t, float angle, float initSpeed, float step,
                                                 int& pointCount, Vector3& finalPos, Vector3& finalNormal,
                                                 hr::Ref<hr::Collider>& lastColliderMet, uint32_t mask, int maxPoint) {
  // A negative maxPoint cast to size_t would ask for a huge array; 0 lets the call below report
  // it.
  std::vector<Vector3> points(static_cast<size_t>(std::max(maxPoint, 0)));
  BuildTrajectory(t, angle, initSpeed, step, points, pointCount, finalPos, finalNormal, lastColliderMet, mask,
                  maxPoint);
  return points;
}

void Trajectory::Setup(float angle, float initSpeed, float step) {
  Angle = angle;
  InitialSpeed = initSpeed;
  Step = step;
}

std::vector<Vector3> Trajectory::GetTrajectoryPoints(int& pointCount, Vector3& finalDestinationPos,
                                                     Vector3& finalDestinationNormal) const {
  hr::Ref<hr::Collider> ignored;
  return GetTrajectory(ignored, pointCount, finalDestinationPos, finalDestinationNormal);
}

std::vector<Vector3> Trajectory::GetTrajectory(hr::Ref<hr::Collider>& lastColliderMet, int& pointCount,
                                               Vector3& finalDestinationPos, Vector3& finalDestinationNormal) const {
  return BuildTrajectory(GetTransform(), Angle, InitialSpeed, Step, pointCount, finalDestinationPos,
                         finalDestinationNormal, lastColliderMet, mask, maxPointCount);
}

void Trajectory::GetTrajectoryPoints(std::vector<Vector3>& points, int& pointCount, Vector3& finalDestinationPos,
                                     Vector3& finalDestinationNormal, hr::Ref<hr::Collider>& lastColliderMet) const {
  BuildTrajectory(GetTransform(), Angle, InitialSpeed, Step, points, pointCount, finalDestinationPos,
                  finalDestinationNormal, lastColliderMet, mask, maxPointCount);
}

void Trajectory::GetTrajectoryInfo(hr::Ref<hr::Collider>& lastColliderMet, Vector3& finalDestinationPos,
                                   Vector3& finalDestinationNormal) const {
  int count = 0;
  // Reuses a member buffer, so repeated calls need not allocate a new array; the points themselves
  // are not handed out.
  GetTrajectoryPoints(infoBuffer_, count, finalDestinationPos, finalDestinationNormal, lastColliderMet);
}

HR_REFLECT(Trajectory) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(mask);
  HR_FIELD(Step);
  HR_FIELD(Angle);
  HR_FIELD(InitialSpeed);
  HR_METHOD(Setup, "angle", "initSpeed", "step");
}
