/*
 * Derives a button's state from its own flag, its enabled state and the canvas groups over it,
 * then eases the target graphic's tint toward that state's color each frame. The pressed count is
 * only reset here; the event system raises it. A press runs the button's own listeners first, then
 * the event shared by all buttons.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace hr {

bool Button::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && ComputeGroupState(GetGameObject()).interactable;
}

Button::State Button::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  return pressedBy_ > 0 ? State::Pressed : State::Normal;
}

Event<Button&> Button::OnAnyClick;

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Button", [] { Button::OnAnyClick.Clear(); });
}  // namespace

void Button::Press() {
  if (!IsInteractable()) return;
  // The button may be gone once its listeners ran; its own reference is checked before the raise.
  Ref<Button> self(this);
  onClick.Invoke();
  if (Button* b = self.Get()) OnAnyClick.Invoke(*b);
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyTint(true); }

void Button::OnDisable() {
  // Drops fingers still counted, so a re-enabled button does not come back looking pressed.
  pressedBy_ = 0;
  if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::white());
}

void Button::Update() { ApplyTint(false); }

void Button::ApplyTint(bool instant) {
  Graphic* g = targetGraphic.Get();
  if (!g || transition != Transition::ColorTint) return;
  Color want = colors.normalColor;
  switch (CurrentState()) {
    case State::Pressed:
      want = colors.pressedColor;
      break;
    case State::Disabled:
      want = colors.disabledColor;
      break;
    default:
      break;
  }
  want = want * colors.colorMultiplier;
  if (instant || colors.fadeDuration <= 0) {
    shownTint_ = want;
  } else {
    // Closes a share of the remaining gap: 0.025 s over a 0.1 s fade moves a quarter of the way,
    // and a frame of 0.1 s or longer lands on the target.
    const float t = Mathf::Clamp01(Time::UnscaledDeltaTime() / colors.fadeDuration);
    shownTint_ = Color::Lerp(shownTint_, want, t);
  }
  g->SetTint(shownTint_);
}

}  // namespace hr
