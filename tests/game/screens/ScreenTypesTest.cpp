// The game's screen classes are named for their menu-list fields: a scene that wires a plain menu
// into one of them fails to load, naming the field.
#include <gtest/gtest.h>

#include "tests/common/SceneText.h"
#include "tests/common/TestEngine.h"

namespace screen_types_test {

class ScreenTypesTest : public hr::test::EngineTest {};

// A row pairs a field of the menu list with the class that field demands. For the first row the
// one error has to contain both "menuList.victoryMenu" and "not a Menus.VictoryMenu", so the
// message names the field and the wanted class.
TEST_F(ScreenTypesTest, APlainMenuInAGameScreensFieldIsAContentError) {
  struct Case {
    const char* field;
    const char* screenClass;
  } cases[] = {{"victoryMenu", "Menus.VictoryMenu"},
               {"failMenu", "Menus.FailMenu"},
               {"levelDisplayMenu", "Menus.LevelDisplayMenu"},
               {"scoreMenu", "Menus.ScoreMenu"},
               {"tutoMenu", "Menus.TutoMenu"},
               {"ballStackMenu", "Menus.BallStackMenu"},
               {"testMenu", "Menus.TestMenu"},
               {"currencyMenu", "Menus.CurrencyMenu"},
               {"moneyShotIntroMenu", "Menus.MoneyShotIntroMenu"},
               {"moneyShotTutoMenu", "Menus.MoneyShotTutoMenu"},
               {"moneyShotPrizeMenu", "Menus.MoneyShotPrizeMenu"},
               {"minigameShotMenu", "Menus.MinigameShotMenu"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The field name is spliced in as a JSON key between two raw strings. Its reference points at
    // the child with id 1, which does carry a Menu, so the class is what is wrong with the wiring,
    // not a missing target.
    const std::string text = std::string(R"({"objects": [{"name": "MenuManager", "components": [
      {"type": "MenuManager", "fields": {"menuList": {")") +
                             c.field + R"(": {"ref": 1, "component": "Menu"}}}}],
      "children": [{"id": 1, "name": "Screen", "components": [{"type": "Menu"}]}]}]})";
    std::vector<std::string> errors;
    EXPECT_FALSE(hr::test::LoadSceneText(text, errors));
    // An ASSERT, because errors[0] is read next and an empty list would be indexed out of range.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::string("menuList.") + c.field), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(std::string("not a ") + c.screenClass), std::string::npos) << errors[0];
  }
}

}  // namespace screen_types_test
