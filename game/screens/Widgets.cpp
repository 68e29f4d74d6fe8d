/*
 * Reacts to buttons, toggles and labels with small visual changes. The squeeze listens to its
 * button only while enabled and plays a scale tween at each click. The toggle modifiers share a
 * base that subscribes to the toggle and passes it to ChangeOnToggle, where each subclass picks
 * its default or selected look. The width fitter computes its rectangle's width from the label's
 * character count, shortly after being enabled or on request.
 */
#include "game/screens/Widgets.h"

#include "engine/core/Delayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Brightkit::UI {

void SqueezeOnClick::OnEnable() {
  if (hr::Button* button = GetComponent<hr::Button>()) {
    hr::Ref<SqueezeOnClick> self(this);
    // The id is kept so that OnDisable can remove exactly this listener; otherwise every re-enable
    // would add another one and a click would squeeze several times.
    listener_ = button->onClick.AddListener([self] {
      if (self) self->OnClick();
    });
  }
}

void SqueezeOnClick::OnDisable() {
  if (hr::Button* button = GetComponent<hr::Button>()) button->onClick.RemoveListener(listener_);
  listener_ = 0;
}

void SqueezeOnClick::OnClick() {
  hr::Transform* t = scalingTransform.Get();
  if (!t) return;
  // A click during a squeeze finds the transform partly scaled. Resetting it first makes the new
  // tween begin, and its way back end, at the start scale and not at an in-between size.
  if (_squeezeTween.IsPlaying()) {
    _squeezeTween.Kill();
    t->SetLocalScale(_startScale);
  }
  _squeezeTween = hr::Tweens::Scale(*t, _startScale * squeezing, duration);
  // The first loop goes to the squeezed scale and the second, by Yoyo, returns: with a start scale
  // of 1 and squeezing of 0.9 it runs 1, 0.9, 1.
  _squeezeTween.SetLoops(2, hr::LoopType::Yoyo).SetEase(curve);
}

// A toggle assigned beforehand wins over the one on this object. The subscription lasts from Awake
// to OnDestroy, so a disabled modifier still follows changes.
void TogglePropertiesModifier::Awake() {
  if (!_toggle) _toggle = GetComponent<hr::Toggle>();
  if (hr::Toggle* t = _toggle.Get())
    t->OnValueChanged.Add(this, &TogglePropertiesModifier::Changed);
  else
    hr::Log::Errorf("{} on '{}': no Toggle on the object", TypeName(), GetGameObject().Name());
}

void TogglePropertiesModifier::OnEnable() {
  // The event reports only changes, so the current state has to be applied here once.
  if (hr::Toggle* t = _toggle.Get()) ChangeOnToggle(*t);
}

void TogglePropertiesModifier::OnDestroy() {
  if (hr::Toggle* t = _toggle.Get()) t->OnValueChanged.Remove(this, &TogglePropertiesModifier::Changed);
}

// The event's argument is ignored; the state is read from the toggle itself, so enabling and
// changing take the same path.
void TogglePropertiesModifier::Changed(bool) {
  if (hr::Toggle* t = _toggle.Get()) ChangeOnToggle(*t);
}

void ToggleImageColorModifier::ChangeOnToggle(hr::Toggle& toggle) {
  if (hr::Image* image = imageTarget.Get()) image->SetColor(toggle.IsOn() ? selectedColor : defaultColor);
}

// Only the unselected look is captured; selectedColor keeps its value. Without an image on the
// object the default stays as it was.
void ToggleImageColorModifier::Reset() {
  imageTarget = GetComponent<hr::Image>();
  if (imageTarget) defaultColor = imageTarget->GetColor();
}

void ToggleImageSpriteModifier::ChangeOnToggle(hr::Toggle& toggle) {
  if (hr::Image* image = imageTarget.Get()) image->SetSpriteName(toggle.IsOn() ? selectedSprite : defaultSprite);
}

void ToggleImageSpriteModifier::Reset() {
  imageTarget = GetComponent<hr::Image>();
  if (imageTarget) defaultSprite = imageTarget->SpriteName();
}

void ToggleTextModifier::ChangeOnToggle(hr::Toggle& toggle) {
  if (hr::Text* text = textTarget.Get()) text->SetColor(toggle.IsOn() ? selectedColor : defaultColor);
}

void ToggleTextModifier::Reset() {
  // The label is searched from this object down through its children, while the image modifiers
  // look only on the object itself.
  textTarget = GetGameObject().GetComponentInChildren<hr::Text>(true);
  if (textTarget) defaultColor = textTarget->GetColor();
}

void WidthFromTextFitter::OnEnable() {
  hr::Ref<WidthFromTextFitter> self(this);
  // The widget can be destroyed within the delay, hence the ref tested in the callback.
  hr::Delayer::Delay(*this, 0.02f, [self] {
    if (self) self->Fit();
  });
}

// With the default margins and letter width, 8 characters give 5 + 10 x 8 + 5 = 90 and an empty
// label gives 10. Without a label, or on an object whose transform is not a RectTransform, nothing
// changes.
void WidthFromTextFitter::Fit() {
  hr::Text* label = text.Get();
  auto* rect = dynamic_cast<hr::RectTransform*>(&GetTransform());
  if (!label || !rect) return;
  rect->SetSizeWithCurrentAnchors(hr::RectTransform::Axis::Horizontal,
                                  marginLeft + letterWidth * static_cast<float>(label->CharacterCount()) + marginRight);
}

}  // namespace Brightkit::UI

HR_REFLECT(Brightkit::UI::SqueezeOnClick) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(scalingTransform);
  HR_FIELD(squeezing);
  HR_FIELD(duration);
  HR_FIELD(curve);
  HR_METHOD(OnClick);
}

// The toggle is described once here; the three modifiers below reach it through HR_BASE and list
// only their own target and looks.
HR_REFLECT(Brightkit::UI::TogglePropertiesModifier) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(_toggle);
}

HR_REFLECT(Brightkit::UI::ToggleImageColorModifier) {
  HR_BASE(Brightkit::UI::TogglePropertiesModifier);
  HR_FIELD(imageTarget);
  HR_FIELD(defaultColor);
  HR_FIELD(selectedColor);
  HR_METHOD(Reset);
}

HR_REFLECT(Brightkit::UI::ToggleImageSpriteModifier) {
  HR_BASE(Brightkit::UI::TogglePropertiesModifier);
  HR_FIELD(imageTarget);
  HR_FIELD(defaultSprite);
  HR_FIELD(selectedSprite);
  HR_METHOD(Reset);
}

HR_REFLECT(Brightkit::UI::ToggleTextModifier) {
  HR_BASE(Brightkit::UI::TogglePropertiesModifier);
  HR_FIELD(textTarget);
  HR_FIELD(defaultColor);
  HR_FIELD(selectedColor);
  HR_METHOD(Reset);
}

HR_REFLECT(Brightkit::UI::WidthFromTextFitter) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(text);
  HR_FIELD(letterWidth);
  HR_FIELD(marginLeft);
  HR_FIELD(marginRight);
  HR_METHOD(Fit);
  HR_METHOD(Test);
}
