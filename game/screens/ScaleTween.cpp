/*
 * Drives an object's uniform scale through one tween handle. PlayTween and PlayReverse both go
 * through Start, which kills the previous tween before making a new one, so two never fight over
 * the scale. The stop and jump methods end the tween first and then write the scale themselves.
 */
#include "game/screens/ScaleTween.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace Brightkit {

void ScaleTween::OnEnable() {
  if (forceFromScaleOnEnable) GetTransform().SetLocalScale(hr::Vector3(from));
  if (autoStart) PlayTween();
}

void ScaleTween::Start(float a, float b, bool unscaled) {
  tween.Kill();
  // The callback tests this reference at each step, so a step that comes after the transform is
  // gone does nothing.
  hr::Ref<hr::Transform> target(&GetTransform());
  tween = hr::Tweens::Value(a, b, duration, [target](const float& s) {
    if (target) target->SetLocalScale(hr::Vector3(s));
  });
  tween.SetEase(easing)
      .SetLoops(loop, hr::LoopType::Yoyo)
      .SetDelay(delay)
      .SetUpdate(unscaled)
      .SetTarget(GetTransform());
}

void ScaleTween::PlayTween() {
  if (tween.IsPlaying()) return;
  Start(from, to, realTime);
}

void ScaleTween::PlayReverse() { Start(to, from, false); }

void ScaleTween::StopTween(bool kill, bool reset) {
  tween.Pause();
  if (kill) tween.Kill();
  if (reset) GetTransform().SetLocalScale(hr::Vector3(from));
}

void ScaleTween::SetToEnd() {
  // The tween has to be dead before the end scale is written, or its next step would overwrite it.
  // The reset to `from` is replaced by the next line.
  StopTween(true, true);
  GetTransform().SetLocalScale(hr::Vector3(to));
}

void ScaleTween::SetToStart() {
  StopTween(true, true);
  GetTransform().SetLocalScale(hr::Vector3(from));
}

}  // namespace Brightkit

namespace {
// Content names eases by name ("OutBack"); the table comes from the tween module's own names.
bool RegisterEaseNames() {
  hr::reflect::EnumInfo info;
  info.name = "Ease";
  // Both ends are included, and the loop relies on the ease values being consecutive between them.
  for (int e = static_cast<int>(hr::Ease::Unset); e <= static_cast<int>(hr::Ease::InOutBounce); ++e)
    info.values.emplace_back(hr::Easing::Name(static_cast<hr::Ease>(e)), e);
  // An enum that is already registered is left as it is.
  if (!hr::reflect::Registry::Instance().FindEnum(typeid(hr::Ease)))
    hr::reflect::Registry::Instance().AddEnum(typeid(hr::Ease), std::move(info));
  return true;
}
[[maybe_unused]] const bool kEaseNames = RegisterEaseNames();
}  // namespace

HR_REFLECT(Brightkit::ScaleTween) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(from);
  HR_FIELD(to);
  HR_FIELD(duration);
  HR_FIELD(loop);
  HR_FIELD(easing);
  HR_FIELD(forceFromScaleOnEnable);
  HR_FIELD(autoStart);
  HR_FIELD(delay);
  HR_FIELD(realTime);
  HR_METHOD(PlayTween);
  HR_METHOD(PlayReverse);
  HR_METHOD(StopTween, "kill", "reset");
  HR_METHOD(SetToEnd);
  HR_METHOD(SetToStart);
}
