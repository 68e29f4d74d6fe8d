// A MenuManager with menus built in code, and a menu that records its notifications.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/common/TestEngine.h"
#include "toolkit/menus/MenuManager.h"
#include "toolkit/menus/Transitions.h"

namespace CorvaneTools::Menus::test {

using Calls = std::vector<std::string>;

// Each show or hide moment reaches this menu twice, through the virtual hook and through the event
// list, and each route appends its own tag to the bound list. Tests compare the whole list, so
// they check the order of the two routes as well as the fact that both ran.
class RecordingMenu : public Menu {
 public:
  // Borrowed, not owned. It stays null until Bind, and Rec drops what arrives before then.
  Calls* calls = nullptr;
  void Bind(Calls& c) {
    calls = &c;
    OnShowStartEvent.AddListener([this] { Rec("ShowStartEvent"); });
    OnShowEndEvent.AddListener([this] { Rec("ShowEndEvent"); });
    OnHideStartEvent.AddListener([this] { Rec("HideStartEvent"); });
    OnHideEndEvent.AddListener([this] { Rec("HideEndEvent"); });
  }
  void Rec(const char* s) {
    if (calls) calls->push_back(s);
  }

 protected:
  void OnShowStart() override { Rec("OnShowStart"); }
  void OnShowEnd() override { Rec("OnShowEnd"); }
  void OnHideStart() override { Rec("OnHideStart"); }
  void OnHideEnd() override { Rec("OnHideEnd"); }
};

// Adds no behaviour: it is a second type for lookups and casts by class. It is still a
// RecordingMenu, so a search for that type matches it too.
class OtherMenu : public RecordingMenu {};

class MenuTest : public hr::test::EngineTest {
 protected:
  struct Spec {
    std::string name;
    bool showAtInit = false;
    bool other = false;  // an OtherMenu
  };

  // The manager's object with one menu per spec below it; the manager wakes after they all exist.
  MenuManager& MakeManager(const std::vector<Spec>& specs) {
    hr::Engine::Batch batch(*engine);
    hr::GameObject& root = hr::GameObject::Create("MenuManager");
    MenuManager& manager = root.AddComponent<MenuManager>();
    for (const Spec& s : specs) MakeMenu(s, &root.GetTransform());
    return manager;
  }

  // A null parent leaves the menu outside any manager's tree, which is how a test gets one that
  // stays NotInit. Under MakeManager's batch the body is wired before the manager wakes.
  RecordingMenu& MakeMenu(const Spec& s, hr::Transform* parent) {
    hr::GameObject& go = hr::GameObject::Create(s.name);
    go.ReplaceTransform<RectTransform>();
    if (parent) go.GetTransform().SetParent(parent, false);
    RecordingMenu& menu = s.other ? go.AddComponent<OtherMenu>() : go.AddComponent<RecordingMenu>();
    menu.showAtInit = s.showAtInit;
    hr::GameObject& bodyGo = hr::GameObject::Create("Body");
    auto& rect = bodyGo.ReplaceTransform<RectTransform>();
    rect.SetSizeDelta({200, 100});
    bodyGo.GetTransform().SetParent(&go.GetTransform(), false);
    Body& body = bodyGo.AddComponent<Body>();
    body.rectTransform = &rect;
    body.canvasGroup = &bodyGo.AddComponent<CanvasGroup>();
    menu.body = &body;
    menu.Bind(calls);
    menus.push_back(&menu);
    return menu;
  }

  // The default alphas make a fade in; for a hide, pass 1 and 0.
  static std::shared_ptr<Transitions::Fade> MakeFade(float duration, float from = 0, float to = 1) {
    auto f = std::make_shared<Transitions::Fade>();
    f->_duration = duration;
    f->_fromAlpha = from;
    f->_toAlpha = to;
    return f;
  }

  static float AlphaOf(const Menu& m) { return ui::Alpha(*m.Body()->CanvasGroup()); }
  static hr::Vector2 PositionOf(const Menu& m) { return ui::AnchoredPosition(*m.Body()->RectTransform()); }
  static bool Active(const Menu& m) { return m.GetGameObject().ActiveSelf(); }
  // The tag is captured as a pointer, not copied, so pass a string literal or something that
  // outlives the callback.
  Menu::Callback Cb(const char* tag = "cb") {
    return [this, tag] { calls.push_back(tag); };
  }
  // Steps frames until `seconds` of time have passed (1/60 s frames).
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // Shared by all menus of the test; entries do not say which menu made them.
  Calls calls;
  // In order of creation, so indexes match the spec list, including menus the manager refused.
  std::vector<RecordingMenu*> menus;
};

}  // namespace CorvaneTools::Menus::test
