// The per-frame cost of the touch manager's step with fingers held, and of the camera step combining
// running shakes into the view.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/input/TouchInputHandler.h"

namespace {

using CorvaneTools::CameraManager::CameraManager;
using CorvaneTools::CameraManager::Shake;
using CorvaneTools::TouchInput::FingerTouch;
using CorvaneTools::TouchInput::TouchInputHandler;

// Times two per-frame updates by calling them directly instead of through Engine::Step, so the
// rest of the frame is not measured. Each benchmark builds its own engine and brings the component
// to a steady state first, with fingers held or shakes started. Both rely on static state that
// outlives the engine, so they reset it on entry and again on exit.
void BM_TouchManagerUpdate(benchmark::State& state) {
  hr::Log::SetConsoleEnabled(false);
  TouchInputHandler::ResetShared();
  hr::Engine engine;
  const int fingers = static_cast<int>(state.range(0));
  auto& h = hr::GameObject::Create("Input").AddComponent<TouchInputHandler>();
  // The limit matches the number of fingers pushed, so it does not cut any of them off.
  h.Settings->MaxSimultaneousTouch = fingers;
  h.Settings->useMoveType = true;
  auto& m = TouchInputHandler::TOUCH_MANAGER();
  int held = 0;
  // Captures the local counter by reference, so this handler must not be called after the function
  // returns.
  m.OnTouchHeld.Add([&](const FingerTouch&) { ++held; });
  auto& src = hr::InputSource::Of(engine);
  for (int f = 0; f < fingers; ++f) src.PushDown(f, {100.0f + 50 * f, 500});
  engine.Step(1.0f / 60.0f);
  engine.Step(1.0f / 60.0f);  // now held
  for (auto _ : state) m.UpdateTouch();
  benchmark::DoNotOptimize(held);
  state.SetItemsProcessed(state.iterations() * fingers);
  TouchInputHandler::ResetShared();
}
BENCHMARK(BM_TouchManagerUpdate)->Arg(1)->Arg(5)->Unit(benchmark::kNanosecond);

void BM_ShakeStep(benchmark::State& state) {
  hr::Log::SetConsoleEnabled(false);
  CameraManager::ResetStatics();
  CameraManager::ClearShakes();
  hr::Engine engine;
  auto& go = hr::GameObject::Create("Main Camera");
  // Kept inactive while components are added, so the Camera is already there when CameraManager
  // becomes active.
  go.SetActive(false);
  go.AddComponent<hr::Camera>();
  auto& manager = go.AddComponent<CameraManager>();
  go.SetActive(true);
  const int n = static_cast<int>(state.range(0));
  // Even shakes use Sin and odd ones Perlin: one shake is Sin alone, four are two of each.
  for (int i = 0; i < n; ++i)
    CameraManager::ShakePlay(Shake::SmoothTypes::EaseInOut, i % 2 ? Shake::NoiseTypes::Perlin : Shake::NoiseTypes::Sin,
                             {0.2f, 0.2f, 0}, {1, 2, 0.5f}, 5);
  for (auto _ : state) manager.ShakeUpdate();
  state.SetItemsProcessed(state.iterations() * n);
  CameraManager::ClearShakes();
  CameraManager::ResetStatics();
}
BENCHMARK(BM_ShakeStep)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kNanosecond);

}  // namespace
