// Small builders for UI tests: an overlay canvas on a 1080x1920 screen and rectangles in it.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

class UiTest : public EngineTest {
 protected:
  UiTest() { Screen::SetSize(1080, 1920); }
  ~UiTest() override { Screen::SetSize(540, 960); }

  Canvas& MakeCanvas(const char* name, int sortingOrder = 0, bool raycaster = true) {
    GameObject& go = GameObject::Create(name);
    go.ReplaceTransform<RectTransform>();
    Canvas& c = go.AddComponent<Canvas>();
    c.SetSortingOrder(sortingOrder);
    if (raycaster) go.AddComponent<GraphicRaycaster>();
    UISystem::Of(*engine).UpdateLayout();
    return c;
  }

  // A child rectangle with point anchors at the parent's centre.
  RectTransform& MakeRect(Transform& parent, const char* name, Vector2 position, Vector2 size) {
    GameObject& go = GameObject::Create(name);
    RectTransform& rt = go.ReplaceTransform<RectTransform>();
    rt.SetParent(&parent, false);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
  }

  Image& MakeImage(Transform& parent, const char* name, Vector2 position, Vector2 size) {
    RectTransform& rt = MakeRect(parent, name, position, size);
    return rt.GetGameObject().AddComponent<Image>();
  }

  // Screen point of a canvas-centre-relative position on a 1080x1920 overlay canvas at scale 1.
  static Vector2 ScreenOf(Vector2 canvasPos) { return canvasPos + Vector2(540, 960); }
};

}  // namespace hr::test
