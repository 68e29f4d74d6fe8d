// Spins its object about an axis, easing towards a desired speed; can be told to come to rest at a
// given orientation.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

class Spinner : public hr::Behaviour {
 public:
  bool Enable = true;
  bool unscaledTime = false;
  bool freeSpin = false;
  float DesiredSpeed = 1;  // degrees per second
  bool worldSpace = false;
  hr::Vector3 spinAxis = hr::Vec3::up;
  float smoothValue = 0.125f;  // fraction of the gap to DesiredSpeed closed each frame
  bool stopRotationTo = false;
  float speedTreshold = 1;
  hr::Vector3 endEuler{0.0f};
  float eulerDeltaTreshold = 1;  // degrees

  float Speed() const { return speed_; }
  // Leaves free spin, to stop at euler (local Euler angles).
  void StopRotationTo(hr::Vector3 euler);
  void StopRotationToDefault();

  void OnEnable() override;
  void Update() override;

 private:
  float speed_ = 0;
};
