// The loading screen shown while scenes load: a screen-wide fade image, a loading panel that fades in
// and out, and a progress bar whose shown value follows the load through a critically damped spring.
// The scene loader drives it; its fades run on scaled game time. Disabling it stops its routines.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"
#include "toolkit/menus/Fader.h"
#include "toolkit/menus/UiTypes.h"

namespace CorvaneTools::Menus {

class SceneLoadingScreen : public hr::Behaviour {
 public:
  enum class LoadingState : int32_t { None = 0, In = 1, Out = 2, Loading = 3 };

  hr::Ref<ImageFader> transitionFader;
  float inDuration = 1;
  float outDuration = 1;
  hr::Ref<CanvasFader> loadingScreenFader;
  hr::Ref<Image> progressBar;  // may be none
  float waitingTimeAfterComplete = 0.6f;
  float progressBarSmoothing = 0.7f;
  // How long ShowLoading fades the panel in. 0 shows it at once: a screen that takes over from a
  // splash has nothing under it but the bare clear colour, which a fade would let show through.
  float showLoadingDuration = 0.5f;
  hr::Coroutine transitionCoroutine;
  hr::Coroutine loadingScreenCoroutine;
  float _progressVelocity = 0;
  float _smoothProgress = 0;
  LoadingState State = LoadingState::None;

  // The alpha of the screen's own canvas group: 1 shown, 0 hidden.
  void Show();
  void Hide();
  hr::Routine FadeInScreen(std::function<void()> atEnd = {});
  hr::Routine FadeOutScreen();
  hr::Routine ShowLoading();
  hr::Routine HideLoading();
  // With smooth, the bar moves from the last smoothed value toward progress over this frame's scaled
  // delta; without, it shows progress at once and the smoothed value is left as it was.
  void UpdateProgress(float progress, bool smooth);

  void Awake() override;
  void OnDisable() override { StopAllCoroutines(); }

 private:
  void SetOwnAlpha(float alpha);
  hr::Routine RunFade(hr::Coroutine& slot, hr::Routine fade);
};

// Shows the splash object for a fixed time at application start.
class SplashScreen : public hr::Behaviour {
 public:
  hr::Ref<hr::GameObject> splash;
  float splashDuration = 1.5f;

  // The splash screen of the loaded scenes, active objects only: an inactive one cannot show itself.
  static SplashScreen* Find();

  void EnableSplashScreen(bool value);
  // Starts the routine below on this component. When it cannot start (the object is inactive), warns
  // and runs atEnd at once.
  hr::Coroutine ShowSplashScreenAndDo(std::function<void()> atEnd);
  // Shows the splash, waits splashDuration seconds of scaled time, hides it, then runs atEnd.
  hr::Routine ShowSplashScreenAndDoCoroutine(std::function<void()> atEnd);
};

}  // namespace CorvaneTools::Menus
