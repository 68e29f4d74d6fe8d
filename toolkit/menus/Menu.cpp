#include "toolkit/menus/Menu.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "toolkit/menus/MenuManager.h"
#include "toolkit/menus/Transitions.h"

namespace CorvaneTools::Menus {

namespace {
// The block a show or hide took, given back once: by the transition's end step, or when the run is
// stopped before its end (a newer transition for the menu, SetToFrom, SetToTo), whose end step then
// never runs. The run's routine owns the end step and so this hold; stopping it lets both go.
class BlockHold {
 public:
  explicit BlockHold(MenuManager* manager) : manager_(manager) {
    if (manager) manager->Block();
  }
  BlockHold(const BlockHold&) = delete;
  BlockHold& operator=(const BlockHold&) = delete;
  ~BlockHold() { Release(); }
  void Release() {
    MenuManager* manager = manager_.Get();
    manager_ = nullptr;
    if (manager) manager->Unblock(false);
  }

 private:
  hr::Ref<MenuManager> manager_;
};

std::shared_ptr<BlockHold> TakeBlock(bool autoBlock, MenuManager* manager) {
  return autoBlock && manager ? std::make_shared<BlockHold>(manager) : nullptr;
}
}  // namespace

const std::string& Menu::ID() const { return GetGameObject().Name(); }

void Menu::SetInvisibleMode(bool value) {
  invisibleMode = value;
  if (auto* group = overrideCanvasGroup.Get()) ui::SetAlpha(*group, value ? 0.0f : 1.0f);
}

void Menu::Initialize() {
  if (showAtInit) {
    ShowImmediately({}, false);
  } else {
    state = States::Hidden;
    GetGameObject().SetActive(false);
  }
}

void Menu::SetActive(bool active) {
  GetGameObject().SetActive(active);
  if (active) ForceScreenSpaceMode();
}

void Menu::ForceScreenSpaceMode() { ui::ForceScreenSpaceCamera(GetGameObject(), 1.0f); }

void Menu::RunShowNotifications(const Callback& callback) {
  OnShowStart();
  OnShowStartEvent.Invoke();
  if (callback) callback();
  OnShowEnd();
  OnShowEndEvent.Invoke();
}

void Menu::RunHideNotifications(const Callback& callback) {
  OnHideStart();
  OnHideStartEvent.Invoke();
  if (callback) callback();
  OnHideEnd();
  OnHideEndEvent.Invoke();
}

void Menu::Show(Callback callback, bool closeShownMenus, TransitionRef transition, bool autoBlock) {
  MenuManager* manager = MenuManager::Instance();
  // Before the state test, so a menu that is itself shown starts hiding here too.
  if (closeShownMenus && manager) manager->HideAllMenus();
  if (state != States::Hidden) {
    RunShowNotifications(callback);
    return;
  }
  TransitionRef t = transition ? transition : transitionIn ? transitionIn : manager ? manager->TransitionIn() : nullptr;
  if (!t) {
    ShowImmediately(std::move(callback), false);
    return;
  }
  state = States::Show;
  OnShowStart();
  OnShowStartEvent.Invoke();
  SetActive(true);
  auto hold = TakeBlock(autoBlock, manager);
  hr::Ref<Menu> self(this);
  t->Play(*this, [self, callback = std::move(callback), hold] {
    // The blocker is lowered even when the menu went away meanwhile, or it would stay up for good.
    if (hold) hold->Release();
    Menu* menu = self.Get();
    if (!menu) return;
    menu->state = States::Shown;
    if (callback) callback();
    menu->OnShowEnd();
    menu->OnShowEndEvent.Invoke();
  });
}

void Menu::Hide(Callback callback, TransitionRef transition, bool autoBlock) {
  if (state != States::Shown) {
    RunHideNotifications(callback);
    return;
  }
  MenuManager* manager = MenuManager::Instance();
  TransitionRef t = transition      ? transition
                    : transitionOut ? transitionOut
                    : manager       ? manager->TransitionOut()
                                    : nullptr;
  if (!t) {
    HideImmediately(std::move(callback));
    return;
  }
  state = States::Hide;
  OnHideStart();
  OnHideStartEvent.Invoke();
  auto hold = TakeBlock(autoBlock, manager);
  hr::Ref<Menu> self(this);
  t->Play(*this, [self, t, callback = std::move(callback), hold] {
    Menu* menu = self.Get();
    if (menu) {
      menu->state = States::Hidden;
      menu->SetActive(false);
      // Back to the transition's starting pose for the next showing.
      t->SetToFrom(*menu);
    }
    if (hold) hold->Release();
    if (!menu) return;
    if (callback) callback();
    menu->OnHideEnd();
    menu->OnHideEndEvent.Invoke();
  });
}

void Menu::ShowImmediately(Callback callback, bool closeShownMenus) {
  if (closeShownMenus)
    if (MenuManager* manager = MenuManager::Instance()) manager->HideAllMenusImmediately();
  state = States::Shown;
  SetActive(true);
  RunShowNotifications(callback);
}

void Menu::HideImmediately(Callback callback) {
  state = States::Hidden;
  SetActive(false);
  RunHideNotifications(callback);
}

}  // namespace CorvaneTools::Menus

HR_REFLECT(CorvaneTools::Menus::Body) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(rectTransform);
  HR_FIELD(canvasGroup);
}

// The transitions are shared records of seven kinds (Transitions.cpp); null: the manager's default.
HR_REFLECT(CorvaneTools::Menus::Menu) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(transitionIn);
  HR_FIELD(transitionOut);
  HR_FIELD(showAtInit);
  HR_FIELD(body);
  HR_FIELD(overrideCanvasGroup);
  HR_FIELD(invisibleMode);
  HR_FIELD(OnShowStartEvent);
  HR_FIELD(OnShowEndEvent);
  HR_FIELD(OnHideStartEvent);
  HR_FIELD(OnHideEndEvent);
  HR_FIELD(InInvisibleList);
  t.Method("Show", &CorvaneTools::Menus::Menu::ShowFromContent, {{"closeShownMenus", false}});
  t.Method("Hide", &CorvaneTools::Menus::Menu::HideFromContent);
  t.Method("ShowImmediately", &CorvaneTools::Menus::Menu::ShowImmediatelyFromContent);
  t.Method("HideImmediately", &CorvaneTools::Menus::Menu::HideImmediatelyFromContent);
}
