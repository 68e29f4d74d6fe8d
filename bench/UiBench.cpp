// UI costs per frame on a menu-sized scene: layout, the draw list, the over-UI hit test, text layout.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace hr;

// 12 screens of 40 images (half of them buttons) and 10 labels each, about 600 graphics.
struct MenuScene {
  // As a member, the engine exists before the constructor body runs and creates objects in it.
  Engine engine;
  MenuScene() {
    Log::SetConsoleEnabled(false);
    Screen::SetSize(1080, 1920);
    for (int s = 0; s < 12; ++s) {
      GameObject& c = GameObject::Create("Screen");
      // The canvas object gets its RectTransform first, since the items below are parented to it
      // and laid out inside it.
      c.ReplaceTransform<RectTransform>();
      c.AddComponent<Canvas>().SetSortingOrder(s);
      c.AddComponent<GraphicRaycaster>();
      c.AddComponent<CanvasScaler>();
      for (int i = 0; i < 50; ++i) {
        GameObject& go = GameObject::Create("Item");
        auto& rt = go.ReplaceTransform<RectTransform>();
        rt.SetParent(&c.GetTransform(), false);
        rt.SetSizeDelta({120, 60});
        // Eight columns 130 apart run from x = -455 to 455. Fifty items fill rows 0 to 6, from y =
        // -400 to 80; item 49 lands in column 1, row 6.
        rt.SetAnchoredPosition({static_cast<float>((i % 8) * 130 - 455), static_cast<float>((i / 8) * 80 - 400)});
        if (i < 40) {
          go.AddComponent<Image>();
          // Even indices below 40 give 20 buttons per screen, 240 in all.
          if (i % 2 == 0) go.AddComponent<Button>();
        } else {
          go.AddComponent<Text>().SetText("<b>+4670</b> <size=80%>coins</size>");
        }
      }
    }
    EventSystem::Of(engine);
    // One untimed frame settles the new scene before a benchmark starts its loop.
    engine.Step(1.0f / 60);
  }
};

void BM_UiLayout(benchmark::State& state) {
  MenuScene scene;
  // Nothing changes between iterations, so this times a repeated layout of an unchanged scene.
  for (auto _ : state) UISystem::Of(scene.engine).UpdateLayout();
}
BENCHMARK(BM_UiLayout);

void BM_UiDrawLists(benchmark::State& state) {
  MenuScene scene;
  for (auto _ : state) benchmark::DoNotOptimize(UISystem::Of(scene.engine).BuildDrawLists());
}
BENCHMARK(BM_UiDrawLists);

void BM_UiIsPointerOverGameObject(benchmark::State& state) {
  MenuScene scene;
  InputSource::Of(scene.engine).PushDown(0, {1000, 1900});  // over nothing: every graphic is tested
  // The step lets the press be processed before the loop asks about pointer 0.
  scene.engine.Step(1.0f / 60);
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Of(scene.engine).IsPointerOverGameObject(0));
}
BENCHMARK(BM_UiIsPointerOverGameObject);

void BM_UiFrameWithTwoFingers(benchmark::State& state) {
  MenuScene scene;
  InputSource& in = InputSource::Of(scene.engine);
  in.PushDown(0, {100, 100});
  in.PushDown(1, {500, 700});
  float x = 100;
  for (auto _ : state) {
    // Finger 0 moves one unit per frame, so each step has pointer movement to handle, while finger
    // 1 stays pressed in place.
    x += 1;
    in.PushMove(0, {x, 100});
    scene.engine.Step(1.0f / 60);
  }
}
BENCHMARK(BM_UiFrameWithTwoFingers);

void BM_TextLayout(benchmark::State& state) {
  TextSettings st;
  st.fontSize = 48;
  const Rect box{-300, -100, 600, 200};
  // The string mixes bold, colour and sprite tags, so tag parsing is part of the measured cost. No
  // engine or scene is needed.
  for (auto _ : state)
    benchmark::DoNotOptimize(
        LayoutText("SCORE : <b>37</b> pts <color=#FFD700>+4670</color> <sprite name=coin>", st, box));
}
BENCHMARK(BM_TextLayout);

}  // namespace
