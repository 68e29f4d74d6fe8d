// Buttons that offer a rewarded video: the base reports the offer, asks the ad controller for the
// video and hands the result to its editor-wired events; the sprite variant swaps its sprite and
// ticks an unavailability indicator round while no video can be shown, with an optional countdown
// fill; the yes/no pair shows its No button only after a delay.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Tween.h"

namespace hr {
class Button;
class Image;
class CanvasGroup;
}  // namespace hr

namespace CorvaneTools::VelmoManager {

// An editor-wired event with one bool argument: a stored call without an argument of its own gets
// the value as its argument.
class ClickAfterRewardedEvent {
 public:
  hr::EventList calls;
  uint64_t AddListener(std::function<void(bool)> fn);
  void RemoveListener(uint64_t token);
  void Invoke(bool value) const;
  bool operator==(const ClickAfterRewardedEvent& o) const { return calls == o.calls; }

 private:
  std::vector<std::pair<uint64_t, std::function<void(bool)>>> listeners_;
  uint64_t next_ = 0;
};

class RewardedButton : public hr::Behaviour {
 public:
  std::string rewardedPlacement = "Undefined";
  hr::EventList OnClickBeforeRewarded;
  ClickAfterRewardedEvent OnClickAfterRewarded;

  void OnEnable() override;
  void OnDisable() override;
  virtual void OnClick();
  virtual void OnRewardedVideoAvailable() = 0;
  virtual void OnRewardedVideoNotAvailable() = 0;
  ~RewardedButton() override;

 private:
  bool subscribed_ = false;
};

class RewardedButtonSwitchSprite : public RewardedButton {
 public:
  enum class RotationDirections : int32_t { Right = 0, Left = 1 };

  hr::Ref<hr::Button> button;
  hr::Ref<hr::Image> image;
  std::string spriteVideoAvailable;  // sprite names
  std::string spriteVideoNotAvailable;
  bool rotateVideoNotAvailable = false;
  float rotateSpeed = 1;  // seconds per turn
  int32_t rotateStep = 8;
  RotationDirections rotationDirection = RotationDirections::Right;
  hr::Ref<hr::Image> imageProgression;
  bool autoProgression = false;
  float autoProgressionDuration = 3;
  bool showProgression = false;

  void OnEnable() override;
  void OnDisable() override;
  void StartProgression(float duration);
  void ShowProgression();
  void OnRewardedVideoAvailable() override;
  void OnRewardedVideoNotAvailable() override;
  // The indicator's angle for a tween angle: whole steps only.
  static float SteppedAngle(float angle, int32_t steps);
  ~RewardedButtonSwitchSprite() override;

 private:
  hr::Tween rotation_;
  hr::Tween progression_;
  float angle_ = 0;
};

class ButtonYesNoRewarded : public hr::Behaviour {
 public:
  static constexpr float kFadeDuration = 0.25f;

  hr::Ref<hr::CanvasGroup> noButtonCanvasGroup;
  float noButtonDelay = 0;
  hr::EventList OnNo;
  hr::EventList OnYesBeforeRewarded;
  ClickAfterRewardedEvent OnYesAfterRewarded;

  void OnEnable() override;
  void OnDisable() override;
  void OnClickNo() { OnNo.Invoke(); }
  void OnClickYesBeforeRewarded() { OnYesBeforeRewarded.Invoke(); }
  void OnClickYesAfterRewarded(bool value) { OnYesAfterRewarded.Invoke(value); }
  ~ButtonYesNoRewarded() override;

 private:
  hr::Routine RevealNo();
  hr::Tween fade_;
};

}  // namespace CorvaneTools::VelmoManager
