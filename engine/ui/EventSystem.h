// The UI event system: reads this frame's touches (and the mouse) from the input source, answers
// whether a pointer is over a raycast-target UI element, and routes clicks to buttons. A click
// fires when a finger is lifted over the same interactable button it went down on.
#pragma once

#include <map>

#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

namespace hr {

class Button;

class EventSystem final : public Subsystem {
 public:
  // The pointer id of the mouse; fingers use their finger ids.
  static constexpr int kMousePointer = -1;

  static EventSystem& Of(Engine& engine) { return engine.GetOrAddSubsystem<EventSystem>(); }
  // The current engine's event system.
  static EventSystem& Current() { return Of(Engine::Current()); }

  EventSystem();
  FrameOrder Order() const override { return FrameOrder::EventSystem; }
  void OnInput() override;

  // Whether the pointer (a finger id, or kMousePointer) is over a raycast-target UI element now.
  // A finger that is not in this frame's touch list is over nothing, and so is the mouse pointer
  // before any mouse event arrived.
  bool IsPointerOverGameObject(int pointerId = kMousePointer);
  // The object the topmost hit belongs to, or null.
  GameObject* PointerOverObject(int pointerId = kMousePointer);

  // Switches click routing off (touches still answer IsPointerOverGameObject).
  bool sendNavigationEvents = true;
  // Pixels a finger moves before a drag under a scrolling handler takes it from a button.
  float dragThreshold = 10;

  // The selected widget (a focused text field), or null. Selecting raises the old one's deselect
  // and the new one's select; a press on anything that is not selectable deselects.
  Component* Selected() const { return selected_.Get(); }
  void SetSelected(Component* c);

 private:
  struct Pointer {
    Ref<Button> pressed;
    Ref<Component> handler;  // the nearest pointer handler under the press
    Ref<Component> dragger;  // a scrolling handler above a press that found no other handler
    Vector2 press{0}, last{0};
    bool dragging = false;
  };
  static Button* ClickHandler(GameObject* go);
  template <class I>
  static Component* Nearest(GameObject* go);
  bool PointerPosition(int pointerId, Vector2& out) const;
  void Down(int id, Vector2 p);
  void Held(int id, Vector2 p);
  void Up(int id, Vector2 p, bool canceled);

  std::map<int, Pointer> pointers_;
  Ref<Component> selected_;
};

}  // namespace hr
