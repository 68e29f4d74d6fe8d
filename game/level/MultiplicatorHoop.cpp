/*
 * Scales a ball's scorePoints in place as it enters the trigger, so hoops crossed one after
 * another compound: two hoops of 2 turn 3 points into 12.
 */
#include "game/level/MultiplicatorHoop.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/level/Ball.h"

void MultiplicatorHoop::Awake() {
  if (hr::Transform* h = hoop.Get()) originalEuler = h->LocalEulerAngles();
}

void MultiplicatorHoop::OnTriggerEnter(hr::Collider& other) {
  Ball* ball = other.GetGameObject().GetComponent<Ball>();
  if (!ball) return;
  // Multiplied in 64 bits and then clamped, so 2,000,000,000 points times 2 end at 2,147,483,647
  // instead of overflowing.
  const int64_t points = int64_t{ball->scorePoints} * multiplicator;
  ball->scorePoints = static_cast<int>(
      std::clamp<int64_t>(points, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  if (hr::ParticleSystem* p = fx.Get()) p->Play();
  if (hr::Transform* h = hoop.Get()) {
    // A ball may arrive mid-spin. The running tween is stopped first, and the new one aims from
    // the angles stored in Awake, so an interrupted spin cannot shift the resting pose.
    spin_.Kill();
    spin_ = hr::Tweens::LocalRotate(*h, originalEuler + hr::Vector3(0, 360, 0), kSpinDuration,
                                    hr::RotateMode::FastBeyond360)
                .SetEase(hr::Ease::OutElastic);
  }
}

HR_REFLECT(MultiplicatorHoop) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(multiplicator);
  HR_FIELD(hoop);
  HR_FIELD(fx);
}
