/*
 * Runs one shake at a time as a coroutine that offsets the object from originalPos and puts it
 * back at the end or when cut short.
 */
#include "game/screens/Shaker.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"

namespace Brightkit {

void Shaker::UpdateOriginalPosition() { originalPos = GetTransform().LocalPosition(); }

void Shaker::Shake(float duration, float amount, std::function<void()> atEnd) {
  if (shake_.IsRunning()) {
    StopCoroutine(shake_);
    GetTransform().SetLocalPosition(originalPos);
  } else {
    UpdateOriginalPosition();
  }
  shake_ = StartCoroutine(Run(duration, amount, std::move(atEnd)));
}

hr::Routine Shaker::Run(float duration, float amount, std::function<void()> atEnd) {
  hr::Transform& t = GetTransform();
  // Offsets start from originalPos each frame, so they do not add up to a drift. A duration of 0
  // or less skips the loop and goes straight to the end steps.
  for (float elapsed = 0; elapsed < duration; elapsed += hr::Time::DeltaTime()) {
    t.SetLocalPosition(originalPos + hr::Random::insideUnitSphere() * amount);
    co_await hr::NextFrame;
  }
  t.SetLocalPosition(originalPos);
  // Cleared before the callback, so an atEnd that calls Shake again starts a fresh one.
  shake_ = {};
  if (atEnd) atEnd();
}

// atEnd is not called for a shake stopped here.
void Shaker::OnDisable() {
  // A shake cut short by switching the component off still leaves the object where it belongs.
  if (shake_.IsRunning()) {
    StopCoroutine(shake_);
    GetTransform().SetLocalPosition(originalPos);
  }
  shake_ = {};
}

}  // namespace Brightkit

HR_REFLECT(Brightkit::Shaker) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(defaultDuration);
  HR_FIELD(defaultAmount);
  // Shake is overloaded; the cast picks the version without parameters.
  t.Method("Shake", static_cast<void (Brightkit::Shaker::*)()>(&Brightkit::Shaker::Shake));
  HR_METHOD(UpdateOriginalPosition);
}
