/*
 * Ties UI buttons to the rewarded video of the ad controller. A button takes the current
 * availability when enabled and then follows the controller's events until disabled; a click
 * requests the video and passes the result to its after-click event. The switch-sprite variant
 * shows availability by sprite, interactability and a stepped rotation, and can run a draining
 * progress image. The yes/no part is independent of the controller and reveals its "no" button
 * after a delay.
 */
#include "services/ads/RewardedButtons.h"

#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "services/ads/Advertisement.h"

namespace CorvaneTools::VelmoManager {

namespace {
Advertisement* Controller() { return Advertisement::Instance(); }
}  // namespace

uint64_t ClickAfterRewardedEvent::AddListener(std::function<void(bool)> fn) {
  // Each listener gets a fresh token, so removing an old token cannot hit a listener added later.
  listeners_.emplace_back(++next_, std::move(fn));
  return next_;
}
void ClickAfterRewardedEvent::RemoveListener(uint64_t token) {
  std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}
void ClickAfterRewardedEvent::Invoke(bool value) const {
  // Both lists are copied first, so a handler may add or remove listeners while the event runs.
  // Such a change takes effect at the next Invoke; a listener removed midway is still called this
  // time.
  const auto callsNow = calls.calls;
  const auto listeners = listeners_;
  for (const hr::PersistentCall& c : callsNow) {
    hr::Object* target = c.target.Get();
    if (!target) continue;
    hr::SafeCall("rewarded event", [&] {
      // A stored argument wins over the live result: with none stored, Invoke(true) passes true,
      // while a stored false passes false whatever the result.
      hr::reflect::Invoke(*target, c.method, {c.argument.Get().is_null() ? hr::Json(value) : c.argument.Get()});
    });
  }
  for (const auto& l : listeners) hr::SafeCall("rewarded event listener", [&] { l.second(value); });
}

RewardedButton::~RewardedButton() = default;

void RewardedButton::OnEnable() {
  Advertisement* ads = Controller();
  // The controller's events fire only on a change, so the present state has to be applied by hand;
  // otherwise a button enabled while a video is ready would not learn of it.
  if (ads && ads->IsRewardedVideoAvailable())
    OnRewardedVideoAvailable();
  else
    OnRewardedVideoNotAvailable();
  if (!ads) return;
  ads->ProposeRewardedVideo(rewardedPlacement);
  ads->OnRewardedVideoAvailable.Add(this, &RewardedButton::OnRewardedVideoAvailable);
  ads->OnRewardedVideoNotAvailable.Add(this, &RewardedButton::OnRewardedVideoNotAvailable);
  subscribed_ = true;
}

void RewardedButton::OnDisable() {
  // The flag stays false when there was no controller at enable time, so nothing is removed that
  // was not added.
  if (!subscribed_) return;
  subscribed_ = false;
  // The controller may be destroyed before the button, so its existence is checked before it is
  // used.
  if (Advertisement* ads = Advertisement::HasInstance() ? Controller() : nullptr) {
    ads->OnRewardedVideoAvailable.Remove(this, &RewardedButton::OnRewardedVideoAvailable);
    ads->OnRewardedVideoNotAvailable.Remove(this, &RewardedButton::OnRewardedVideoNotAvailable);
  }
}

void RewardedButton::OnClick() {
  OnClickBeforeRewarded.Invoke();
  Advertisement* ads = Controller();
  // The before-click event has already run here; without a controller or a video the click ends
  // and the after-click event is not raised.
  if (!ads || !ads->IsRewardedVideoAvailable()) return;
  // The button may be destroyed while the video runs; the result is then dropped.
  hr::Ref<RewardedButton> self(this);
  ads->ShowRewardedVideo(rewardedPlacement, [self](bool result) {
    if (RewardedButton* b = self.Get()) b->OnClickAfterRewarded.Invoke(result);
  });
}

RewardedButtonSwitchSprite::~RewardedButtonSwitchSprite() = default;

void RewardedButtonSwitchSprite::OnEnable() {
  RewardedButton::OnEnable();
  // Hidden first, because StartProgression switches the image on again; the other order would
  // leave an automatic progression invisible.
  if (imageProgression) imageProgression->GetGameObject().SetActive(false);
  if (autoProgression) StartProgression(autoProgressionDuration);
}

void RewardedButtonSwitchSprite::OnDisable() {
  RewardedButton::OnDisable();
  showProgression = false;
  progression_.Kill();
}

void RewardedButtonSwitchSprite::ShowProgression() {
  showProgression = true;
  if (imageProgression) imageProgression->GetGameObject().SetActive(true);
}

void RewardedButtonSwitchSprite::StartProgression(float duration) {
  ShowProgression();
  hr::Image* fill = imageProgression.Get();
  if (!fill) return;
  fill->SetFillAmount(1);
  // Stops an earlier run, so two tweens do not write the same fill. The image then drains evenly
  // from 1 to 0 over duration.
  progression_.Kill();
  progression_ = hr::Tweens::FillAmount(*fill, 0.0f, duration).SetEase(hr::Ease::Linear);
}

float RewardedButtonSwitchSprite::SteppedAngle(float angle, int32_t steps) {
  // Zero or fewer steps means a smooth turn and also avoids dividing by zero. Otherwise the angle
  // is floored to a multiple of the step: with 8 steps of 45 degrees, 100 becomes 90 and -100
  // becomes -135.
  if (steps <= 0) return angle;
  const float step = 360.0f / static_cast<float>(steps);
  return step * std::floor(angle / step);
}

void RewardedButtonSwitchSprite::OnRewardedVideoAvailable() {
  if (image)
    image->SetSprite(spriteVideoAvailable.empty() ? nullptr
                                                  : std::make_shared<hr::Sprite>(hr::Sprite{spriteVideoAvailable}));
  if (button) button->SetInteractable(true);
  // Stopped before the angle is reset, or the tween's next step would tilt the image again.
  rotation_.Kill();
  if (image) image->GetGameObject().GetTransform().SetLocalEulerAngles({0, 0, 0});
}

void RewardedButtonSwitchSprite::OnRewardedVideoNotAvailable() {
  if (image)
    image->SetSprite(
        spriteVideoNotAvailable.empty() ? nullptr : std::make_shared<hr::Sprite>(hr::Sprite{spriteVideoNotAvailable}));
  if (button) button->SetInteractable(false);
  // A rotation already running is left alone, so a repeated notice does not make it jump back to
  // angle 0.
  if (!rotateVideoNotAvailable || !image || rotation_.IsActive()) return;
  angle_ = 0;
  const float to = rotationDirection == RotationDirections::Right ? 360.0f : -360.0f;
  // The image is held as a Ref and tested on each step, as it may go away while the tween runs.
  // The step count is fixed here, so a new rotateStep applies from the next rotation.
  hr::Ref<hr::Image> target = image;
  const int32_t steps = rotateStep;
  rotation_ =
      hr::Tweens::To([this] { return angle_; },
                     [this, target, steps](const float& v) {
                       angle_ = v;
                       // Screen angles: a turn to the right is clockwise, a negative z turn.
                       if (target)
                         target->GetGameObject().GetTransform().SetLocalEulerAngles({0, 0, -SteppedAngle(v, steps)});
                     },
                     to, rotateSpeed)
          .SetEase(hr::Ease::Linear)
          .SetLoops(-1, hr::LoopType::Incremental)
          .SetTarget(*image);
}

ButtonYesNoRewarded::~ButtonYesNoRewarded() = default;

void ButtonYesNoRewarded::OnEnable() {
  hr::CanvasGroup* group = noButtonCanvasGroup.Get();
  if (!group) return;
  // A fade left from an earlier showing would keep raising the alpha that is set to 0 next.
  fade_.Kill();
  group->SetAlpha(0);
  // Alpha alone would leave an invisible button that still takes clicks, so interaction and
  // raycasts are switched off too.
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);
  StartCoroutine(RevealNo());
}

void ButtonYesNoRewarded::OnDisable() { fade_.Kill(); }

hr::Routine ButtonYesNoRewarded::RevealNo() {
  co_await hr::WaitForSeconds{noButtonDelay};
  // Looked up again, since the group may have been destroyed during the wait.
  hr::CanvasGroup* group = noButtonCanvasGroup.Get();
  if (!group) co_return;
  fade_ = hr::Tweens::Fade(*group, 1.0f, kFadeDuration);
  // The button can be pressed as soon as the fade starts, not only once it is fully visible.
  group->SetInteractable(true);
  group->SetBlocksRaycasts(true);
}

}  // namespace CorvaneTools::VelmoManager

HR_REFLECT(CorvaneTools::VelmoManager::ClickAfterRewardedEvent) { HR_FIELD(calls); }
HR_REFLECT(CorvaneTools::VelmoManager::RewardedButton) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(rewardedPlacement);
  HR_FIELD(OnClickBeforeRewarded);
  HR_FIELD(OnClickAfterRewarded);
  HR_METHOD(OnClick);
}
HR_REFLECT(CorvaneTools::VelmoManager::RewardedButtonSwitchSprite) {
  HR_BASE(CorvaneTools::VelmoManager::RewardedButton);
  HR_FIELD(button);
  HR_FIELD(image);
  HR_FIELD(spriteVideoAvailable);
  HR_FIELD(spriteVideoNotAvailable);
  HR_FIELD(rotateVideoNotAvailable);
  HR_FIELD(rotateSpeed);
  HR_FIELD(rotateStep);
  HR_FIELD(rotationDirection);
  HR_FIELD(imageProgression);
  HR_FIELD(autoProgression);
  HR_FIELD(autoProgressionDuration);
  HR_METHOD(StartProgression, "duration");
  HR_METHOD(ShowProgression);
}
HR_REFLECT(CorvaneTools::VelmoManager::ButtonYesNoRewarded) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(noButtonCanvasGroup);
  HR_FIELD(noButtonDelay);
  HR_FIELD(OnNo);
  HR_FIELD(OnYesBeforeRewarded);
  HR_FIELD(OnYesAfterRewarded);
  HR_METHOD(OnClickNo);
  HR_METHOD(OnClickYesBeforeRewarded);
  HR_METHOD(OnClickYesAfterRewarded, "value");
}

namespace {
// Pairs each direction with its name for the reflected rotationDirection field; a new direction
// needs an entry here as well.
[[maybe_unused]] const bool kEnum =
    hr::reflect::RegisterEnum<CorvaneTools::VelmoManager::RewardedButtonSwitchSprite::RotationDirections>(
        "RotationDirections",
        {{"Right", CorvaneTools::VelmoManager::RewardedButtonSwitchSprite::RotationDirections::Right},
         {"Left", CorvaneTools::VelmoManager::RewardedButtonSwitchSprite::RotationDirections::Left}});
}
