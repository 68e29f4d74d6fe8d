/*
 * Turns a jump request into a timed block: the blocker goes on, a callback passed to the jumper or
 * to a delayed call runs at the end, and that callback clears the jumping flag and switches the
 * blocker off.
 */
#include "game/level/Defender.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/level/Blocker.h"
#include "game/level/Jumper.h"
#include "game/level/RagdollControl.h"

void Defender::Awake() {
  if (blocker) blocker->SetActive(false);
  ragdoll_ = GetGameObject().GetComponentInChildren<RagdollControl>(true);
}

bool Defender::IsDown() const {
  const RagdollControl* r = ragdoll_.Get();
  return r && r->IsRagdollActive();
}

void Defender::LieDown() {
  // isJumping is left as it is: if a jump is running, its pending callback still clears the flag,
  // and switching the blocker off twice does no harm.
  if (blocker) blocker->SetActive(false);
}

void Defender::Jump() {
  if (isJumping || IsDown()) return;
  isJumping = true;
  if (blocker)
    blocker->SetActive(true);
  else
    hr::Log::Errorf("{}: Defender.blocker is not set; nothing blocks", DebugPath());
  // The callback may outlive this object, so it tests a Ref instead of capturing a raw this.
  hr::Ref<Defender> self(this);
  auto atEnd = [self] {
    if (self) self->EndJump();
  };
  if (jumper) {
    jumper->Jump(kBlockingTime, atEnd);
  } else {
    // Without a jumper the defender still blocks for its time, and can jump again after it.
    hr::Log::Errorf("{}: Defender.jumper is not set; blocking without a jump", DebugPath());
    hr::Tweens::DelayedCall(kBlockingTime, atEnd, true).SetTarget(*this);
  }
}

void Defender::EndJump() {
  isJumping = false;
  if (blocker) blocker->SetActive(false);
}

HR_REFLECT(Defender) {
  HR_BASE(DefenderBase);
  HR_FIELD(blocker);
  HR_FIELD(jumper);
  HR_METHOD(Jump);
}
