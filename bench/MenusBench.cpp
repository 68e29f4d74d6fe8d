// The menu framework per frame: the screen wipe's cover drawn mid-opening, a menu transition
// stepping, and the loading bar's smoothing.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/UiDrawList.h"
#include "toolkit/menus/ScreenBuilders.h"
#include "toolkit/menus/SeamedDisc.h"
#include "toolkit/menus/Transitions.h"

using namespace CorvaneTools::Menus;

// One frame of the cover with the see-through disc half open, at a phone's full resolution.
static void BM_UnMaskCoverDraw(benchmark::State& state) {
  hr::Engine engine;
  hr::Screen::SetSize(1080, 1920);
  UnMaskTransition& unmask = BuildUnMaskTransition();
  unmask.Out();
  engine.StepFrames(18);
  auto* disc = unmask.transformTarget->GetGameObject().GetComponent<SeamedDisc>();
  hr::UiDrawList list;
  for (auto _ : state) {
    list.Clear();
    disc->Draw(list);
    benchmark::DoNotOptimize(list.QuadCount());
  }
  state.counters["quads"] = list.QuadCount();
  UnMaskTransition::ResetStatics();
  hr::Screen::SetSize(540, 960);
}
BENCHMARK(BM_UnMaskCoverDraw);

// Frames with twelve menus registered and one of them popping in and out again and again.
static void BM_MenuTransitionFrame(benchmark::State& state) {
  hr::Engine engine;
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("Menu" + std::to_string(i));
  MenuManager& manager = BuildMenuManager(names);
  Menu* menu = manager.GetMenu("Menu3");
  for (auto _ : state) {
    if (menu->State() == Menu::States::Hidden) menu->Show();
    if (menu->State() == Menu::States::Shown) menu->Hide();
    engine.Step(1.0f / 60.0f);
  }
  MenuManager::ResetStatics();
}
BENCHMARK(BM_MenuTransitionFrame);
