/*
 * Fades a transition image and a loading screen in and out, fills a progress bar, and shows a
 * splash for a set time before going on. Each fade routine stops the fade in its slot, sets State
 * and then waits for the fader, so State names the phase begun last, not one that has finished.
 * Transition fades share one slot and loading fades another, which lets the two kinds overlap.
 */
#include "toolkit/menus/SceneLoadingScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Menus {

void SceneLoadingScreen::Awake() {
  if (ImageFader* f = transitionFader.Get()) f->Initialise();
  if (CanvasFader* f = loadingScreenFader.Get()) f->Initialise();
}

// Changes alpha alone and leaves the object active, as coroutines can be started on active objects
// only. Without a CanvasGroup nothing happens.
void SceneLoadingScreen::SetOwnAlpha(float alpha) {
  if (CanvasGroup* group = GetComponent<CanvasGroup>()) ui::SetAlpha(*group, alpha);
}

void SceneLoadingScreen::Show() { SetOwnAlpha(1); }
void SceneLoadingScreen::Hide() { SetOwnAlpha(0); }

// Runs the fader's routine on this screen, remembered in slot, and waits for it.
hr::Routine SceneLoadingScreen::RunFade(hr::Coroutine& slot, hr::Routine fade) {
  // Stored before the wait so that a later fade can stop this one midway. The reference is used
  // across the wait, so slot must outlive the routine, as the screen's own members do.
  slot = StartCoroutine(std::move(fade));
  co_await slot;
}

hr::Routine SceneLoadingScreen::FadeInScreen(std::function<void()> atEnd) {
  hr::Ref<SceneLoadingScreen> self(this);
  StopCoroutine(transitionCoroutine);
  State = LoadingState::In;
  if (ImageFader* f = transitionFader.Get()) co_await RunFade(transitionCoroutine, f->A_FadeIn(inDuration));
  // The screen can be destroyed during the fade, and atEnd is then dropped. Without a fader there
  // is no wait and atEnd runs straight away.
  if (!self) co_return;
  if (atEnd) atEnd();
}

hr::Routine SceneLoadingScreen::FadeOutScreen() {
  StopCoroutine(transitionCoroutine);
  State = LoadingState::Out;
  if (ImageFader* f = transitionFader.Get()) co_await RunFade(transitionCoroutine, f->A_FadeOut(outDuration));
}

hr::Routine SceneLoadingScreen::ShowLoading() {
  StopCoroutine(loadingScreenCoroutine);
  State = LoadingState::Loading;
  if (CanvasFader* f = loadingScreenFader.Get())
    co_await RunFade(loadingScreenCoroutine, f->A_FadeIn(showLoadingDuration));
}

hr::Routine SceneLoadingScreen::HideLoading() {
  StopCoroutine(loadingScreenCoroutine);
  // Set before the fade-out starts, so None does not mean that the loading screen is already out
  // of sight.
  State = LoadingState::None;
  if (CanvasFader* f = loadingScreenFader.Get()) co_await RunFade(loadingScreenCoroutine, f->A_FadeOut(0.5f));
}

void SceneLoadingScreen::UpdateProgress(float progress, bool smooth) {
  Image* bar = progressBar.Get();
  if (!bar) return;
  float shown = progress;
  if (smooth) {
    // Moves one frame's step towards progress, carrying the speed over in _progressVelocity, so
    // the caller has to repeat it each frame. A direct call leaves _smoothProgress alone: smoothed
    // to 0.3, then set directly to 0.8, the next smooth call resumes from 0.3.
    shown = hr::Mathf::SmoothDamp(_smoothProgress, progress, _progressVelocity, progressBarSmoothing,
                                  hr::Time::DeltaTime());
    _smoothProgress = shown;
  }
  ui::SetFillAmount(*bar, shown);
}

void SplashScreen::EnableSplashScreen(bool value) {
  if (hr::GameObject* go = splash.Get()) go->SetActive(value);
}

// When the routine cannot start, atEnd has already run by the time the empty handle is returned.
hr::Coroutine SplashScreen::ShowSplashScreenAndDo(std::function<void()> atEnd) {
  // The routine owns atEnd; keep a copy for when it cannot start, or the game would never go on.
  std::function<void()> fallback = atEnd;
  hr::Coroutine started = StartCoroutine(ShowSplashScreenAndDoCoroutine(std::move(atEnd)));
  if (!started) {
    hr::Log::Warningf("SplashScreen '{}': the splash cannot be shown (its object is inactive); going on at once",
                      DebugPath());
    if (fallback) fallback();
  }
  return started;
}

SplashScreen* SplashScreen::Find() { return hr::FindObjectOfType<SplashScreen>(false); }

// Taking atEnd by value keeps it in the routine's frame throughout the wait. The splash is
// switched off before it runs.
hr::Routine SplashScreen::ShowSplashScreenAndDoCoroutine(std::function<void()> atEnd) {
  EnableSplashScreen(true);
  co_await hr::WaitForSeconds{splashDuration};
  EnableSplashScreen(false);
  if (atEnd) atEnd();
}

}  // namespace CorvaneTools::Menus

HR_REFLECT(CorvaneTools::Menus::SceneLoadingScreen) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(transitionFader);
  HR_FIELD(inDuration);
  HR_FIELD(outDuration);
  HR_FIELD(loadingScreenFader);
  HR_FIELD(progressBar);
  HR_FIELD(waitingTimeAfterComplete);
  HR_FIELD(progressBarSmoothing);
  HR_FIELD(showLoadingDuration);
}

HR_REFLECT(CorvaneTools::Menus::SplashScreen) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(splash);
  HR_FIELD(splashDuration);
}
