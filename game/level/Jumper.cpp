/*
 * Plays a tweened hop on one transform and separately schedules the caller's end action, so
 * neither the hop's length nor a later jump changes when that action is due.
 */
#include "game/level/Jumper.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

void Jumper::Awake() {
  if (jumper) originalPos = jumper->LocalPosition();
}

void Jumper::Jump(float delay, std::function<void()> atEnd) {
  jumpTween.Kill();
  if (!jumper) {
    hr::Log::Errorf("{}: Jumper.jumper is not set; no jump", DebugPath());
  } else {
    const float duration = std::isfinite(jumpDuration) && jumpDuration > 0 ? jumpDuration : 0.0f;
    // The target is the resting position taken in Awake, not the current one, so a jump cut off in
    // mid-air does not raise the landing point of the next.
    jumpTween = hr::Tweens::LocalJump(*jumper, originalPos, jumpHeight, 1, duration);
  }
  if (atEnd) hr::Tweens::DelayedCall(delay, std::move(atEnd), true).SetTarget(*this);
  if (anim) anim->SetTrigger("jump");
}

HR_REFLECT(Jumper) {
  HR_BASE(JumperBase);
  HR_FIELD(jumper);
  HR_FIELD(jumpDuration);
  HR_FIELD(jumpHeight);
  HR_FIELD(anim);
}
