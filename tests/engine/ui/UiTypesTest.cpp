/*
 * Drives UI components by name through the reflection layer. One test writes fields from JSON
 * values and checks the result through typed getters, including a refused enum name; the other
 * binds calls to a button's click, presses it by name and watches what takes effect. Both build on
 * a canvas for a 1080x1920 screen, which the expected sizes rely on.
 */
#include <gtest/gtest.h>

#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace hr {
namespace {

class UiTypesTest : public test::UiTest {};

TEST_F(UiTypesTest, ContentSetsLayoutAndLooksThroughNamedFields) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& rt = MakeRect(canvas.GetTransform(), "Bar", {0, 0}, {10, 10});
  Image& image = rt.GetGameObject().AddComponent<Image>();
  struct Case {
    Object* target;
    const char* field;
    Json value;
  };
  const Case cases[] = {
      {&rt, "anchorMin", Json::array({0, 0})},
      {&rt, "anchorMax", Json::array({1, 0})},
      {&rt, "pivot", Json::array({0.5, 0})},
      {&rt, "sizeDelta", Json::array({-40, 30})},
      {&rt, "anchoredPosition", Json::array({0, 12})},
      {&image, "type", "Filled"},
      {&image, "fillMethod", "Horizontal"},
      {&image, "fillAmount", 0.25},
      {&image, "sprite", "coin"},
      {&canvas, "sortingOrder", 7},
      {&canvas, "renderMode", "ScreenSpaceOverlay"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_TRUE(reflect::SetField(*c.target, c.field, c.value, &error)) << c.field << ": " << error;
  }
  // The x anchors 0 and 1 stretch the bar over the canvas's 1080 units, so a size delta of -40
  // leaves 1040. Both y anchors are 0, so the height is the delta's own 30.
  EXPECT_EQ(rt.GetRect().size(), Vector2(1040, 30));
  EXPECT_EQ(image.GetType(), Image::Type::Filled);
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.25f);
  EXPECT_EQ(image.SpriteName(), "coin");
  EXPECT_EQ(canvas.SortingOrder(), 7);
  EXPECT_EQ(reflect::GetField(rt, "anchoredPosition"), Json::array({0, 12}));
  std::string error;
  // An unknown enum name is refused without touching the field, so Horizontal from the cases above
  // must still be there.
  EXPECT_FALSE(reflect::SetField(image, "fillMethod", "Sideways", &error));
  EXPECT_EQ(image.GetFillMethod(), Image::FillMethod::Horizontal);
}

TEST_F(UiTypesTest, ButtonClickRunsBoundCallsAndListeners) {
  Canvas& canvas = MakeCanvas("Canvas");
  Image& image = MakeImage(canvas.GetTransform(), "Claim", {0, 0}, {200, 100});
  Button& button = image.GetGameObject().AddComponent<Button>();
  Button& other = MakeImage(canvas.GetTransform(), "Other", {0, 300}, {10, 10}).GetGameObject().AddComponent<Button>();
  // Calls bound in content: switch the other button off, then one the target does not have.
  button.onClick.calls.push_back({&other, "SetInteractable", hr::Json(false)});
  button.onClick.calls.push_back({&image, "NoSuchMethod", hr::Json()});
  int listened = 0;
  button.onClick.AddListener([&] { ++listened; });
  reflect::Invoke(button, "Press");
  EXPECT_FALSE(other.Interactable());
  EXPECT_EQ(listened, 1);  // the failing call is logged and the listener still runs
  // Either log type will do: the test asks that the failed call is reported, not how.
  EXPECT_GE(log.Count(LogType::Error) + log.Count(LogType::Exception), 1);
  reflect::Invoke(button, "SetInteractable", {false});
  // Once the button is not interactable, Press runs nothing, so the count stays at 1.
  reflect::Invoke(button, "Press");
  EXPECT_EQ(listened, 1);
}

}  // namespace
}  // namespace hr
