/*
 * Keeps the register of menus and carries out bulk hiding, input blocking and the running of
 * transitions. Awake passes each menu below the manager to AddMenu, which files it in a map for
 * lookup by ID and in a list that keeps registration order; the filters and bulk operations walk
 * that list. Transition routines run as coroutines on the manager, keyed by menu instance, while a
 * separate counter decides when the blocker is up. The last part ties screen references to
 * content: reading one checks the menu against the class named for its field.
 */
#include "toolkit/menus/MenuManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "toolkit/menus/Transitions.h"

namespace CorvaneTools::Menus {

// SetScreenCheck accepts just the names in this table, so a screen added to the struct needs a row
// here and a line in the reflection block below.
const std::vector<std::pair<const char*, ScreenRef MenuList::*>>& MenuList::Fields() {
  static const std::vector<std::pair<const char*, ScreenRef MenuList::*>> fields{
      {"ballStackMenu", &MenuList::ballStackMenu},
      {"currencyMenu", &MenuList::currencyMenu},
      {"failMenu", &MenuList::failMenu},
      {"levelDisplayMenu", &MenuList::levelDisplayMenu},
      {"minigameShotMenu", &MenuList::minigameShotMenu},
      {"moneyShotIntroMenu", &MenuList::moneyShotIntroMenu},
      {"moneyShotPrizeMenu", &MenuList::moneyShotPrizeMenu},
      {"moneyShotTutoMenu", &MenuList::moneyShotTutoMenu},
      {"scoreMenu", &MenuList::scoreMenu},
      {"testMenu", &MenuList::testMenu},
      {"tutoMenu", &MenuList::tutoMenu},
      {"victoryMenu", &MenuList::victoryMenu},
  };
  return fields;
}

namespace {
// The class name serves the error text; accepts is the cast test that SetScreenType builds for
// that class.
struct ScreenCheck {
  std::string className;
  bool (*accepts)(const Menu&) = nullptr;
};
// Created on first use because SetScreenType is meant to be called from static initializers in
// other source files, whose order is not fixed. The transparent comparator lets a string_view be
// looked up without building a string.
std::map<std::string, ScreenCheck, std::less<>>& ScreenChecks() {
  static std::map<std::string, ScreenCheck, std::less<>> checks;
  return checks;
}
}  // namespace

bool MenuList::SetScreenCheck(std::string_view field, const std::type_info& type, bool (*accepts)(const Menu&)) {
  bool known = false;
  for (const auto& [name, member] : Fields()) known = known || field == name;
  if (!known) return false;
  // Naming a class for the same field again replaces the earlier check.
  ScreenChecks()[std::string(field)] = {hr::reflect::NormalizeTypeName(hr::reflect::Demangle(type.name())), accepts};
  return true;
}

std::string MenuList::ScreenMismatch(std::string_view field, const Menu& menu) {
  auto it = ScreenChecks().find(field);
  if (it == ScreenChecks().end() || it->second.accepts(menu)) return {};
  const hr::reflect::TypeInfo* t = hr::reflect::Registry::Instance().OfObject(menu);
  return "'" + menu.GetGameObject().Name() + "' is a " + (t ? t->Name() : std::string(menu.TypeName())) + ", not a " +
         it->second.className;
}

void MenuManager::Awake() {
  Singleton<MenuManager>::Awake();
  // Tree order, inactive menus included.
  for (Menu* menu : GetGameObject().GetComponentsInChildren<Menu>(true)) AddMenu(*menu);
  // Menu::Initialize shows or hides without a transition, so the registration above takes no block
  // itself. The blocker starts inactive, matching a count of 0.
  CreateBlocker();
}

void MenuManager::CreateBlocker() {
  hr::GameObject& go = hr::GameObject::Create("Blocker", GetGameObject().GetScene());
  go.GetTransform().SetParent(&GetTransform(), false);
  ui::MakeBlocker(go, kBlockerSortingOrder);
  go.SetActive(false);
  blocker = hr::Ref<hr::GameObject>(&go);
}

void MenuManager::SetBlockerActive(bool active) {
  if (hr::GameObject* go = blocker.Get()) go->SetActive(active);
}

// Returns a snapshot in registration order, so menus registered or removed while a caller walks it
// do not disturb the loop. Entries whose menu is gone are skipped.
std::vector<Menu*> MenuManager::Filter(bool (*pred)(const Menu&)) const {
  std::vector<Menu*> out;
  for (const auto& ref : menusInList)
    if (Menu* m = ref.Get(); m && pred(*m)) out.push_back(m);
  return out;
}

std::vector<Menu*> MenuManager::DisplayedMenus() const {
  return Filter([](const Menu& m) { return m.IsDisplayed(); });
}
std::vector<Menu*> MenuManager::ShownOrAlmostMenus() const {
  return Filter([](const Menu& m) { return m.IsShownOrAlmost(); });
}
std::vector<Menu*> MenuManager::HiddenOrAlmostMenus() const {
  return Filter([](const Menu& m) { return m.IsHiddenOrAlmost(); });
}

// Acts on a change of value only, and reaches the menus registered at that moment; one registered
// later keeps its own invisibleMode.
void MenuManager::SetInvisibleMode(bool value) {
  if (value == invisibleMode_) return;
  invisibleMode_ = value;
  for (Menu* m : Filter([](const Menu& m) { return m.InInvisibleList; })) m->SetInvisibleMode(value);
}

// An entry whose menu has been destroyed counts as not found. It stays in the map until AddMenu
// reuses the ID.
Menu* MenuManager::GetMenu(std::string_view name) const {
  auto it = menusInDictionnary.find(name);
  if (it == menusInDictionnary.end() || !it->second) {
    hr::Log::Error("Unable to find menu " + std::string(name) + "!");
    return nullptr;
  }
  return it->second.Get();
}

// The ID is taken while a live menu holds it, so passing the same menu twice also ends in the
// refusal and deactivates it. An entry left by a destroyed menu does not count and is overwritten.
void MenuManager::AddMenu(Menu& menu) {
  const std::string& id = menu.ID();
  if (auto it = menusInDictionnary.find(id); it != menusInDictionnary.end() && it->second) {
    hr::Log::Errorf("MenuManager: a menu with the ID '{}' is already registered; '{}' is left out and deactivated", id,
                    menu.DebugPath());
    // Unregistered, nothing would ever hide it: it must not stay on screen.
    menu.GetGameObject().SetActive(false);
    return;
  }
  menusInDictionnary[id] = hr::Ref<Menu>(&menu);
  menusInList.emplace_back(&menu);
  if (auto* rect = dynamic_cast<RectTransform*>(&menu.GetTransform())) ui::SetAnchoredPosition(*rect, {0, 0});
  // Must come last: with showAtInit this runs the show hooks and events, which can then already
  // find the menu through the manager.
  menu.Initialize();
}

// The pointer comparison matters for a refused duplicate: it shares its ID with the registered
// menu, and removing it must not drop that one. The list pass also sweeps out entries of destroyed
// menus.
void MenuManager::RemoveMenu(Menu& menu) {
  if (auto it = menusInDictionnary.find(menu.ID()); it != menusInDictionnary.end() && it->second.Get() == &menu)
    menusInDictionnary.erase(it);
  std::erase_if(menusInList, [&](const hr::Ref<Menu>& m) { return m.Get() == &menu || !m; });
}

void MenuManager::ShowMenu(const std::string& name) {
  if (Menu* m = GetMenu(name)) m->Show();
}

void MenuManager::HideMenu(const std::string& name) {
  if (Menu* m = GetMenu(name)) m->Hide();
}

void MenuManager::HideAllMenusImmediately() {
  for (Menu* m : ShownOrAlmostMenus()) {
    hr::Ref<Menu> ref(m);
    if (ref) ref->HideImmediately();
  }
}

// The callback waits for the menus in Shown or Show. One still in Show reports at once, because
// Hide then merely replays its notifications; menus already in Hide are not waited for.
void MenuManager::HideAllMenus(Menu::Callback callback) {
  std::vector<hr::Ref<Menu>> menus;
  for (Menu* m : ShownOrAlmostMenus()) menus.emplace_back(m);
  if (menus.empty()) {
    // Nothing to wait for: a caller waiting on the callback must not hang.
    if (callback) callback();
    return;
  }
  // The full count is set before the first Hide, since a hide without a transition reports inside
  // the loop below. With three menus it goes 3, 2, 1, 0 and the third report runs the callback;
  // counting up during the loop could reach 0 after the first. Both values are shared because end
  // steps outlive this call.
  auto remaining = std::make_shared<int>(static_cast<int>(menus.size()));
  auto pending = std::make_shared<Menu::Callback>(std::move(callback));
  auto oneDone = [remaining, pending] {
    if (--*remaining > 0 || !*pending) return;
    // Emptied before the call so that it runs once: an extra report would take the count to -1,
    // pass the first test and must find nothing left.
    Menu::Callback run = std::move(*pending);
    *pending = nullptr;
    run();
  };
  for (auto& m : menus)
    if (m) m->Hide(oneDone, nullptr, true);
}

void MenuManager::Block() {
  ++block;
  SetBlockerActive(true);
}

// Two blocks need two calls: 2 to 1 keeps the blocker up, 1 to 0 lowers it. With force all are
// dropped at once; a holder releasing afterwards brings the count to -1, which is reset to 0 so
// that the next Block still counts as 1.
void MenuManager::Unblock(bool force) {
  --block;
  if (block <= 0 || force) {
    block = 0;
    SetBlockerActive(false);
  }
}

void MenuManager::PlayTransition(Menu& menu, hr::Routine routine) {
  // The old run is ended first, so its end step cannot change the menu's state under the new one.
  StopTransition(menu);
  const uint64_t key = menu.GetInstanceID();
  const hr::Coroutine started = StartCoroutine(std::move(routine));
  // A zero-length transition has already ended inside StartCoroutine.
  if (!started.IsRunning()) return;
  if (auto it = transitioners_.find(key); it != transitioners_.end() && it->second.IsRunning()) {
    // Its first step started a newer run for the same menu: that one wins.
    StopCoroutine(started);
    return;
  }
  transitioners_[key] = started;
}

// The handle is copied and its entry erased before the stop. Stopping destroys the routine with
// its captures, whose release calls back into the manager, and by then the map no longer lists the
// run.
void MenuManager::StopTransition(Menu& menu) {
  auto it = transitioners_.find(menu.GetInstanceID());
  if (it == transitioners_.end()) return;
  const hr::Coroutine c = it->second;
  transitioners_.erase(it);
  StopCoroutine(c);
}

bool MenuManager::HasTransition(const Menu& menu) const {
  auto it = transitioners_.find(menu.GetInstanceID());
  // A routine that ends by itself leaves its entry behind, so finding one is not enough.
  return it != transitioners_.end() && it->second.IsRunning();
}

}  // namespace CorvaneTools::Menus

namespace hr::reflect {
// A screen of the menu list reads as a reference to a menu, checked against the screen's class.
template <>
struct Codec<CorvaneTools::Menus::ScreenRef> {
  using ScreenRef = CorvaneTools::Menus::ScreenRef;
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      // Borrows the description of a plain menu reference and changes the C++ type alone.
      TypeDesc r = Codec<Ref<CorvaneTools::Menus::Menu>>::Desc();
      r.cpp = typeid(ScreenRef);
      return r;
    }();
    return d;
  }
  static void Write(const ScreenRef& v, Json& out, WriteContext& ctx) {
    Codec<Ref<CorvaneTools::Menus::Menu>>::Write(v.menu, out, ctx);
  }
  static bool Read(ScreenRef& v, const Json& in, ReadContext& ctx) {
    // Read into a local first, so a failed read or a wrong class leaves the old reference in
    // place. A null reference passes without a class check.
    Ref<CorvaneTools::Menus::Menu> menu;
    if (!Codec<Ref<CorvaneTools::Menus::Menu>>::Read(menu, in, ctx)) return false;
    if (menu) {
      const std::string mismatch = CorvaneTools::Menus::MenuList::ScreenMismatch(v.Field(), *menu);
      if (!mismatch.empty()) {
        ctx.Error(mismatch);
        return false;
      }
    }
    v.menu = menu;
    return true;
  }
  static void Copy(ScreenRef& dst, const ScreenRef& src, CloneContext& ctx) {
    Codec<Ref<CorvaneTools::Menus::Menu>>::Copy(dst.menu, src.menu, ctx);
  }
};
}  // namespace hr::reflect

HR_REFLECT(CorvaneTools::Menus::MenuList) {
  HR_FIELD(ballStackMenu);
  HR_FIELD(currencyMenu);
  HR_FIELD(failMenu);
  HR_FIELD(levelDisplayMenu);
  HR_FIELD(minigameShotMenu);
  HR_FIELD(moneyShotIntroMenu);
  HR_FIELD(moneyShotPrizeMenu);
  HR_FIELD(moneyShotTutoMenu);
  HR_FIELD(scoreMenu);
  HR_FIELD(testMenu);
  HR_FIELD(tutoMenu);
  HR_FIELD(victoryMenu);
}

// The menus register themselves (from the tree) and the blocker is made when the manager wakes.
// The default transitions are shared records of seven kinds (Transitions.cpp).
HR_REFLECT(CorvaneTools::Menus::MenuManager) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(transitionIn);
  HR_FIELD(transitionOut);
  HR_FIELD(menuList);
  HR_METHOD(ShowMenu, "name");
  HR_METHOD(HideMenu, "name");
  // Content uses the short name, while the call goes to the wrapper that takes no callback.
  t.Method("HideAllMenus", &CorvaneTools::Menus::MenuManager::HideAllMenusFromContent);
  HR_METHOD(HideAllMenusImmediately);
}
