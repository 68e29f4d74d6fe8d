// A horizontal slider: a value between minValue and maxValue set by a finger pressed and dragged
// along its rectangle. The fill rectangle spans from the left to the value, the handle sits on it.
// A change is raised to the calls bound in content (onValueChanged) and to code (OnValueChanged).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/PointerHandler.h"

namespace hr {

class RectTransform;

class Slider : public Behaviour, public PointerHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  bool interactable = true;
  EventList onValueChanged;
  Event<float> OnValueChanged;
  // Raised when a finger goes down on the slider and when it lifts.
  Event<> OnPressed;
  Event<> OnReleased;

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  // A range given the wrong way round is swapped; the value is kept inside the range.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool w);

  float Value() const { return value_; }
  // Clamped to the range (rounded with wholeNumbers); raises the change when the value differs.
  // A value that is not a number is refused with an error.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0 at minValue, 1 at maxValue (0 when the range is empty).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  // Whether a finger holds the slider.
  bool Held() const { return held_ >= 0; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(float v, bool notify);
  void FromPointer(Vector2 screen);
  void ShowValue();
  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  int held_ = -1;  // the pointer holding it
};

}  // namespace hr
