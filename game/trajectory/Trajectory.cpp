/*
 * Computes a ballistic arc as height over distance, y = slope * x + a * x * x, and turns it into a
 * polyline cut at the first collider met. ArcCurve holds the two coefficients, and both
 * TrajectoryFunction and the static BuildTrajectory read heights from it, so single queries and
 * built arcs agree. The static functions take the launch values as arguments, while the member
 * versions pass in Angle, InitialSpeed and Step. The member builders all end in the
 * BuildTrajectory that fills a caller's vector, where the collider casts are made.
 */
#include "game/trajectory/Trajectory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "game/core/MathExtension.h"

using hr::Vector3;

float Trajectory::g() { return -hr::Physics::Gravity().y; }

namespace {
// The arc's height at a distance, its coefficients worked out once for a whole arc.
struct ArcCurve {
  // Set for a launch speed of exactly 0, which would make a divide by zero; the curve is then the
  // line y = x and the coefficients stay 0.
  bool straight;
  float slope = 0, a = 0;
  ArcCurve(float angle, float initSpeed) : straight(initSpeed == 0.0f) {
    if (straight) return;
    const float theta = angle * Trajectory::kDeg2Rad;
    const float c = std::cos(theta);
    // With a gravity y of -9.81, 45 degrees and speed 10, a is -9.81 / (2 * 100 * 0.5) = -0.0981
    // and slope is 1, so At(5) is 5 - 2.4525, about 2.55.
    a = hr::Physics::Gravity().y / (2.0f * initSpeed * initSpeed * c * c);
    slope = std::tan(theta);
  }
  float At(float x) const { return straight ? x : slope * x + a * x * x; }
};
}  // namespace

float Trajectory::TrajectoryFunction(float x, float angle, float initSpeed) { return ArcCurve(angle, initSpeed).At(x); }

float Trajectory::GetRange(float angle, float initSpeed) {
  // The sine of the doubled angle peaks at 45 degrees, so 30 and 60 degrees give the same range.
  return initSpeed * initSpeed * std::sin(2.0f * angle * kDeg2Rad) / g();
}

float Trajectory::GetRangeAt(float y, float angle, float initSpeed) {
  const float theta = angle * kDeg2Rad;
  const float c = std::cos(theta);
  const float a = hr::Physics::Gravity().y / (2.0f * initSpeed * initSpeed * c * c);
  float r1 = 0, r2 = 0;
  // Solves a * x * x + slope * x - y = 0. An arc passes a height below its apex twice, and the
  // larger root is the way down: at 45 degrees, speed 10 and gravity y -9.81, a height of 2 is met
  // at about 2.73 and 7.46, and 7.46 is returned.
  const int roots = Brightkit::MathExtension::Solve2DegPolynom(a, std::tan(theta), -y, r1, r2);
  if (roots == 0) return -1.0f;
  return roots == 1 ? r1 : std::max(r1, r2);
}

float Trajectory::GetInitSpeedFromRange(float range, float angle) {
  // Tested on the angle itself, because in single precision the sine for 360 degrees need not come
  // out as exactly 0, and a range of 0 at angle 0 would give 0 / 0.
  if (std::fmod(angle, 360.0f) == 0.0f) return std::numeric_limits<float>::infinity();
  return std::sqrt(g() * range / std::sin(2.0f * angle * kDeg2Rad));
}

float Trajectory::GetMaxHeight(float angle, float initSpeed) {
  // The apex lies at half the range, and the curve is then read there. For 45 degrees, speed 10
  // and gravity y -9.81 that is x of about 5.10 and a height of about 2.55.
  const float apex = initSpeed * initSpeed * std::sin(2.0f * angle * kDeg2Rad) / (2.0f * g());
  return TrajectoryFunction(apex, angle, initSpeed);
}

float Trajectory::GetMaxHeightFromRange(float angle, float range) {
  return GetMaxHeight(angle, GetInitSpeedFromRange(range, angle));
}

bool Trajectory::MeetCollider(Vector3 origin, Vector3 v, float& length, Vector3& hitNormal,
                              hr::Ref<hr::Collider>& hitCollider, uint32_t mask) {
  // v is the whole segment, giving both the direction and the reach of the cast. On a miss, length
  // keeps the full segment length, the normal is up and the collider is empty.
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
  // Cleared first, so that a reused collider reference cannot pass for a hit of this build.
  finalNormal = hr::Vec3::up;
  lastColliderMet.Reset();
  if (maxPoint < 1) {
    // Nothing can be written: the arc is its origin alone.
    hr::Log::Errorf("Trajectory.BuildTrajectory: maxPoint {} leaves no room for a point ({})", maxPoint, t.DebugPath());
    pointCount = 0;
    finalPos = t.Position();
    return;
  }
  // The vector only grows, so a reused one may hold points of an earlier arc beyond pointCount.
  if (static_cast<int>(points.size()) < maxPoint) points.resize(static_cast<size_t>(maxPoint));
  // At most maxPointCount points whatever maxPoint says; a smaller array ends the arc where it is full.
  const int last = std::min(maxPoint, maxPointCount) - 1;
  const ArcCurve curve(angle, initSpeed);
  // Point i ends segment i, which starts at point i - 1 (the origin for the first, an empty segment).
  // The segments are cast a run at a time, one path cast a run; world holds the run's segment ends,
  // world[0] the start of its first segment.
  constexpr int kRun = 16;
  // One entry more than a run has points, for the start of its first segment.
  std::array<Vector3, kRun + 1> world;
  world[0] = t.TransformPoint(Vector3(0.0f));
  hr::RaycastHit hit;
  int met = -1, runStart = 0, inRun = -1;
  for (; runStart <= last; runStart += kRun) {
    const int runEnd = std::min(runStart + kRun - 1, last);
    for (int k = runStart; k <= runEnd; ++k) {
      const float x = static_cast<float>(k) * step;
      points[static_cast<size_t>(k)] = Vector3(0.0f, curve.At(x), x);
      world[static_cast<size_t>(k - runStart + 1)] = t.TransformPoint(points[static_cast<size_t>(k)]);
    }
    // The run's points plus the starting entry. With 150 points the last run covers points 144 to
    // 149, so 7 entries are passed.
    const size_t ends = static_cast<size_t>(runEnd - runStart + 2);
    inRun = hr::Physics::RaycastPath(std::span<const Vector3>(world.data(), ends), hit, mask);
    if (inRun >= 0) {
      // RaycastPath gives the index of the segment within the run. With runStart 16 and inRun 3,
      // point 19 is the one cut short, and its segment starts at world[3], which is point 18.
      met = runStart + inRun;
      break;
    }
    // Carries the last end over as the next run's start, so no gap is left between runs for a
    // collider to slip through.
    world[0] = world[ends - 1];
  }
  int i = last;
  if (met >= 0) {
    i = met;
    const Vector3 prev = i > 0 ? points[static_cast<size_t>(i - 1)] : Vector3(0.0f);
    const float length = glm::length(hit.point - world[static_cast<size_t>(inRun)]);
    points[static_cast<size_t>(i)] = prev + glm::normalize(points[static_cast<size_t>(i)] - prev) * length;
    finalNormal = hit.normal;
    lastColliderMet = hit.collider;
  }
  pointCount = i + 1;
  finalPos = t.TransformPoint(points[static_cast<size_t>(i)]);
  // With no collider met there is no surface, so finalNormal becomes the world direction of the
  // last segment. An arc of one point has no such segment and keeps up.
  if (!lastColliderMet && i > 0)
    finalNormal = glm::normalize(finalPos - t.TransformPoint(points[static_cast<size_t>(i - 1)]));
}

std::vector<Vector3> Trajectory::BuildTrajectory(const hr::Transform& t, float angle, float initSpeed, float step,
                                                 int& pointCount, Vector3& finalPos, Vector3& finalNormal,
                                                 hr::Ref<hr::Collider>& lastColliderMet, uint32_t mask, int maxPoint) {
  // A negative maxPoint would turn into a huge size, so it is raised to 0 here; the call below
  // then logs it and reports no points.
  std::vector<Vector3> points(static_cast<size_t>(std::max(maxPoint, 0)));
  BuildTrajectory(t, angle, initSpeed, step, points, pointCount, finalPos, finalNormal, lastColliderMet, mask,
                  maxPoint);
  return points;
}

// Nothing is derived from these values in advance, so the next query or build uses them directly.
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
  // infoBuffer_ grows to maxPointCount entries on the first call and is reused afterwards. It is
  // written even though the method is const, so calls on one object must not overlap across
  // threads.
  GetTrajectoryPoints(infoBuffer_, count, finalDestinationPos, finalDestinationNormal, lastColliderMet);
}

// infoBuffer_ is not registered, since it is scratch space refilled by each GetTrajectoryInfo.
HR_REFLECT(Trajectory) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(mask);
  HR_FIELD(Step);
  HR_FIELD(Angle);
  HR_FIELD(InitialSpeed);
  HR_METHOD(Setup, "angle", "initSpeed", "step");
}
