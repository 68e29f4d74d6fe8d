// Buttons: a click raised when a finger that went down on the button is lifted over the same
// button while it is interactable (its own flag and every canvas group above it). The target
// graphic is tinted for the normal, pressed and disabled states.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/reflect/EventList.h"

namespace hr {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // real seconds
};

class Button : public Behaviour {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  enum class State { Normal, Pressed, Disabled };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  // Its own flag, active and enabled, and no canvas group above switching interaction off.
  bool IsInteractable() const;

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // defaults to a graphic on the same object
  // Calls bound in content, then listeners added in code.
  EventList onClick;

  State CurrentState() const;
  // Raises the click as a release over the button would (when interactable).
  virtual void Press();
  // Every click of every button, after its own listeners (a button tap sound, analytics).
  static Event<Button&> OnAnyClick;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class EventSystem;
  void ApplyTint(bool instant);
  bool interactable_ = true;
  int pressedBy_ = 0;  // fingers down on it and over it
  Color shownTint_ = Color::white();
};

}  // namespace hr
