/*
 * Turns an object each frame by the current speed about a chosen axis. In free spin the speed
 * eases towards DesiredSpeed; otherwise it is held while Update compares the local angles with
 * endEuler. StopRotationTo and StopRotationToDefault leave free spin by clearing freeSpin, and
 * OnEnable sets it again.
 */
#include "game/level/Spinner.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

void Spinner::OnEnable() {
  freeSpin = true;
  speed_ = DesiredSpeed;
}

void Spinner::StopRotationTo(hr::Vector3 euler) {
  freeSpin = false;
  endEuler = euler;
}

void Spinner::StopRotationToDefault() { freeSpin = false; }

void Spinner::Update() {
  if (!Enable) return;
  hr::Transform& t = GetTransform();
  if (freeSpin) {
    // A step per frame, not per second: from 0 towards 8 at 0.125 gives 1, then 1.875.
    speed_ += (DesiredSpeed - speed_) * smoothValue;
  } else {
    // Angles wrap: 359 and 1 are 2 degrees apart.
    const hr::Vector3 e = t.LocalEulerAngles();
    bool there = true;
    for (int i = 0; i < 3; ++i)
      if (std::abs(hr::Mathf::DeltaAngle(e[i], endEuler[i])) > eulerDeltaTreshold) there = false;
    if (there) {
      speed_ = 0;
      freeSpin = true;
    }
  }
  const float dt = unscaledTime ? hr::Time::UnscaledDeltaTime() : hr::Time::DeltaTime();
  // A zero axis has no direction, and normalizing it would divide by zero.
  if (glm::length(spinAxis) > 1e-8f && speed_ != 0.0f)
    t.Rotate(glm::normalize(spinAxis), speed_ * dt, worldSpace ? hr::Space::World : hr::Space::Self);
  if (speed_ < speedTreshold && stopRotationTo && freeSpin) freeSpin = false;
}

HR_REFLECT(Spinner) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(Enable);
  HR_FIELD(unscaledTime);
  HR_FIELD(freeSpin);
  HR_FIELD(DesiredSpeed);
  HR_FIELD(worldSpace);
  HR_FIELD(spinAxis);
  HR_FIELD(smoothValue);
  HR_FIELD(stopRotationTo);
  HR_FIELD(speedTreshold);
  HR_FIELD(endEuler);
  HR_FIELD(eulerDeltaTreshold);
  HR_METHOD(StopRotationTo, "euler");
  HR_METHOD(StopRotationToDefault);
}
