/*
 * Animates menus on behalf of the transition settings: Play builds a coroutine and Host hands it
 * to the MenuManager. The animated coroutines write the starting pose, step it once a frame until
 * real time reaches the end, write the exact end pose and call onEnd last. SetToFrom and SetToTo
 * skip the animation by stopping the menu's run and then writing a pose. Progress lives in the
 * coroutine's own copies of the settings, never in the transition object, and the reflection
 * blocks at the end register those settings by field.
 */
#include "toolkit/menus/Transitions.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "toolkit/menus/Menu.h"
#include "toolkit/menus/MenuManager.h"

namespace CorvaneTools::Menus::Transitions {

namespace {
// Kept in double so that small frame steps are not lost once the clock has run for hours; Progress
// narrows only the difference to float.
double Now() { return hr::Time::UnscaledTimeAsDouble(); }

// Elapsed time over duration, put through the curve: 0.1 s into a 0.25 s run gives t = 0.4, which
// an empty curve returns unchanged. Callers first check that now is before start + duration, so a
// zero duration never reaches the division. The result is not clamped here; alpha callers do that
// themselves.
float Progress(double now, double start, float duration, const hr::AnimationCurve& curve) {
  return CurveFactor(curve, static_cast<float>((now - start) / duration));
}

// A null group is skipped, so a run without one still keeps its timing and reaches onEnd.
void SetAlpha(const hr::Ref<CanvasGroup>& group, float alpha) {
  if (CanvasGroup* g = group.Get()) ui::SetAlpha(*g, alpha);
}

// The fade half of a two-part transition (Pop, MoveAndFade): nothing before its delay has passed,
// then the curve's alpha, then the end alpha.
template <class Properties>
void StepFade(const hr::Ref<CanvasGroup>& group, double now, double fadeStart, const Properties& p) {
  // Until the delay has passed the group keeps the FromAlpha its coroutine wrote at the start.
  // This is a template because the two property structs share these field names but no base class.
  if (now < fadeStart) return;
  float alpha = p.ToAlpha;
  // With a delay of 0.1 s and a duration of 0.2 s, 0.2 s into the run gives t = 0.5, so an alpha
  // going from 0 to 1 stands at 0.5. From 0.3 s on the branch is skipped and ToAlpha is written
  // each frame while the other half finishes.
  if (now < fadeStart + p.FadeDuration)
    alpha = p.FromAlpha +
            (p.ToAlpha - p.FromAlpha) * std::clamp(Progress(now, fadeStart, p.FadeDuration, p.FadeCurve), 0.0f, 1.0f);
  SetAlpha(group, alpha);
}
}  // namespace

float CurveFactor(const hr::AnimationCurve& curve, float t) { return curve.Empty() ? t : curve.Evaluate(t); }

// ---------------------------------------------------------------------------------------------
// Base

void Transition::Host(Menu& menu, hr::Routine routine, const OnEnd& onEndIfRefused) {
  if (MenuManager* manager = MenuManager::Instance()) {
    manager->PlayTransition(menu, std::move(routine));
    return;
  }
  hr::Log::Errorf("Transition: no MenuManager to run the transition of '{}'; it ends at once", menu.DebugPath());
  // The callback is optional, and calling an empty std::function throws, hence the test here and
  // before every other onEnd call.
  if (onEndIfRefused) onEndIfRefused();
}

// Runs are hosted only by the manager, so without one there is nothing to stop.
void Transition::Stop(Menu& menu) {
  if (MenuManager* manager = MenuManager::Instance()) manager->StopTransition(menu);
}

// A missing body and a body without a group give the same message; kind is only the prefix that
// tells which transition asked.
CanvasGroup* Transition::GroupOf(Menu& menu, const char* kind) {
  Body* body = menu.Body();
  CanvasGroup* group = body ? body->CanvasGroup() : nullptr;
  if (!group) hr::Log::Errorf("{}: the menu '{}' has no body with a canvas group", kind, menu.DebugPath());
  return group;
}

RectTransform* Transition::RectOf(Menu& menu, const char* kind) {
  Body* body = menu.Body();
  RectTransform* rect = body ? body->RectTransform() : nullptr;
  if (!rect) hr::Log::Errorf("{}: the menu '{}' has no body with a rectangle transform", kind, menu.DebugPath());
  return rect;
}

// Only the body can be missing here, since its transform comes back as a reference.
hr::Transform* Transition::TransformOf(Menu& menu, const char* kind) {
  Body* body = menu.Body();
  if (!body) hr::Log::Errorf("{}: the menu '{}' has no body", kind, menu.DebugPath());
  return body ? &body->GetTransform() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Fade

hr::Routine Fade::Fading(hr::Ref<CanvasGroup> group, float duration, float from, float to, hr::AnimationCurve curve,
                         OnEnd onEnd) {
  // The parameters are taken by value because the coroutine outlives the Play call; references to
  // the transition's fields could dangle or change halfway through a run.
  const double start = Now();
  SetAlpha(group, from);
  // A duration of zero skips the loop, so the end alpha is set without waiting for a frame.
  while (Now() < start + duration) {
    const float f = std::clamp(Progress(Now(), start, duration, curve), 0.0f, 1.0f);
    SetAlpha(group, from + (to - from) * f);
    co_await hr::NextFrame;
  }
  // The last step inside the loop falls short of the full duration, so the end value is written
  // outright. This also holds for a curve that does not finish at 1.
  SetAlpha(group, to);
  // Called after the final write so that the callback sees the finished pose. A run stopped while
  // suspended never gets this far.
  if (onEnd) onEnd();
}

void Fade::Play(Menu& menu, OnEnd onEnd) {
  CanvasGroup* group = GroupOf(menu, "Fade");
  // With nothing to animate the callback still runs, so whoever waits for the transition is not
  // left hanging.
  if (!group) {
    if (onEnd) onEnd();
    return;
  }
  Host(menu, Fading(group, _duration, _fromAlpha, _toAlpha, _curve, onEnd), onEnd);
}

void Fade::SetToFrom(Menu& menu) {
  // Stop comes first, or a run still in progress would overwrite this pose on its next frame.
  Stop(menu);
  if (CanvasGroup* g = GroupOf(menu, "Fade")) ui::SetAlpha(*g, _fromAlpha);
}

void Fade::SetToTo(Menu& menu) {
  Stop(menu);
  if (CanvasGroup* g = GroupOf(menu, "Fade")) ui::SetAlpha(*g, _toAlpha);
}

// ---------------------------------------------------------------------------------------------
// Move

hr::Routine Move::Moving(hr::Ref<RectTransform> rect, float duration, hr::Vector2 from, hr::Vector2 to,
                         hr::AnimationCurve curve, OnEnd onEnd) {
  const double start = Now();
  // Body units become pixels once, from the size the body has now.
  const hr::Vector2 size = rect ? ui::Size(*rect) : hr::Vector2(0);
  // The product is per axis: from (0, -1) with a body of 800 by 600 starts at (0, -600). A later
  // change of size does not alter the path of this run.
  const hr::Vector2 fromPos = from * size;
  const hr::Vector2 toPos = to * size;
  if (RectTransform* r = rect.Get()) ui::SetAnchoredPosition(*r, fromPos);
  while (Now() < start + duration) {
    // Left unclamped: going from -600 to 0, a curve value of 1.1 puts the body at 60 before the
    // final write brings it back to 0.
    const float f = Progress(Now(), start, duration, curve);
    if (RectTransform* r = rect.Get()) ui::SetAnchoredPosition(*r, fromPos + (toPos - fromPos) * f);
    co_await hr::NextFrame;
  }
  if (RectTransform* r = rect.Get()) ui::SetAnchoredPosition(*r, toPos);
  if (onEnd) onEnd();
}

void Move::Play(Menu& menu, OnEnd onEnd) {
  RectTransform* rect = RectOf(menu, "Move");
  if (!rect) {
    if (onEnd) onEnd();
    return;
  }
  Host(menu, Moving(rect, _duration, _from, _to, _curve, onEnd), onEnd);
}

void Move::SetToFrom(Menu& menu) {
  Stop(menu);
  // The size is read at the time of the call, so this matches the start of a run only while the
  // body keeps that size.
  if (RectTransform* r = RectOf(menu, "Move")) ui::SetAnchoredPosition(*r, _from * ui::Size(*r));
}

void Move::SetToTo(Menu& menu) {
  Stop(menu);
  if (RectTransform* r = RectOf(menu, "Move")) ui::SetAnchoredPosition(*r, _to * ui::Size(*r));
}

// ---------------------------------------------------------------------------------------------
// MoveAndFade

float MoveAndFade::MoveFadeProperties::TotalDuration() const {
  // The later of the two ends: a fade of 0.1 + 0.25 s and a move of 0 + 0.5 s give 0.5 s, so
  // neither half is cut off.
  return std::max(FadeDelay + FadeDuration, MoveDelay + MoveDuration);
}

hr::Routine MoveAndFade::MoveAndFading(hr::Ref<Body> body, MoveFadeProperties p, OnEnd onEnd) {
  const double start = Now();
  const double fadeStart = start + p.FadeDelay;
  const double moveStart = start + p.MoveDelay;
  const double end = start + p.TotalDuration();
  hr::Ref<CanvasGroup> group = body ? body->CanvasGroup() : nullptr;
  hr::Ref<RectTransform> rect = body ? body->RectTransform() : nullptr;
  const hr::Vector2 size = rect ? ui::Size(*rect) : hr::Vector2(0);
  const hr::Vector2 fromPos = p.FromPosition * size;
  const hr::Vector2 toPos = p.ToPosition * size;
  // Both starting values are written before any delay counts, so a delayed half waits in its
  // starting pose instead of the one left by an earlier run.
  SetAlpha(group, p.FromAlpha);
  if (RectTransform* r = rect.Get()) ui::SetAnchoredPosition(*r, fromPos);
  while (Now() < end) {
    // One time sample serves both halves, which keeps fade and move in step within the frame.
    const double now = Now();
    StepFade(group, now, fadeStart, p);
    if (now >= moveStart) {
      // Defaults to the target, so a move that ends before the fade rests there for the remaining
      // frames.
      hr::Vector2 pos = toPos;
      if (now < moveStart + p.MoveDuration)
        pos = fromPos + (toPos - fromPos) * Progress(now, moveStart, p.MoveDuration, p.MoveCurve);
      if (RectTransform* r = rect.Get()) ui::SetAnchoredPosition(*r, pos);
    }
    co_await hr::NextFrame;
  }
  SetAlpha(group, p.ToAlpha);
  if (RectTransform* r = rect.Get()) ui::SetAnchoredPosition(*r, toPos);
  if (onEnd) onEnd();
}

void MoveAndFade::Play(Menu& menu, OnEnd onEnd) {
  // Only the body is required. If it lacks a group or a rectangle, the coroutine skips that half
  // without logging and still takes the full time.
  if (!menu.Body()) {
    hr::Log::Errorf("MoveAndFade: the menu '{}' has no body", menu.DebugPath());
    if (onEnd) onEnd();
    return;
  }
  Host(menu, MoveAndFading(menu.Body(), _moveFadeProperties, onEnd), onEnd);
}

void MoveAndFade::SetToFrom(Menu& menu) {
  Stop(menu);
  // The two parts are looked up separately, so one that is missing is logged and the other still
  // gets its pose.
  if (RectTransform* r = RectOf(menu, "MoveAndFade"))
    ui::SetAnchoredPosition(*r, _moveFadeProperties.FromPosition * ui::Size(*r));
  if (CanvasGroup* g = GroupOf(menu, "MoveAndFade")) ui::SetAlpha(*g, _moveFadeProperties.FromAlpha);
}

void MoveAndFade::SetToTo(Menu& menu) {
  Stop(menu);
  if (RectTransform* r = RectOf(menu, "MoveAndFade"))
    ui::SetAnchoredPosition(*r, _moveFadeProperties.ToPosition * ui::Size(*r));
  if (CanvasGroup* g = GroupOf(menu, "MoveAndFade")) ui::SetAlpha(*g, _moveFadeProperties.ToAlpha);
}

// ---------------------------------------------------------------------------------------------
// Pop

float Pop::PopProperties::TotalDuration() const {
  // Same rule as for MoveAndFade: a fade of 0.2 + 0.25 s against a scale of 0 + 0.3 s lasts 0.45
  // s.
  return std::max(FadeDelay + FadeDuration, ScaleDelay + ScaleDuration);
}

// Works like MoveAndFading with local scale in place of position. Scale is absolute, so no body
// size is needed.
hr::Routine Pop::Poping(hr::Ref<Body> body, PopProperties p, OnEnd onEnd) {
  const double start = Now();
  const double fadeStart = start + p.FadeDelay;
  const double scaleStart = start + p.ScaleDelay;
  const double end = start + p.TotalDuration();
  hr::Ref<CanvasGroup> group = body ? body->CanvasGroup() : nullptr;
  hr::Ref<hr::Transform> transform = body ? &body->GetTransform() : nullptr;
  SetAlpha(group, p.FromAlpha);
  if (hr::Transform* t = transform.Get()) t->SetLocalScale(p.FromScale);
  while (Now() < end) {
    const double now = Now();
    StepFade(group, now, fadeStart, p);
    if (now >= scaleStart) {
      // Starts as ToScale and is replaced only while the scale half is under way, which also keeps
      // a zero ScaleDuration out of the division.
      hr::Vector3 scale = p.ToScale;
      if (now < scaleStart + p.ScaleDuration)
        scale = p.FromScale + (p.ToScale - p.FromScale) * Progress(now, scaleStart, p.ScaleDuration, p.ScaleCurve);
      if (hr::Transform* t = transform.Get()) t->SetLocalScale(scale);
    }
    co_await hr::NextFrame;
  }
  SetAlpha(group, p.ToAlpha);
  if (hr::Transform* t = transform.Get()) t->SetLocalScale(p.ToScale);
  if (onEnd) onEnd();
}

void Pop::Play(Menu& menu, OnEnd onEnd) {
  if (!menu.Body()) {
    hr::Log::Errorf("Pop: the menu '{}' has no body", menu.DebugPath());
    if (onEnd) onEnd();
    return;
  }
  Host(menu, Poping(menu.Body(), _popProperties, onEnd), onEnd);
}

void Pop::SetToFrom(Menu& menu) {
  Stop(menu);
  if (hr::Transform* t = TransformOf(menu, "Pop")) t->SetLocalScale(_popProperties.FromScale);
  if (CanvasGroup* g = GroupOf(menu, "Pop")) ui::SetAlpha(*g, _popProperties.FromAlpha);
}

void Pop::SetToTo(Menu& menu) {
  Stop(menu);
  if (hr::Transform* t = TransformOf(menu, "Pop")) t->SetLocalScale(_popProperties.ToScale);
  if (CanvasGroup* g = GroupOf(menu, "Pop")) ui::SetAlpha(*g, _popProperties.ToAlpha);
}

// ---------------------------------------------------------------------------------------------
// Scale

hr::Routine Scale::Scaling(hr::Ref<hr::Transform> transform, float duration, hr::Vector3 from, hr::Vector3 to,
                           hr::AnimationCurve curve, OnEnd onEnd) {
  const double start = Now();
  if (hr::Transform* t = transform.Get()) t->SetLocalScale(from);
  while (Now() < start + duration) {
    const float f = Progress(Now(), start, duration, curve);
    // Unclamped like a position: from 0 to 1, a curve value of 1.2 shows the body at 1.2 times its
    // size for that frame.
    if (hr::Transform* t = transform.Get()) t->SetLocalScale(from + (to - from) * f);
    co_await hr::NextFrame;
  }
  if (hr::Transform* t = transform.Get()) t->SetLocalScale(to);
  if (onEnd) onEnd();
}

void Scale::Play(Menu& menu, OnEnd onEnd) {
  hr::Transform* t = TransformOf(menu, "Scale");
  if (!t) {
    if (onEnd) onEnd();
    return;
  }
  Host(menu, Scaling(t, _duration, _from, _to, _curve, onEnd), onEnd);
}

void Scale::SetToFrom(Menu& menu) {
  Stop(menu);
  if (hr::Transform* t = TransformOf(menu, "Scale")) t->SetLocalScale(_from);
}

void Scale::SetToTo(Menu& menu) {
  Stop(menu);
  if (hr::Transform* t = TransformOf(menu, "Scale")) t->SetLocalScale(_to);
}

// ---------------------------------------------------------------------------------------------
// Wait and Animator

hr::Routine Wait::Waiting(float duration, OnEnd onEnd) {
  // A single suspension instead of a frame loop, as nothing is drawn in between.
  co_await hr::WaitForSeconds{duration};
  if (onEnd) onEnd();
}

void Wait::Play(Menu& menu, OnEnd onEnd) { Host(menu, Waiting(duration, onEnd), onEnd); }

// Returned by reference so that a caller can install a setter by assignment. It starts empty and
// is shared by all Animator transitions.
Animator::ParameterSetter& Animator::Setter() {
  static ParameterSetter setter;
  return setter;
}

bool Animator::SetParameter(Menu& menu) const {
  // The first animator of the menu or its active children, as a designer would find it.
  hr::Animator* animator = menu.GetGameObject().GetComponentInChildren<hr::Animator>();
  if (!animator) return false;
  // Only the value field that matches parameterType is read; a Trigger carries no value and uses
  // the name alone.
  switch (parameterType) {
    case ParameterTypes::Float:
      animator->SetFloat(parameterName, parameterValueFloat);
      break;
    case ParameterTypes::Int:
      animator->SetInteger(parameterName, parameterValueInt);
      break;
    case ParameterTypes::Bool:
      animator->SetBool(parameterName, parameterValueBool);
      break;
    case ParameterTypes::Trigger:
      animator->SetTrigger(parameterName);
      break;
  }
  return true;
}

// The parameter is set at once, before the wait is hosted. The result of setting it is ignored, so
// onEnd still follows after duration when the menu has no animator. That duration is not taken
// from the animation and has to be matched to it by hand.
void Animator::Play(Menu& menu, OnEnd onEnd) {
  if (const ParameterSetter& set = Setter())
    set(menu, *this);
  else
    SetParameter(menu);
  Host(menu, Wait::Waiting(duration, onEnd), onEnd);
}

}  // namespace CorvaneTools::Menus::Transitions

// The seven kinds as content writes them: inline in a menu's or the manager's transition field
// ({"type": "Pop", "fields": {...}}) or as named records in resources/ ({"asset": "MenuPopIn"}).
HR_REFLECT(CorvaneTools::Menus::Transitions::Transition) {}
HR_REFLECT(CorvaneTools::Menus::Transitions::Fade) {
  HR_BASE(CorvaneTools::Menus::Transitions::Transition);
  HR_FIELD(_duration);
  HR_FIELD(_fromAlpha);
  HR_FIELD(_toAlpha);
  HR_FIELD(_curve);
}
HR_REFLECT(CorvaneTools::Menus::Transitions::Move) {
  HR_BASE(CorvaneTools::Menus::Transitions::Transition);
  HR_FIELD(_duration);
  HR_FIELD(_curve);
  HR_FIELD(_from);
  HR_FIELD(_to);
}
// The nested struct is reflected on its own and without HR_BASE, as it is not a Transition; the
// owning kind then lists it as a single field.
HR_REFLECT(CorvaneTools::Menus::Transitions::MoveAndFade::MoveFadeProperties) {
  HR_FIELD(FromAlpha);
  HR_FIELD(ToAlpha);
  HR_FIELD(FadeDelay);
  HR_FIELD(FadeDuration);
  HR_FIELD(FadeCurve);
  HR_FIELD(MoveDelay);
  HR_FIELD(MoveDuration);
  HR_FIELD(MoveCurve);
  HR_FIELD(FromPosition);
  HR_FIELD(ToPosition);
}
HR_REFLECT(CorvaneTools::Menus::Transitions::MoveAndFade) {
  HR_BASE(CorvaneTools::Menus::Transitions::Transition);
  HR_FIELD(_moveFadeProperties);
}
HR_REFLECT(CorvaneTools::Menus::Transitions::Pop::PopProperties) {
  HR_FIELD(FromAlpha);
  HR_FIELD(ToAlpha);
  HR_FIELD(FadeDelay);
  HR_FIELD(FadeDuration);
  HR_FIELD(FadeCurve);
  HR_FIELD(ScaleDelay);
  HR_FIELD(ScaleDuration);
  HR_FIELD(ScaleCurve);
  HR_FIELD(FromScale);
  HR_FIELD(ToScale);
}
HR_REFLECT(CorvaneTools::Menus::Transitions::Pop) {
  HR_BASE(CorvaneTools::Menus::Transitions::Transition);
  HR_FIELD(_popProperties);
}
HR_REFLECT(CorvaneTools::Menus::Transitions::Scale) {
  HR_BASE(CorvaneTools::Menus::Transitions::Transition);
  HR_FIELD(_duration);
  HR_FIELD(_curve);
  HR_FIELD(_from);
  HR_FIELD(_to);
}
HR_REFLECT(CorvaneTools::Menus::Transitions::Wait) {
  HR_BASE(CorvaneTools::Menus::Transitions::Transition);
  HR_FIELD(duration);
}
HR_REFLECT(CorvaneTools::Menus::Transitions::Animator) {
  HR_BASE(CorvaneTools::Menus::Transitions::Transition);
  HR_FIELD(duration);
  HR_FIELD(parameterType);
  HR_FIELD(parameterName);
  HR_FIELD(parameterValueFloat);
  HR_FIELD(parameterValueInt);
  HR_FIELD(parameterValueBool);
}
// The variable exists only so that its initialiser registers the enum's names during static
// initialisation.
[[maybe_unused]] static const bool kParameterTypes =
    hr::reflect::RegisterEnum<CorvaneTools::Menus::Transitions::Animator::ParameterTypes>(
        "Transitions.Animator.ParameterTypes",
        {{"Float", CorvaneTools::Menus::Transitions::Animator::ParameterTypes::Float},
         {"Int", CorvaneTools::Menus::Transitions::Animator::ParameterTypes::Int},
         {"Bool", CorvaneTools::Menus::Transitions::Animator::ParameterTypes::Bool},
         {"Trigger", CorvaneTools::Menus::Transitions::Animator::ParameterTypes::Trigger}});
