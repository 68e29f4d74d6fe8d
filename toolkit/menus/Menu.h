// A screen of the game: a component on its own canvas object below the MenuManager. It is shown or
// hidden at once or through a Transition that animates its Body; while a transition runs the menu is in
// Show or Hide. Show and Hide from any other state only replay their notifications (see Menu.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"
#include "toolkit/menus/UiTypes.h"

namespace CorvaneTools::Menus::Transitions {
class Transition;
}

namespace CorvaneTools::Menus {

class MenuManager;

// The part of a menu that transitions animate.
class Body : public hr::Behaviour {
 public:
  hr::Ref<Menus::RectTransform> rectTransform;
  hr::Ref<Menus::CanvasGroup> canvasGroup;

  Menus::RectTransform* RectTransform() const { return rectTransform.Get(); }
  Menus::CanvasGroup* CanvasGroup() const { return canvasGroup.Get(); }
};

class Menu : public hr::Behaviour {
 public:
  enum class States : int32_t { NotInit = 0, Hidden = 1, Hide = 2, Shown = 3, Show = 4 };
  using Callback = std::function<void()>;
  using TransitionRef = std::shared_ptr<Transitions::Transition>;

  States state = States::NotInit;
  TransitionRef transitionIn;
  TransitionRef transitionOut;
  bool showAtInit = false;
  hr::Ref<Menus::Body> body;
  hr::Ref<Menus::CanvasGroup> overrideCanvasGroup;
  bool invisibleMode = false;
  // Calls set in content, then listeners added from code (AddListener).
  hr::EventList OnShowStartEvent;
  hr::EventList OnShowEndEvent;
  hr::EventList OnHideStartEvent;
  hr::EventList OnHideEndEvent;
  bool InInvisibleList = false;

  // The menu's key in the manager: its object's name.
  const std::string& ID() const;
  States State() const { return state; }
  bool IsDisplayed() const { return state == States::Hide || state == States::Shown || state == States::Show; }
  bool IsShownOrAlmost() const { return state == States::Shown || state == States::Show; }
  bool IsHiddenOrAlmost() const { return state == States::Hidden || state == States::Hide; }
  Menus::Body* Body() const { return body.Get(); }
  bool InvisibleMode() const { return invisibleMode; }
  void SetInvisibleMode(bool value);

  // Called once by the manager when it registers the menu.
  virtual void Initialize();

  void Show(Callback callback = {}, bool closeShownMenus = false, TransitionRef transition = {}, bool autoBlock = true);
  void ShowImmediately(Callback callback = {}, bool closeShownMenus = false);
  void Hide(Callback callback = {}, TransitionRef transition = {}, bool autoBlock = true);
  void HideImmediately(Callback callback = {});

  // The calls content event lists make (a button's onClick): "Show" (its argument closeShownMenus,
  // false when left out), "Hide", "ShowImmediately" and "HideImmediately", each with the menu's
  // own transition and no callback.
  void ShowFromContent(bool closeShownMenus) { Show({}, closeShownMenus); }
  void HideFromContent() { Hide(); }
  void ShowImmediatelyFromContent() { ShowImmediately(); }
  void HideImmediatelyFromContent() { HideImmediately(); }

  // Screen-space-camera mode on the main UI camera, one unit in front of it.
  void ForceScreenSpaceMode();

 protected:
  virtual void OnShowStart() {}
  virtual void OnShowEnd() {}
  virtual void OnHideStart() {}
  virtual void OnHideEnd() {}

 private:
  void SetActive(bool active);
  void RunShowNotifications(const Callback& callback);
  void RunHideNotifications(const Callback& callback);
};

}  // namespace CorvaneTools::Menus
