// A drag-free ballistic arc launched from its object: closed-form queries (height at a distance,
// ranges, launch speed for a range, apex) and a polyline of the arc that stops at the first collider
// it meets. The arc lives in the object's local frame: local z is the horizontal distance, local y
// the height. Angles are in degrees; gravity is the y component of the physics gravity. All
// arithmetic is single precision.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace hr {
class Collider;
}

class Trajectory : public hr::Behaviour {
 public:
  // Most points a built arc has.
  static constexpr int maxPointCount = 150;
  // Degrees to radians, in single precision.
  static constexpr float kDeg2Rad = 0.017453292f;

  uint32_t mask = 0;  // layers whose colliders stop the arc
  float Step = 0.2f;  // horizontal spacing of the arc points, local units
  float Angle = 30;   // launch angle above the horizontal, degrees
  float InitialSpeed = 1;

  // The positive gravity magnitude (minus the y of the physics gravity).
  static float g();
  // Height of the arc at horizontal distance x; x itself when initSpeed is 0.
  static float TrajectoryFunction(float x, float angle, float initSpeed);
  // Distance at which the arc is back at launch height.
  static float GetRange(float angle, float initSpeed);
  // The farther distance at which the arc is at height y; -1 when it never reaches y.
  static float GetRangeAt(float y, float angle, float initSpeed);
  // Launch speed whose range is `range`: +infinity for an angle that is a multiple of 360, NaN when
  // no speed reaches it (an angle between 90 and 180 degrees). Callers that move things with the
  // result check it.
  static float GetInitSpeedFromRange(float range, float angle);
  static float GetMaxHeight(float angle, float initSpeed);
  static float GetMaxHeightFromRange(float angle, float range);

  // Builds the arc from t into points (resized to maxPoint when smaller; only the first pointCount
  // entries are meaningful). Stops at the first collider of `mask` met by a segment, else after
  // maxPointCount points. Local points; finalPos is in world space. Allocates nothing once points
  // has room.
  static void BuildTrajectory(const hr::Transform& t, float angle, float initSpeed, float step,
                              std::vector<hr::Vector3>& points, int& pointCount, hr::Vector3& finalPos,
                              hr::Vector3& finalNormal, hr::Ref<hr::Collider>& lastColliderMet, uint32_t mask,
                              int maxPoint);
  // The same into a fresh array of maxPoint points.
  static std::vector<hr::Vector3> BuildTrajectory(const hr::Transform& t, float angle, float initSpeed, float step,
                                                  int& pointCount, hr::Vector3& finalPos, hr::Vector3& finalNormal,
                                                  hr::Ref<hr::Collider>& lastColliderMet, uint32_t mask, int maxPoint);

  void Setup(float angle, float initSpeed, float step);
  float Evaluate(float x) const { return TrajectoryFunction(x, Angle, InitialSpeed); }
  float GetRange() const { return GetRange(Angle, InitialSpeed); }
  float GetRangeAt(float y) const { return GetRangeAt(y, Angle, InitialSpeed); }
  float GetInitSpeedFromRange(float range) const { return GetInitSpeedFromRange(range, Angle); }

  // The arc from this object with its own settings.
  std::vector<hr::Vector3> GetTrajectoryPoints(int& pointCount, hr::Vector3& finalDestinationPos,
                                               hr::Vector3& finalDestinationNormal) const;
  std::vector<hr::Vector3> GetTrajectory(hr::Ref<hr::Collider>& lastColliderMet, int& pointCount,
                                         hr::Vector3& finalDestinationPos, hr::Vector3& finalDestinationNormal) const;
  // Into a buffer the caller keeps, so a caller building every frame allocates nothing.
  void GetTrajectoryPoints(std::vector<hr::Vector3>& points, int& pointCount, hr::Vector3& finalDestinationPos,
                           hr::Vector3& finalDestinationNormal, hr::Ref<hr::Collider>& lastColliderMet) const;
  // Builds and keeps only the end.
  void GetTrajectoryInfo(hr::Ref<hr::Collider>& lastColliderMet, hr::Vector3& finalDestinationPos,
                         hr::Vector3& finalDestinationNormal) const;

 private:
  // The segment from origin along v against the mask: on a hit, length becomes the distance to it.
  // BuildTrajectory casts its segments a run at a time instead, with the same answers.
  static bool MeetCollider(hr::Vector3 origin, hr::Vector3 v, float& length, hr::Vector3& hitNormal,
                           hr::Ref<hr::Collider>& hitCollider, uint32_t mask);
  mutable std::vector<hr::Vector3> infoBuffer_;
};
