// A hoop a level design places in a ball's way: every ball that flies through it has its points
// multiplied, and the hoop spins and plays its effect.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace hr {
class ParticleSystem;
}

class MultiplicatorHoop : public hr::Behaviour {
 public:
  static constexpr float kSpinDuration = 0.5f;

  int32_t multiplicator = 2;
  hr::Ref<hr::Transform> hoop;
  hr::Ref<hr::ParticleSystem> fx;
  hr::Vector3 originalEuler{0.0f};

  void Awake() override;
  void OnTriggerEnter(hr::Collider& other) override;

 private:
  hr::Tween spin_;
};
