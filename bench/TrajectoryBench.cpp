// The money-shot arc: one TrajectoryDisplay.UpdateDisplay (150 segments, each a ray cast against a
// ground and 40 boxes) as the aiming round calls it every frame, with the heap allocations per call
// from the engine's counter. The allocating GetTrajectoryPoints is measured beside it for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeapCounter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/trajectory/Trajectory.h"
#include "game/trajectory/TrajectoryDisplay.h"

namespace {

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

constexpr int kGroundLayer = 10, kObstacleLayer = 11;

// A ground and 40 boxes round the arc's lane, none on it, so every arc runs its full 150 segments
// past them.
struct ArcScene {
  hr::Engine engine;
  Trajectory* trajectory = nullptr;
  TrajectoryDisplay* display = nullptr;

  ArcScene() {
    std::mt19937 rng(77);
    auto U = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    hr::GameObject& ground = hr::GameObject::Create("Ground");
    ground.SetLayer(kGroundLayer);
    ground.GetTransform().SetPosition({0, -0.5f, 20});
    ground.AddComponent<hr::BoxCollider>(hr::BoxColliderSettings{.size = {40, 1, 60}});
    for (int i = 0; i < 40; ++i) {
      hr::GameObject& box = hr::GameObject::Create("Box");
      box.SetLayer(i % 4 == 0 ? 0 : kObstacleLayer);
      const float side = i % 2 == 0 ? -1.0f : 1.0f;
      const hr::Vector3 size(U(0.5f, 2), U(0.5f, 4), U(0.5f, 2));
      box.GetTransform().SetPositionAndRotation({side * U(2.5f, 12), size.y / 2, U(0, 30)},
                                                hr::Quat::Euler(0, U(0, 90), 0));
      box.AddComponent<hr::BoxCollider>(hr::BoxColliderSettings{.size = size});
    }
    hr::GameObject& launcher = hr::GameObject::Create("MoneyShotArc");
    launcher.GetTransform().SetPosition({0, 1.5f, 0});
    trajectory = &launcher.AddComponent<Trajectory>();
    trajectory->mask = (1u << kGroundLayer) | (1u << kObstacleLayer);
    trajectory->Setup(45, 12, 0.05f);
    auto& line = launcher.AddComponent<hr::LineRenderer>();
    line.SetSharedMaterial(hr::MakeMaterial("Arc", hr::Color::white(), hr::ShaderKind::Line));
    display = &launcher.AddComponent<TrajectoryDisplay>();
    display->Line = &line;
    display->DestinationTarget = &hr::GameObject::Create("Marker").GetTransform();
    for (int i = 0; i < 10; ++i) hr::PhysicsWorld::Of(engine).OnFixedStep(0.02f);
  }
};

// The aiming speed changes a little each frame, as under a held finger.
float Speed(int64_t k) { return 11.0f + 0.002f * static_cast<float>(k % 500); }

void BM_TrajectoryDisplay_UpdateDisplay(benchmark::State& state) {
  ArcScene scene;
  scene.display->UpdateDisplay();  // the first call sizes the buffers
  int64_t k = 0;
  const int64_t before = static_cast<int64_t>(hr::heap::Allocations());
  for (auto _ : state) {
    scene.trajectory->InitialSpeed = Speed(k++);
    scene.display->UpdateDisplay();
  }
  const int64_t allocations = static_cast<int64_t>(hr::heap::Allocations()) - before;
  state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(k);
  state.counters["points"] = scene.display->Line->PositionCount();
}
BENCHMARK(BM_TrajectoryDisplay_UpdateDisplay)->ComputeStatistics("min", Min);

void BM_Trajectory_GetTrajectoryPointsFresh(benchmark::State& state) {
  ArcScene scene;
  int64_t k = 0;
  int count = 0;
  const int64_t before = static_cast<int64_t>(hr::heap::Allocations());
  for (auto _ : state) {
    scene.trajectory->InitialSpeed = Speed(k++);
    hr::Vector3 pos, normal;
    benchmark::DoNotOptimize(scene.trajectory->GetTrajectoryPoints(count, pos, normal));
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(static_cast<int64_t>(hr::heap::Allocations()) - before) / static_cast<double>(k);
  state.counters["points"] = count;
}
BENCHMARK(BM_Trajectory_GetTrajectoryPointsFresh)->ComputeStatistics("min", Min);

}  // namespace
