#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandler.h"

namespace hr {

EventSystem::EventSystem() {
  // Make sure the touches are built before this system reads them.
  Engine& e = Engine::Current();
  InputSource::Of(e);
  UISystem::Of(e);
}

Button* EventSystem::ClickHandler(GameObject* go) {
  // The hit object or the nearest parent with an enabled button takes the click.
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent())
    for (Button* b : t->GetGameObject().GetComponents<Button>())
      if (b->IsActiveAndEnabled()) return b;
  return nullptr;
}

template <class I>
Component* EventSystem::Nearest(GameObject* go) {
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent())
    for (const auto& c : t->GetGameObject().Components())
      if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
  return nullptr;
}

void EventSystem::SetSelected(Component* c) {
  if (selected_.Get() == c) return;
  Ref<Component> old = selected_;
  selected_ = c;
  if (auto* h = dynamic_cast<SelectHandler*>(old.Get())) h->OnDeselect();
  // The deselect may have selected something else; only a still current choice is told.
  if (selected_.Get() == c)
    if (auto* h = dynamic_cast<SelectHandler*>(c)) h->OnSelect();
}

bool EventSystem::PointerPosition(int id, Vector2& out) const {
  const InputSource* in = Engine::Current().GetSubsystem<InputSource>();
  if (!in) return false;
  if (id == kMousePointer) {
    // Without a mouse there is no mouse pointer (a phone, the bot), not one resting at (0, 0).
    out = in->MousePosition();
    return in->MousePresent();
  }
  for (const Touch& t : in->Touches())
    if (t.fingerId == id) {
      out = t.position;
      return true;
    }
  return false;
}

GameObject* EventSystem::PointerOverObject(int id) {
  Vector2 p;
  if (!PointerPosition(id, p)) return nullptr;
  return UISystem::Of(Engine::Current()).RaycastTop(p).gameObject.Get();
}

bool EventSystem::IsPointerOverGameObject(int id) { return PointerOverObject(id) != nullptr; }

void EventSystem::Down(int id, Vector2 p) {
  Pointer& ptr = pointers_[id];
  if (Button* old = ptr.pressed.Get()) old->pressedBy_ = std::max(0, old->pressedBy_ - 1);
  GameObject* hit = UISystem::Of(Engine::Current()).RaycastTop(p).gameObject.Get();
  ptr.pressed = ClickHandler(hit);
  // A scrolling handler waits for the drag threshold; any other takes the pointer at once.
  Component* nearest = Nearest<PointerHandler>(hit);
  const bool scrolls = nearest && dynamic_cast<PointerHandler*>(nearest)->TakesDrags();
  ptr.handler = scrolls ? nullptr : nearest;
  ptr.dragger = scrolls ? nearest : nullptr;
  ptr.press = ptr.last = p;
  ptr.dragging = false;
  if (Button* b = ptr.pressed.Get()) ++b->pressedBy_;
  if (sendNavigationEvents) SetSelected(Nearest<SelectHandler>(hit));
  if (auto* h = dynamic_cast<PointerHandler*>(ptr.handler.Get())) h->OnPointerDown({id, p, p, {0, 0}});
}

void EventSystem::Held(int id, Vector2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& ptr = it->second;
  const PointerEventData data{id, p, ptr.press, p - ptr.last};
  const bool moved = p != ptr.last;
  ptr.last = p;
  if (moved)
    if (auto* h = dynamic_cast<PointerHandler*>(ptr.handler.Get())) h->OnDrag(data);
  if (auto* d = dynamic_cast<PointerHandler*>(ptr.dragger.Get())) {
    if (!ptr.dragging && glm::length(p - ptr.press) >= dragThreshold) {
      // The scroll takes the finger: the button under it will not click.
      ptr.dragging = true;
      if (Button* b = ptr.pressed.Get()) b->pressedBy_ = 0;
      ptr.pressed.Reset();
      d->OnDrag({id, p, ptr.press, p - ptr.press});
    } else if (ptr.dragging && moved) {
      d->OnDrag(data);
    }
  }
  Button* b = ptr.pressed.Get();
  if (!b) return;
  // The pressed look follows the finger on and off the button.
  const bool over = ClickHandler(UISystem::Of(Engine::Current()).RaycastTop(p).gameObject.Get()) == b;
  b->pressedBy_ = over ? 1 : 0;
}

void EventSystem::Up(int id, Vector2 p, bool canceled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer ptr = it->second;
  pointers_.erase(it);
  const PointerEventData data{id, p, ptr.press, p - ptr.last};
  if (auto* h = dynamic_cast<PointerHandler*>(ptr.handler.Get())) h->OnPointerUp(data);
  if (auto* d = dynamic_cast<PointerHandler*>(ptr.dragger.Get()); d && ptr.dragging) d->OnPointerUp(data);
  Button* b = ptr.pressed.Get();
  if (!b) return;
  b->pressedBy_ = 0;
  if (canceled || !sendNavigationEvents) return;
  if (ClickHandler(UISystem::Of(Engine::Current()).RaycastTop(p).gameObject.Get()) == b) b->Press();
}

void EventSystem::OnInput() {
  const InputSource* in = Engine::Current().GetSubsystem<InputSource>();
  if (!in) return;
  // A copy: click handlers may push input or change the UI.
  const std::vector<Touch> touches = in->Touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        Down(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        Held(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
        Up(t.fingerId, t.position, false);
        break;
      case TouchPhase::Canceled:
        Up(t.fingerId, t.position, true);
        break;
    }
  }
  // Fingers that vanished without an end (the source was reset) release their buttons.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    bool present = false;
    for (const Touch& t : touches) present = present || t.fingerId == it->first;
    if (!present) {
      if (Button* b = it->second.pressed.Get()) b->pressedBy_ = 0;
      if (auto* h = dynamic_cast<PointerHandler*>(it->second.handler.Get()))
        h->OnPointerUp({it->first, it->second.last, it->second.press, {0, 0}});
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace hr
