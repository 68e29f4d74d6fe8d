/*
 * Changes of the value end in Set, which clamps, rounds, stores and redraws before it raises the
 * change events. The pointer handlers feed it through FromPointer, which turns a screen point into
 * a fraction of the width. held_ names the one pointer that drives the slider: OnPointerDown takes
 * it, OnDrag follows only that pointer, and lifting it or disabling the slider gives it up.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace hr {

void Slider::SetMinValue(float v) {
  if (!std::isfinite(v)) {
    Log::Errorf("Slider.minValue: {} is not a number (slider \"{}\")", v, GetGameObject().Name());
    return;
  }
  min_ = v;
  // A minimum above the maximum swaps the two: 5 set on a range of 0 to 3 gives 3 to 5. The value
  // then goes through Set again to fit the new range, without raising events.
  if (max_ < min_) std::swap(min_, max_);
  Set(value_, false);
}

void Slider::SetMaxValue(float v) {
  if (!std::isfinite(v)) {
    Log::Errorf("Slider.maxValue: {} is not a number (slider \"{}\")", v, GetGameObject().Name());
    return;
  }
  max_ = v;
  if (max_ < min_) std::swap(min_, max_);
  Set(value_, false);
}

void Slider::SetWholeNumbers(bool w) {
  wholeNumbers_ = w;
  Set(value_, false);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::SetNormalizedValue(float t) {
  if (!std::isfinite(t)) return;
  Set(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::Set(float v, bool notify) {
  if (!std::isfinite(v)) {
    Log::Errorf("Slider.value: {} is not a number (slider \"{}\")", v, GetGameObject().Name());
    return;
  }
  v = std::clamp(v, min_, max_);
  if (wholeNumbers_) v = std::round(v);
  const bool changed = v != value_;
  // Stored and shown before the events go out, so a handler that reads Value() gets the new one.
  value_ = v;
  ShowValue();
  if (changed && notify) {
    onValueChanged.Invoke();
    OnValueChanged.Invoke(value_);
  }
}

void Slider::ShowValue() {
  const float t = NormalizedValue();
  if (RectTransform* f = fillRect.Get()) {
    f->SetAnchorMin({0, f->AnchorMin().y});
    f->SetAnchorMax({t, f->AnchorMax().y});
  }
  if (RectTransform* h = handleRect.Get()) {
    h->SetAnchorMin({t, h->AnchorMin().y});
    h->SetAnchorMax({t, h->AnchorMax().y});
  }
}

void Slider::FromPointer(Vector2 screen) {
  auto* rt = dynamic_cast<RectTransform*>(&GetTransform());
  Vector2 local;
  if (!rt || !UISystem::ScreenPointToLocal(*rt, screen, local)) return;
  const Rect r = rt->GetRect();
  if (r.width <= 0) return;
  // r.x is the left edge relative to the pivot: with width 200 and a centred pivot it is -100, so
  // local.x = 50 gives 150 / 200 = 0.75.
  SetNormalizedValue((local.x - r.x) / r.width);
}

namespace {
bool SliderUsable(const Slider& s) {
  return s.interactable && s.IsActiveAndEnabled() && ComputeGroupState(s.GetGameObject()).interactable;
}
}  // namespace

void Slider::OnPointerDown(const PointerEventData& e) {
  if (!SliderUsable(*this) || Held()) return;
  held_ = e.pointerId;
  OnPressed.Invoke();
  FromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (held_ == e.pointerId && SliderUsable(*this)) FromPointer(e.position);
}

void Slider::OnPointerUp(const PointerEventData& e) {
  // Usability is not asked here: a slider that became non-interactable during the drag must still
  // be let go.
  if (held_ != e.pointerId) return;
  held_ = -1;
  OnReleased.Invoke();
}

void Slider::OnEnable() { ShowValue(); }

void Slider::OnDisable() {
  if (!Held()) return;
  held_ = -1;
  OnReleased.Invoke();
}

}  // namespace hr
