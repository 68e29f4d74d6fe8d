#include "engine/core/CustomLooper.h"

#include "engine/math/Math.h"

namespace hr {

void CustomLooper::OnEnable() {
  if (autoStartLoop) BeginLoop();
}

void CustomLooper::OnDisable() { EndLoop(); }

void CustomLooper::BeginLoop() {
  EndLoop();
  loop_ = StartCoroutine(Loop());
}

void CustomLooper::EndLoop() {
  if (loop_) StopCoroutine(loop_);
  loop_ = {};
}

Routine CustomLooper::Loop() {
  for (;;) {
    // A zero frequency gives an infinite step: one call, then the loop waits forever.
    const float dt = updateFrequency != 0 ? 1.0f / updateFrequency : Mathf::Infinity;
    ExecuteUpdate(dt);
    co_await WaitForSeconds{dt};
  }
}

}  // namespace hr
