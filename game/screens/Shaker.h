// Shakes its object about the local position it had when the shake began: each frame of a shake the
// object stands at that position plus a random point of a ball of radius `amount`; then it goes back.
// An object moved between shakes (a basket slid to its next spot) shakes where it now stands.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace Brightkit {

class Shaker : public hr::Behaviour {
 public:
  float defaultDuration = 0.2f;  // seconds of game time
  float defaultAmount = 1;
  hr::Vector3 originalPos{0.0f};  // where the running (or last) shake returns to

  void Shake() { Shake(defaultDuration, defaultAmount, {}); }
  // A shake already running is stopped first and this one shakes about the same position; otherwise
  // about the object's local position now.
  void Shake(float duration, float amount, std::function<void()> atEnd);
  // Remembers the current local position as the one to shake about (a running shake returns there).
  void UpdateOriginalPosition();
  bool IsShaking() const { return shake_.IsRunning(); }

  void Awake() override { UpdateOriginalPosition(); }
  void OnDisable() override;

 private:
  hr::Routine Run(float duration, float amount, std::function<void()> atEnd);
  hr::Coroutine shake_;
};

}  // namespace Brightkit
