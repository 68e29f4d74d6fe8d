/*
 * Fills the label, then times its exit: Play shows the object and, after lifetime, reverses the
 * scale tween and schedules the return to the pool.
 */
#include "game/level/ShotPointsDisplay.h"

#include <fmt/format.h>

#include "engine/core/Delayer.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "game/screens/ScaleTween.h"
#include "toolkit/core/Spawnery.h"

void ShotPointsDisplay::Play(int value) {
  GetGameObject().SetActive(true);
  if (text) text->SetText(fmt::format("x{}", value));
  hr::Delayer::DelayRealTime(*this, lifetime, [this] {
    if (scaler) scaler->PlayReverse();
    // The delay of kShrinkTime leaves the reversed tween time to be seen.
    CorvaneTools::Spawnery::Spawnery::Destroy(&GetGameObject(), kShrinkTime);
  });
}

HR_REFLECT(ShotPointsDisplay) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(lifetime);
  HR_FIELD(text);
  HR_FIELD(scaler);
  HR_METHOD(Play, "value");
}
