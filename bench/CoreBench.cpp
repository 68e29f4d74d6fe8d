// One frame of a scene with 1,000 updating components.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// Fills an engine with objects that each turn about the y axis in Update, 1.5 degrees per 1/60 s
// step, and times whole engine steps, reported per component.
class Spinner : public hr::Behaviour {
 public:
  void Update() override {
    angle += 90.0f * hr::Time::DeltaTime();
    GetTransform().SetLocalRotation(hr::Quat::Euler(0, angle, 0));
  }
  float angle = 0;
};

void BM_FrameWith1000UpdatingComponents(benchmark::State& state) {
  hr::Log::SetConsoleEnabled(false);
  hr::Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) hr::GameObject::Create("S" + std::to_string(i)).AddComponent<Spinner>();
  // An untimed step first, so one-off work of the first frame stays out of the figure.
  engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWith1000UpdatingComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
