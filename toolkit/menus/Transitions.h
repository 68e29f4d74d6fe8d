// Menu transitions: parameter assets that animate a menu's Body when it is shown or hidden. Each run
// is a separate routine hosted by the MenuManager and keyed by the menu, so one asset can animate
// several menus at once. The animated kinds run on real time (they ignore the time scale and pauses);
// Wait runs on scaled time. Curves map normalised time to a progress factor; an empty curve is the
// identity. Alpha factors are clamped to [0, 1]; position and scale factors are not (a curve that
// overshoots carries the body past its target).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "toolkit/menus/UiTypes.h"

namespace CorvaneTools::Menus {
class Menu;
class Body;
}  // namespace CorvaneTools::Menus

namespace CorvaneTools::Menus::Transitions {

using OnEnd = std::function<void()>;

// The factor of a curve at t, t itself for an empty curve.
float CurveFactor(const hr::AnimationCurve& curve, float t);

class Transition {
 public:
  virtual ~Transition() = default;
  // Starts the animation on the menu; onEnd runs once when it has finished (never if it is stopped).
  virtual void Play(Menu& menu, OnEnd onEnd) = 0;
  // Stops the menu's running transition and puts its body in the starting pose at once.
  virtual void SetToFrom(Menu& menu) = 0;
  // Stops the menu's running transition and puts its body in the end pose at once.
  virtual void SetToTo(Menu& menu) = 0;

 protected:
  // Hands the routine to the MenuManager; without a manager the run is refused (logged) and onEnd runs
  // at once, so the menu does not stay half-shown.
  static void Host(Menu& menu, hr::Routine routine, const OnEnd& onEndIfRefused);
  static void Stop(Menu& menu);
  // The body's parts, or null with a logged error naming the menu and what is missing.
  static CanvasGroup* GroupOf(Menu& menu, const char* kind);
  static RectTransform* RectOf(Menu& menu, const char* kind);
  static hr::Transform* TransformOf(Menu& menu, const char* kind);
};

class Fade : public Transition {
 public:
  float _duration = 0.25f;
  float _fromAlpha = 0;
  float _toAlpha = 1;
  hr::AnimationCurve _curve;

  void Play(Menu& menu, OnEnd onEnd) override;
  void SetToFrom(Menu& menu) override;
  void SetToTo(Menu& menu) override;

  static hr::Routine Fading(hr::Ref<CanvasGroup> group, float duration, float from, float to, hr::AnimationCurve curve,
                            OnEnd onEnd);
};

class Move : public Transition {
 public:
  float _duration = 0.25f;
  hr::AnimationCurve _curve;
  hr::Vector2 _from{0, 0};  // in units of the body's size
  hr::Vector2 _to{0, 0};

  void Play(Menu& menu, OnEnd onEnd) override;
  void SetToFrom(Menu& menu) override;
  void SetToTo(Menu& menu) override;

  static hr::Routine Moving(hr::Ref<RectTransform> rect, float duration, hr::Vector2 from, hr::Vector2 to,
                            hr::AnimationCurve curve, OnEnd onEnd);
};

class MoveAndFade : public Transition {
 public:
  struct MoveFadeProperties {
    float FromAlpha = 0;
    float ToAlpha = 1;
    float FadeDelay = 0;
    float FadeDuration = 0.25f;
    hr::AnimationCurve FadeCurve;
    float MoveDelay = 0;
    float MoveDuration = 0.25f;
    hr::AnimationCurve MoveCurve;
    hr::Vector2 FromPosition{0, 0};
    hr::Vector2 ToPosition{0, 0};
    float TotalDuration() const;
  };
  MoveFadeProperties _moveFadeProperties;

  void Play(Menu& menu, OnEnd onEnd) override;
  void SetToFrom(Menu& menu) override;
  void SetToTo(Menu& menu) override;

  static hr::Routine MoveAndFading(hr::Ref<Body> body, MoveFadeProperties properties, OnEnd onEnd);
};

class Pop : public Transition {
 public:
  struct PopProperties {
    float FromAlpha = 0;
    float ToAlpha = 1;
    float FadeDelay = 0;
    float FadeDuration = 0.25f;
    hr::AnimationCurve FadeCurve;
    float ScaleDelay = 0;
    float ScaleDuration = 0.25f;
    hr::AnimationCurve ScaleCurve;
    hr::Vector3 FromScale{0, 0, 0};
    hr::Vector3 ToScale{1, 1, 1};
    float TotalDuration() const;
  };
  PopProperties _popProperties;

  void Play(Menu& menu, OnEnd onEnd) override;
  void SetToFrom(Menu& menu) override;
  void SetToTo(Menu& menu) override;

  static hr::Routine Poping(hr::Ref<Body> body, PopProperties properties, OnEnd onEnd);
};

class Scale : public Transition {
 public:
  float _duration = 0.25f;
  hr::AnimationCurve _curve;
  hr::Vector3 _from{0, 0, 0};
  hr::Vector3 _to{0, 0, 0};

  void Play(Menu& menu, OnEnd onEnd) override;
  void SetToFrom(Menu& menu) override;
  void SetToTo(Menu& menu) override;

  static hr::Routine Scaling(hr::Ref<hr::Transform> transform, float duration, hr::Vector3 from, hr::Vector3 to,
                             hr::AnimationCurve curve, OnEnd onEnd);
};

class Wait : public Transition {
 public:
  float duration = 0.25f;

  void Play(Menu& menu, OnEnd onEnd) override;
  void SetToFrom(Menu& menu) override { Stop(menu); }
  void SetToTo(Menu& menu) override { Stop(menu); }

  // Waits duration seconds of scaled game time, then runs onEnd.
  static hr::Routine Waiting(float duration, OnEnd onEnd);
};

class Animator : public Transition {
 public:
  enum class ParameterTypes : int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

  float duration = 0.25f;
  ParameterTypes parameterType = ParameterTypes::Trigger;
  std::string parameterName;
  float parameterValueFloat = 0;
  int32_t parameterValueInt = 0;
  bool parameterValueBool = true;

  // Sets the parameter on the first hr::Animator of the menu or its active children (an unknown name or
  // a wrong type is logged by the animator); false when there is none.
  bool SetParameter(Menu& menu) const;
  // Replaces SetParameter when installed (tests, another animation layer).
  using ParameterSetter = std::function<bool(Menu& menu, const Animator& transition)>;
  static ParameterSetter& Setter();

  void Play(Menu& menu, OnEnd onEnd) override;
  void SetToFrom(Menu& menu) override { Stop(menu); }
  void SetToTo(Menu& menu) override { Stop(menu); }
};

}  // namespace CorvaneTools::Menus::Transitions
