/*
 * Presses finger 0 on and off a UI image and checks that the touch record and the static pointer
 * query give the same answer. The fixture builds the canvas, raycaster and image and lays them out
 * before the test body runs. The test then sends down and up on separate frames, because the query
 * is read while the finger is still down.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/toolkit/input/TouchTestSupport.h"

namespace CorvaneTools::TouchInput::test {
namespace {

// A 200x200 image at the centre of an overlay canvas.
class OverUiTest : public TouchTest {
 protected:
  OverUiTest() {
    hr::GameObject& canvasGo = hr::GameObject::Create("Canvas");
    canvasGo.ReplaceTransform<hr::RectTransform>();
    canvasGo.AddComponent<hr::Canvas>();
    canvasGo.AddComponent<hr::GraphicRaycaster>();
    hr::GameObject& img = hr::GameObject::Create("Button");
    hr::RectTransform& rt = img.ReplaceTransform<hr::RectTransform>();
    rt.SetParent(&canvasGo.GetTransform(), false);
    rt.SetSizeDelta({200, 200});
    rt.SetAnchoredPosition({0, 0});
    img.AddComponent<hr::Image>();
    hr::UISystem::Of(*engine).UpdateLayout();
  }
};

TEST_F(OverUiTest, FingerRecordSaysWhetherItIsOverUi) {
  MakeHandler();
  std::vector<bool> downs;
  Manager().OnTouchDown.Add([&](const FingerTouch& f) { downs.push_back(f.isOverUI); });
  // At one unit per pixel the image spans 440 to 640 across and 860 to 1060 up, so the first point
  // hits it and the second misses.
  const std::vector<std::pair<hr::Vector2, bool>> cases = {{{540, 960}, true}, {{100, 100}, false}};
  for (const auto& [pos, over] : cases) {
    Src().PushDown(0, pos);
    Step();
    EXPECT_EQ(TouchManager::IsPointerOverGameObject(), over) << pos.x;
    Src().PushUp(0, pos);
    Step();
  }
  EXPECT_EQ(downs, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace CorvaneTools::TouchInput::test
