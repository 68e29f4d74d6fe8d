// The single owner of the game's menus: registers every Menu below its object when it wakes up,
// keeps the full-screen input blocker (raised while transitions run, nested), the invisible mode, and
// hosts the transition routines, at most one per menu.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"
#include "toolkit/core/Singleton.h"
#include "toolkit/menus/Menu.h"

namespace CorvaneTools::Menus {

// One game screen in the menu list. The game's screen classes live above the toolkit: as each one
// arrives, the game names it for its field (MenuList::SetScreenType), and from then on content that
// wires a menu of another class there is an error naming the field, not a null at run time.
class ScreenRef {
 public:
  explicit ScreenRef(const char* field) : field_(field) {}
  ScreenRef(const ScreenRef&) = default;
  // Keeps its own field name: only the reference travels.
  ScreenRef& operator=(const ScreenRef& o) {
    menu = o.menu;
    return *this;
  }
  ScreenRef& operator=(Menu* m) {
    menu = m;
    return *this;
  }
  const char* Field() const { return field_; }
  Menu* Get() const { return menu.Get(); }
  explicit operator bool() const { return static_cast<bool>(menu); }

  hr::Ref<Menu> menu;

 private:
  const char* field_;
};

// Typed shortcuts to the game screens. Until a screen has its own class it is a plain Menu; each
// accessor takes the type to cast to (Menu by default) and returns null when the menu is not of it.
struct MenuList {
  ScreenRef ballStackMenu{"ballStackMenu"};
  ScreenRef currencyMenu{"currencyMenu"};
  ScreenRef failMenu{"failMenu"};
  ScreenRef levelDisplayMenu{"levelDisplayMenu"};
  ScreenRef minigameShotMenu{"minigameShotMenu"};
  ScreenRef moneyShotIntroMenu{"moneyShotIntroMenu"};
  ScreenRef moneyShotPrizeMenu{"moneyShotPrizeMenu"};
  ScreenRef moneyShotTutoMenu{"moneyShotTutoMenu"};
  ScreenRef scoreMenu{"scoreMenu"};
  ScreenRef testMenu{"testMenu"};
  ScreenRef tutoMenu{"tutoMenu"};
  ScreenRef victoryMenu{"victoryMenu"};

#define HR_MENU_LIST_ACCESSOR(Name, field) \
  template <class T = Menu>                \
  T* Name() const {                        \
    return dynamic_cast<T*>(field.Get());  \
  }
  HR_MENU_LIST_ACCESSOR(BallStackMenu, ballStackMenu)
  HR_MENU_LIST_ACCESSOR(CurrencyMenu, currencyMenu)
  HR_MENU_LIST_ACCESSOR(FailMenu, failMenu)
  HR_MENU_LIST_ACCESSOR(LevelDisplayMenu, levelDisplayMenu)
  HR_MENU_LIST_ACCESSOR(MinigameShotMenu, minigameShotMenu)
  HR_MENU_LIST_ACCESSOR(MoneyShotIntroMenu, moneyShotIntroMenu)
  HR_MENU_LIST_ACCESSOR(MoneyShotPrizeMenu, moneyShotPrizeMenu)
  HR_MENU_LIST_ACCESSOR(MoneyShotTutoMenu, moneyShotTutoMenu)
  HR_MENU_LIST_ACCESSOR(ScoreMenu, scoreMenu)
  HR_MENU_LIST_ACCESSOR(TestMenu, testMenu)
  HR_MENU_LIST_ACCESSOR(TutoMenu, tutoMenu)
  HR_MENU_LIST_ACCESSOR(VictoryMenu, victoryMenu)
#undef HR_MENU_LIST_ACCESSOR

  // The field names in declaration order, with a pointer to each field.
  static const std::vector<std::pair<const char*, ScreenRef MenuList::*>>& Fields();

  // The class the screen of `field` has (T derives from Menu), next to the class's registration:
  //   static const bool kScoreScreen = MenuList::SetScreenType<ScoreMenu>("scoreMenu");
  // False for a field the list does not have.
  template <class T>
  static bool SetScreenType(std::string_view field) {
    static_assert(std::is_base_of_v<Menu, T>);
    return SetScreenCheck(field, typeid(T), [](const Menu& m) { return dynamic_cast<const T*>(&m) != nullptr; });
  }
  // Why `menu` cannot be the screen of `field`; empty when it can (or no class was named).
  static std::string ScreenMismatch(std::string_view field, const Menu& menu);

 private:
  static bool SetScreenCheck(std::string_view field, const std::type_info& type, bool (*accepts)(const Menu&));
};

class MenuManager : public Core::Singleton<MenuManager> {
 public:
  static constexpr Core::SingletonAttribute singletonAttribute{
      Core::SingletonAttribute::DontDestroyOnLoadMode::Enable, Core::SingletonAttribute::MultipleInstanceMode::Replace,
      Core::SingletonAttribute::AutoCreateMode::Disable, Core::SingletonAttribute::DestroyMode::GameObject};

  std::map<std::string, hr::Ref<Menu>, std::less<>> menusInDictionnary;
  std::vector<hr::Ref<Menu>> menusInList;
  Menu::TransitionRef transitionIn;
  Menu::TransitionRef transitionOut;
  Menus::MenuList menuList;
  hr::Ref<hr::GameObject> blocker;
  int32_t block = 0;

  static constexpr int kBlockerSortingOrder = 999999;

  const std::map<std::string, hr::Ref<Menu>, std::less<>>& Menus() const { return menusInDictionnary; }
  const std::vector<hr::Ref<Menu>>& MenusAsList() const { return menusInList; }
  const Menu::TransitionRef& TransitionIn() const { return transitionIn; }
  const Menu::TransitionRef& TransitionOut() const { return transitionOut; }
  const Menus::MenuList& MenuList() const { return menuList; }
  Menus::MenuList& MenuList() { return menuList; }
  bool IsBlocked() const { return block > 0; }
  std::vector<Menu*> DisplayedMenus() const;
  std::vector<Menu*> ShownOrAlmostMenus() const;
  std::vector<Menu*> HiddenOrAlmostMenus() const;
  bool InvisibleMode() const { return invisibleMode_; }
  void SetInvisibleMode(bool value);

  // The menu registered under that ID; logs an error and returns null when there is none.
  Menu* GetMenu(std::string_view name) const;
  // The first registered menu of type T, or null.
  template <class T>
  T* GetMenu() const {
    for (const auto& m : menusInList)
      if (auto* t = dynamic_cast<T*>(m.Get())) return t;
    return nullptr;
  }
  // Registers a menu, puts its rectangle at its anchors and initializes it. A second menu with an ID
  // already registered is refused with a logged error and deactivated (the others still register).
  void AddMenu(Menu& menu);
  void RemoveMenu(Menu& menu);

  void HideAllMenusImmediately();
  void HideAllMenus(Menu::Callback callback = {});
  // For content event lists, menus by ID: "ShowMenu" and "HideMenu" as a menu's own Show and Hide
  // (an unknown name is logged, as GetMenu does), "HideAllMenus" without a callback.
  void ShowMenu(const std::string& name);
  void HideMenu(const std::string& name);
  void HideAllMenusFromContent() { HideAllMenus(); }

  void Block();
  void Unblock(bool force = false);

  // Runs a transition routine for the menu, ending the one it already runs there (whose end step then
  // never runs).
  void PlayTransition(Menu& menu, hr::Routine routine);
  void StopTransition(Menu& menu);
  bool HasTransition(const Menu& menu) const;

  void Awake() override;

 protected:
  bool isBlocked() const { return block > 0; }

 private:
  std::vector<Menu*> Filter(bool (*pred)(const Menu&)) const;
  void CreateBlocker();
  void SetBlockerActive(bool active);

  bool invisibleMode_ = false;
  std::unordered_map<uint64_t, hr::Coroutine> transitioners_;
};

}  // namespace CorvaneTools::Menus
