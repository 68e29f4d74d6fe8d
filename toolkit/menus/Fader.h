// Opacity animators. Fader<T> drives the alpha of a colour that a variant reads from and writes to
// its target T: ImageFader (a UI image's colour), CanvasFader (a canvas group's alpha), RendererFader
// (the "_Color" of a renderer's shared material, so every renderer sharing it fades). Fades run on
// scaled game time. The curve shapes both the progress of a fade and, inside SetOpacity, the alpha
// shown for an opacity level.
#pragma once

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "toolkit/menus/UiTypes.h"

namespace CorvaneTools::Menus {

template <class T>
class Fader : public hr::Behaviour {
 public:
  bool AutoInit = true;
  hr::Ref<T> _renderer;
  bool startOpaque = false;
  hr::Color currentColor;
  float CurrentState = 0;  // opacity level, 0 clear to 1 opaque
  hr::AnimationCurve fadeCurve = hr::AnimationCurve::Linear(0, 0, 1, 1);
  float defaultFadeDuration = 0;
  hr::Event<> OnFadeOutEnd;
  hr::Event<> OnFadeInEnd;
  hr::Event<> OnFadeOutStart;
  hr::Event<> OnFadeInStart;

  bool IsClear() const { return CurrentState < 0.01f; }

  void Awake() override {
    if (AutoInit) Initialise();
  }

  virtual void Initialise() {
    currentColor = GetColorFromRenderer();
    SetOpacity(startOpaque ? 1.0f : 0.0f);
  }
  virtual hr::Color GetColorFromRenderer() = 0;
  virtual void SetColorToRenderer(hr::Color color) = 0;
  virtual void SetOpacity(float opacity) {
    CurrentState = opacity;
    currentColor.a = fadeCurve.Evaluate(opacity);
    SetColorToRenderer(currentColor);
  }

  void SetFadeTo(float value) { SetOpacity(value); }
  // Replaces the colour without applying it; the next SetOpacity applies it.
  void SetColor(hr::Color color) { currentColor = color; }

  // Start the fade on this fader and return at once.
  hr::Coroutine FadeIn(float duration) { return StartCoroutine(A_FadeIn(duration)); }
  hr::Coroutine FadeIn() { return FadeIn(defaultFadeDuration); }
  hr::Coroutine FadeOut(float duration) { return StartCoroutine(A_FadeOut(duration)); }
  hr::Coroutine FadeOut() { return FadeOut(defaultFadeDuration); }

  // The fades as routines a caller can run and wait for (on any host).
  hr::Routine A_FadeIn(float duration) { return Fade(1.0f, duration, true); }
  hr::Routine A_FadeOut(float duration) { return Fade(0.0f, duration, false); }

 private:
  // One routine for notification and fade, so stopping it stops the fade too.
  hr::Routine Fade(float target, float duration, bool in) {
    hr::Ref<Fader> self(this);
    (in ? OnFadeInStart : OnFadeOutStart).Invoke();
    const float start = CurrentState;
    float elapsed = 0;
    while (elapsed < duration) {
      SetOpacity(start + (target - start) * std::clamp(fadeCurve.Evaluate(elapsed / duration), 0.0f, 1.0f));
      co_await hr::NextFrame;
      if (!self) co_return;  // the fader went away while the routine ran elsewhere
      elapsed += hr::Time::DeltaTime();
    }
    SetOpacity(target);
    (in ? OnFadeInEnd : OnFadeOutEnd).Invoke();
  }
};

class ImageFader : public Fader<Image> {
 public:
  hr::Color GetColorFromRenderer() override;
  void SetColorToRenderer(hr::Color color) override;
};

class CanvasFader : public Fader<CanvasGroup> {
 public:
  hr::Color GetColorFromRenderer() override { return hr::Color::white(); }
  void SetColorToRenderer(hr::Color color) override;
};

class RendererFader : public Fader<hr::Renderer> {
 public:
  hr::Color GetColorFromRenderer() override;
  void SetColorToRenderer(hr::Color color) override;
};

}  // namespace CorvaneTools::Menus
