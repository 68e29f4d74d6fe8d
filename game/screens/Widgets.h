// Small feedback widgets of the UI: a button's squeeze, the toggle modifiers that recolour or
// re-sprite a target with a toggle's state, and a rectangle whose width follows its label's length.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Brightkit::UI {

// On each click of the button on its object, squeezes a transform to its start scale times
// `squeezing` and back (two back-and-forth loops).
class SqueezeOnClick : public hr::Behaviour {
 public:
  hr::Ref<hr::Transform> scalingTransform;
  hr::Vector3 squeezing{1.0f};
  float duration = 0.1f;
  hr::AnimationCurve curve = hr::AnimationCurve::Linear(0, 0, 1, 1);
  hr::Vector3 _startScale{1.0f};

  void OnClick();
  bool IsSqueezing() const { return _squeezeTween.IsPlaying(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  hr::Tween _squeezeTween;
  uint64_t listener_ = 0;
};

// Follows the toggle on its object: ChangeOnToggle runs when enabled and at every change.
class TogglePropertiesModifier : public hr::Behaviour {
 public:
  hr::Ref<hr::Toggle> _toggle;

  virtual void ChangeOnToggle(hr::Toggle& toggle) = 0;
  // The editor's reset: takes the target from the object and its current look as the default.
  virtual void Reset() {}

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Changed(bool);
};

class ToggleImageColorModifier : public TogglePropertiesModifier {
 public:
  hr::Ref<hr::Image> imageTarget;
  hr::Color defaultColor = hr::Color::white();
  hr::Color selectedColor = hr::Color::white();
  void ChangeOnToggle(hr::Toggle& toggle) override;
  void Reset() override;
};

class ToggleImageSpriteModifier : public TogglePropertiesModifier {
 public:
  hr::Ref<hr::Image> imageTarget;
  std::string defaultSprite;
  std::string selectedSprite;
  void ChangeOnToggle(hr::Toggle& toggle) override;
  void Reset() override;
};

class ToggleTextModifier : public TogglePropertiesModifier {
 public:
  hr::Ref<hr::Text> textTarget;
  hr::Color defaultColor = hr::Color::white();
  hr::Color selectedColor = hr::Color::white();
  void ChangeOnToggle(hr::Toggle& toggle) override;
  void Reset() override;
};

// Width = marginLeft + letterWidth x the label's visible characters + marginRight, 0.02 s after
// being enabled (the label has its text by then) or on Fit.
class WidthFromTextFitter : public hr::Behaviour {
 public:
  hr::Ref<hr::Text> text;
  float letterWidth = 10;
  float marginLeft = 5;
  float marginRight = 5;

  void Fit();
  void Test() { Fit(); }
  void OnEnable() override;
};

}  // namespace Brightkit::UI
