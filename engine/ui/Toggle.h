// A toggle: a button that flips its on state at each click. The change is raised to the calls
// bound in content (onValueChanged) and to code listeners (OnValueChanged), then the click itself.
// Its `graphic` (a check mark) is shown while it is on.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace hr {

class Toggle : public Button {
 public:
  Ref<Graphic> graphic;
  EventList onValueChanged;
  Event<bool> OnValueChanged;

  bool IsOn() const { return isOn_; }
  // Raises the change when the value differs.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  // A click: flips the value (when interactable), then raises the click.
  void Press() override;

  void OnEnable() override;

 protected:
  // Shows the state (the check mark); a switch also moves its knob.
  virtual void ShowGraphic();

 private:
  bool isOn_ = false;
};

}  // namespace hr
