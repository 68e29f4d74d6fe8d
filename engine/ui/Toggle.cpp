/*
 * Keeps a button's on/off state, showing it through the graphic and raising change events only
 * when SetIsOn meets a new value.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace hr {

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  ShowGraphic();
}

void Toggle::SetIsOn(bool value) {
  if (value == isOn_) return;
  SetIsOnWithoutNotify(value);
  // Listeners already read the new isOn_ here.
  onValueChanged.Invoke();
  OnValueChanged.Invoke(value);
}

void Toggle::Press() {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
  Button::Press();
}

void Toggle::OnEnable() {
  Button::OnEnable();
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

}  // namespace hr
