// The preview implementation's placeholder full-screen ad ("Debug/DebugInterstitial"): a cover with
// a text and a hide button that fills for its hide timer before it can be pressed.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace hr {
class Button;
class Image;
class Text;
class Canvas;
}  // namespace hr

namespace Corvane::Internal::DebugAds {

class HideButton : public hr::Behaviour {
 public:
  float HideTimer = 3;
  float elapsed = 0;
  hr::Ref<hr::Image> HideImage;  // filled with elapsed / HideTimer
  hr::Ref<hr::Button> button;
  hr::Event<> OnHideButtonClicked;

  void Awake() override;
  void Update() override;
  // Bound to the button's click.
  void Click();
  ~HideButton() override;

 private:
  void Refresh();
};

class DebugInterstitial : public hr::Behaviour {
 public:
  enum class InterstitialDebugType : int32_t { Interstitial = 0, RewardedVideo = 1 };
  // Over every screen (they start at 100) and over the ad controller's loading background (9000),
  // as a real ad's own view would be.
  static constexpr int kSortingOrder = 9010;

  hr::Ref<HideButton> hideButton;
  hr::Ref<hr::Text> text;
  hr::Ref<hr::Canvas> canvas;
  std::function<void(bool)> OnInterstitialClosed;

  void Initialize(float timer, InterstitialDebugType type);
  // Closes the placeholder with false.
  void MarkInterstitialAsFail() { Close(false); }
  void CloseWithTrue() { Close(true); }
  void Close(bool result);
  ~DebugInterstitial() override;

 private:
  bool closed_ = false;
};

}  // namespace Corvane::Internal::DebugAds
