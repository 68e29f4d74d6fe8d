// Motion helpers: a smoothed follower and a constant-speed mover, placed on scene objects.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace CorvaneTools::Core::Helpers {

// Moves towards the target's position plus an offset on a critically damped spring.
class FollowTarget : public hr::Behaviour {
 public:
  enum class UpdateMode : int32_t { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

  UpdateMode mode = UpdateMode::Update;
  bool useRotation = false;  // copy the target's rotation too
  hr::Ref<hr::Transform> Target;
  bool useLocalOffset = false;  // the offset is along the target's own axes
  hr::Vector3 offset{0.0f};
  float smoothTime = 0;  // seconds; 0 lands on the goal at once
  hr::Vector3 velocity{0.0f};

  // One step with the current delta time; nothing without a target.
  void Follow();

  void Update() override {
    if (mode == UpdateMode::Update) Follow();
  }
  void FixedUpdate() override {
    if (mode == UpdateMode::FixedUpdate) Follow();
  }
  void LateUpdate() override {
    if (mode == UpdateMode::LateUpdate) Follow();
  }
};

// Moves along `direction` at `speed` units per second of game time.
class Translation : public hr::Behaviour {
 public:
  float speed = 0;
  hr::Vector3 direction{0.0f};

  void Update() override;
};

}  // namespace CorvaneTools::Core::Helpers
