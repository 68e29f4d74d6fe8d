// What a designer sets on menus in content files: the seven transition kinds (per menu and as the
// manager's defaults, inline or named), the four event lists, and the menu list's typed screens.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "tests/common/TestEngine.h"
#include "toolkit/menus/MenuManager.h"
#include "toolkit/menus/Transitions.h"

namespace CorvaneTools::Menus::test {

// A game screen class of the kind the game adds (the menu list checks it).
class TallyScreen : public Menu {};

}  // namespace CorvaneTools::Menus::test

HR_REFLECT(CorvaneTools::Menus::test::TallyScreen) { HR_BASE(CorvaneTools::Menus::Menu); }

namespace CorvaneTools::Menus::test {
namespace {

class MenuContentTest : public hr::test::EngineTest {
 protected:
  MenuContentTest() {
    MenuManager::ResetStatics();
    hr::Assets::SetRoot(root.Path());
    hr::InstallContentLoader(*engine);
  }
  ~MenuContentTest() override {
    engine.reset();
    MenuManager::ResetStatics();
    hr::Assets::SetRoot({});
  }
  void WriteResource(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(root.Path() / "resources");
    std::ofstream(root.Path() / "resources" / (name + ".json")) << text;
  }
  bool Load(const hr::Json& objects, std::vector<std::string>& errors) {
    hr::Scene& scene = engine->Scenes().CreateScene("FromFile");
    hr::Engine::Batch batch(*engine);
    return hr::LoadSceneText(hr::Json{{"objects", objects}}.dump(), "test.json", scene, errors);
  }
  void LoadOk(const hr::Json& objects) {
    std::vector<std::string> errors;
    EXPECT_TRUE(Load(objects, errors));
    for (const auto& e : errors) ADD_FAILURE() << e;
  }
  // A menu object with a body, the menu's fields given.
  static hr::Json MenuObject(const std::string& name, hr::Json fields, int id) {
    fields["body"] = {{"ref", id + 1}};
    return {{"id", id},
            {"name", name},
            {"transform", {{"type", "RectTransform"}}},
            {"components", {{{"type", "Menu"}, {"fields", fields}}}},
            {"children",
             {{{"id", id + 1},
               {"name", "Body"},
               {"transform", {{"type", "RectTransform"}}},
               {"components",
                {{{"type", "CanvasGroup"}},
                 {{"type", "Body"},
                  {"fields", {{"rectTransform", {{"ref", id + 1}}}, {"canvasGroup", {{"ref", id + 1}}}}}}}}}}}};
  }
  // The manager hides the menus it registers, so they are looked up inactive ones included.
  static Menu& MenuNamed(const std::string& name) {
    for (Menu* m : hr::FindObjectsOfType<Menu>(true))
      if (m->GetGameObject().Name() == name) return *m;
    throw hr::KeyNotFoundException("no menu named " + name);
  }

  hr::test::TempDir root;
};

struct KindCase {
  const char* kind;
  const char* fields;  // every field the kind has, so the written form is the same text
};

const KindCase kKinds[] = {
    {"Fade", R"({"_duration": 0.4, "_fromAlpha": 0.2, "_toAlpha": 0.9, "_curve": [[0, 0, 0, 0], [1, 1, 0, 0]]})"},
    {"Move", R"({"_duration": 0.3, "_curve": [], "_from": [0, -1], "_to": [0, 0]})"},
    {"MoveAndFade", R"({"_moveFadeProperties": {"FromAlpha": 0, "ToAlpha": 1, "FadeDelay": 0.1, "FadeDuration": 0.2,
        "FadeCurve": [], "MoveDelay": 0, "MoveDuration": 0.3, "MoveCurve": [], "FromPosition": [1, 0], "ToPosition": [0, 0]}})"},
    {"Pop", R"({"_popProperties": {"FromAlpha": 0, "ToAlpha": 1, "FadeDelay": 0, "FadeDuration": 0.25, "FadeCurve": [],
        "ScaleDelay": 0.05, "ScaleDuration": 0.2, "ScaleCurve": [], "FromScale": [0.9, 0.9, 1], "ToScale": [1, 1, 1]}})"},
    {"Scale", R"({"_duration": 0.5, "_curve": [], "_from": [0, 0, 0], "_to": [1, 1, 1]})"},
    {"Wait", R"({"duration": 0.75})"},
    {"Animator", R"({"duration": 0.6, "parameterType": 2, "parameterName": "Open", "parameterValueFloat": 0,
        "parameterValueInt": 0, "parameterValueBool": true})"},
};

// Each kind read from a scene file is that kind with those values, and writes back as it was read.
TEST_F(MenuContentTest, EveryTransitionKindRoundTripsThroughASceneFile) {
  hr::Json menus = hr::Json::array();
  int id = 1;
  for (const KindCase& k : kKinds) {
    menus.push_back(
        MenuObject(k.kind, {{"transitionIn", {{"type", k.kind}, {"fields", hr::Json::parse(k.fields)}}}}, id));
    id += 2;
  }
  LoadOk({{{"name", "MenuManager"}, {"components", {{{"type", "MenuManager"}}}}, {"children", menus}}});
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.kind);
    Menu& menu = MenuNamed(k.kind);
    ASSERT_NE(menu.transitionIn, nullptr);
    const hr::reflect::TypeInfo* type = hr::reflect::Registry::Instance().Find(typeid(*menu.transitionIn));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->ShortName(), k.kind);
    const hr::Json written = hr::reflect::GetField(menu, "transitionIn");
    EXPECT_EQ(written, (hr::Json{{"type", k.kind}, {"fields", hr::Json::parse(k.fields)}}));
    // And what is written reads back into another menu as the same transition.
    Menu& other = MenuNamed("Fade");
    std::string error;
    ASSERT_TRUE(hr::reflect::SetField(other, "transitionOut", written, &error)) << error;
    EXPECT_EQ(hr::reflect::GetField(other, "transitionOut"), written);
  }
  EXPECT_FLOAT_EQ(static_cast<Transitions::Wait&>(*MenuNamed("Wait").transitionIn).duration, 0.75f);
  EXPECT_EQ(static_cast<Transitions::Animator&>(*MenuNamed("Animator").transitionIn).parameterType,
            Transitions::Animator::ParameterTypes::Bool);
}

// The manager's defaults and a menu's own transition may name one shared record; the record is what
// the menu plays.
TEST_F(MenuContentTest, TransitionsMayBeNamedRecordsSharedByMenusAndTheManager) {
  WriteResource("SlowWait", R"({"type": "Wait", "fields": {"duration": 0.5}})");
  WriteResource("PopIn", R"({"type": "Pop"})");
  LoadOk({{{"name", "MenuManager"},
           {"components",
            {{{"type", "MenuManager"},
              {"fields", {{"transitionIn", {{"asset", "PopIn"}}}, {"transitionOut", {{"asset", "SlowWait"}}}}}}}},
           {"children", {MenuObject("Tally", {{"transitionIn", {{"asset", "SlowWait"}}}}, 1)}}}});
  MenuManager* manager = MenuManager::Instance();
  ASSERT_NE(manager, nullptr);
  Menu& menu = MenuNamed("Tally");
  EXPECT_EQ(menu.transitionIn, manager->TransitionOut()) << "one record for every use of the name";
  EXPECT_NE(dynamic_cast<Transitions::Pop*>(manager->TransitionIn().get()), nullptr);
  EXPECT_EQ(hr::reflect::GetField(*manager, "transitionOut"), (hr::Json{{"asset", "SlowWait"}}));

  menu.Show();
  Step(20);  // 1/3 s
  EXPECT_EQ(menu.State(), Menu::States::Show);
  Step(20);
  EXPECT_EQ(menu.State(), Menu::States::Shown);
}

TEST_F(MenuContentTest, ABadTransitionIsAContentError) {
  struct Case {
    const char* name;
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"no kind", R"({"_duration": 1})", "cannot be made"},
      {"not a menu transition", R"({"type": "CorvaneTools.Menus.MenuList"})", "is not a kind of"},
      {"an unknown kind", R"({"type": "Spiral"})", "unknown type 'Spiral'"},
      {"a missing record", R"({"asset": "Nowhere"})", "no resource named 'Nowhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    EXPECT_FALSE(Load(hr::Json::array({MenuObject(c.name, {{"transitionIn", hr::Json::parse(c.json)}}, 1)}), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("field 'transitionIn"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
}

// The four event lists call what the file names, at the four moments, and write back the calls.
TEST_F(MenuContentTest, TheFourEventListsComeFromContent) {
  const char* lists[] = {"OnShowStartEvent", "OnShowEndEvent", "OnHideStartEvent", "OnHideEndEvent"};
  hr::Json fields = hr::Json::object();
  hr::Json objects = hr::Json::array();
  for (int i = 0; i < 4; ++i) {
    objects.push_back({{"id", 10 + i}, {"name", lists[i]}, {"active", false}});
    fields[lists[i]] = {{{"target", {{"ref", 10 + i}}}, {"method", "SetActive"}, {"argument", true}}};
  }
  objects.push_back(MenuObject("Tally", fields, 1));
  LoadOk(objects);
  Menu& menu = MenuNamed("Tally");
  auto lit = [](const char* name) { return hr::GameObject::Find(name) != nullptr; };  // Find skips inactive ones
  menu.ShowImmediately();
  EXPECT_TRUE(lit("OnShowStartEvent"));
  EXPECT_TRUE(lit("OnShowEndEvent"));
  EXPECT_FALSE(lit("OnHideStartEvent"));
  menu.HideImmediately();
  EXPECT_TRUE(lit("OnHideStartEvent"));
  EXPECT_TRUE(lit("OnHideEndEvent"));
  const hr::Json written = hr::reflect::GetField(menu, "OnHideEndEvent");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0]["method"], "SetActive");
  EXPECT_EQ(written[0]["argument"], true);
}

// A new screen and the buttons that open and close it, written in content only: the buttons'
// onClick lists call the menus' Show and Hide and the manager's calls by menu name.
TEST_F(MenuContentTest, AScreenOpenedByAButtonIsContentOnly) {
  auto button = [](const char* name, hr::Json calls) {
    return hr::Json{{"name", name}, {"components", {{{"type", "Button"}, {"fields", {{"onClick", calls}}}}}}};
  };
  hr::Json home = MenuObject("Home", {{"showAtInit", true}}, 10);
  hr::Json credits = MenuObject("Credits", hr::Json::object(), 20);
  home["children"].push_back(button(
      "Open", {{{"target", {{"ref", 20}}}, {"method", "Show"}}, {{"target", {{"ref", 10}}}, {"method", "Hide"}}}));
  credits["children"].push_back(
      button("Back", {{{"target", {{"ref", "manager"}}}, {"method", "HideMenu"}, {"argument", "Credits"}},
                      {{"target", {{"ref", "manager"}}}, {"method", "ShowMenu"}, {"argument", "Home"}}}));
  credits["children"].push_back(button("Alone", {{{"target", {{"ref", 10}}}, {"method", "Show"}, {"argument", true}}}));
  LoadOk({{{"name", "MenuManager"},
           {"components", {{{"type", "MenuManager"}, {"id", "manager"}}}},
           {"children", {home, credits}}}});
  Menu& homeMenu = MenuNamed("Home");
  Menu& creditsMenu = MenuNamed("Credits");
  auto click = [](const char* name) {
    for (hr::Button* b : hr::FindObjectsOfType<hr::Button>(true))
      if (b->GetGameObject().Name() == name) return b->onClick.Invoke();
    FAIL() << "no button " << name;
  };
  ASSERT_EQ(homeMenu.State(), Menu::States::Shown);
  ASSERT_EQ(creditsMenu.State(), Menu::States::Hidden);

  click("Open");
  EXPECT_EQ(creditsMenu.State(), Menu::States::Shown);
  EXPECT_EQ(homeMenu.State(), Menu::States::Hidden);
  click("Back");
  EXPECT_EQ(creditsMenu.State(), Menu::States::Hidden);
  EXPECT_EQ(homeMenu.State(), Menu::States::Shown);
  click("Open");
  homeMenu.ShowImmediately();
  click("Alone");  // Show with closeShownMenus: the others go
  EXPECT_EQ(creditsMenu.State(), Menu::States::Hidden);
  EXPECT_EQ(homeMenu.State(), Menu::States::Shown);
}

// A call content cannot make is refused where it is written, naming the method.
TEST_F(MenuContentTest, AMenuCallThatDoesNotExistIsAContentError) {
  hr::Json menu = MenuObject("Home", hr::Json::object(), 10);
  menu["children"].push_back(
      {{"name", "Open"},
       {"components",
        {{{"type", "Button"}, {"fields", {{"onClick", {{{"target", {{"ref", 10}}}, {"method", "Open"}}}}}}}}}});
  std::vector<std::string> errors;
  EXPECT_FALSE(Load(hr::Json::array({menu}), errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("'Open' is not a method of"), std::string::npos) << errors.front();
}

// Once the game names a screen's class, wiring a menu of another class there is a content error.
TEST_F(MenuContentTest, TheMenuListHoldsTheScreensClasses) {
  ASSERT_TRUE(MenuList::SetScreenType<TallyScreen>("testMenu"));
  EXPECT_FALSE(MenuList::SetScreenType<TallyScreen>("nosuchMenu"));
  auto managerWith = [](int menuId, const char* menuType) {
    hr::Json menu = MenuObject("Screen", hr::Json::object(), menuId);
    menu["components"][0]["type"] = menuType;
    return hr::Json{
        {{"name", "MenuManager"},
         {"components", {{{"type", "MenuManager"}, {"fields", {{"menuList", {{"testMenu", {{"ref", menuId}}}}}}}}}},
         {"children", {menu}}}};
  };
  std::vector<std::string> errors;
  EXPECT_FALSE(Load(managerWith(1, "Menu"), errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("menuList.testMenu"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("'Screen' is a CorvaneTools.Menus.Menu, not a CorvaneTools.Menus.test.TallyScreen"),
            std::string::npos)
      << errors[0];

  LoadOk(managerWith(5, "TallyScreen"));
  MenuManager* manager = MenuManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->MenuList().TestMenu<TallyScreen>(), nullptr);
  MenuList::SetScreenType<Menu>("testMenu");  // any menu again, for the other tests
}

}  // namespace
}  // namespace CorvaneTools::Menus::test
