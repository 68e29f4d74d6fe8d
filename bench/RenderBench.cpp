// CPU time to describe and submit one frame: the demo scene, and a level-sized scene of a few
// hundred primitives with lines and particles. Draw calls per frame are reported as counters.
// GL runs offscreen (SDL_VIDEODRIVER=offscreen is set when there is no display).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "game/demo/DemoScene.h"

namespace hr {
namespace {

// Holds what one benchmark run needs. The engine is owned here, while backend is a plain pointer
// to a subsystem fetched from that engine, so it must not be used after engine is gone. A loader
// such as LoadDemo or LoadLevel then fills the engine with a scene.
struct Setup {
  Setup() {
    const char* d = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no display. The final 0 keeps a driver already chosen in the
    // environment, and the variable has to be set before the backend opens its window.
    if (!(d && *d)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine = std::make_unique<Engine>();
    FontAtlas::Shared().LoadDefault();
    backend = &engine->GetOrAddSubsystem<SdlGlBackend>();
    BackendSettings s;
    s.hidden = true;
    // A failed open is recorded, not fatal: DescribeFrame never reads ok and runs without a GL
    // context, while SubmitFrame skips its run.
    ok = backend->Open(s);
    // SubmitFrame calls DrawFrame itself, so the timed loop decides when a draw happens.
    backend->renderEveryFrame = false;
  }
  std::unique_ptr<Engine> engine;
  SdlGlBackend* backend = nullptr;
  bool ok = false;
};

void LoadDemo(Setup& s) {
  app::RegisterDemoScene(s.engine->Scenes());
  s.engine->Scenes().LoadSceneAsync(app::kDemoSceneName);
  // The load is asynchronous, so frames are stepped here to let the scene appear before anything
  // is measured.
  s.engine->StepFrames(20);
}

// A level: 12 platforms of edge + top, a basket and a defender each, 60 coins, a path line.
void LoadLevel(Setup& s) {
  s.engine->Scenes().RegisterBuilder("bench-level", [](Scene&) {
    auto cam = &GameObject::Create("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>().clearFlags = Camera::ClearFlags::Skybox;
    cam->GetTransform().SetPosition({0, 6, -8});
    cam->GetTransform().LookAt(Vector3(0, 1, 6));
    GameObject::Create("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50, -30, 0});
    // The five materials are made once and shared by the whole loop, so primitives with the same
    // shape and material can be grouped. One material per primitive would change what the batches
    // counter shows.
    auto white = MakeMaterial("Top", Color::white());
    auto dark = MakeMaterial("Edge", Color(0.17f, 0.23f, 0.33f, 1));
    auto red = MakeMaterial("Rim", Color(1, 0.23f, 0.19f, 1));
    auto pink = MakeMaterial("Defender", Color(0.88f, 0.14f, 0.37f, 1));
    auto gold = MakeMaterial("Coin", Color(1, 0.76f, 0, 1));
    for (int i = 0; i < 12; ++i) {
      // Platforms stand 7 units apart, from z = 0 to z = 77. Each adds seven single primitives and
      // five coins, so the loop makes 12 * 12 = 144.
      const float z = static_cast<float>(i) * 7;
      CreatePrimitive(PrimitiveType::Cube, "Edge", dark).GetTransform().SetPosition({0, 0.2f, z});
      CreatePrimitive(PrimitiveType::Cube, "Top", white).GetTransform().SetPosition({0, 0.45f, z});
      CreatePrimitive(PrimitiveType::Cylinder, "Pole", dark).GetTransform().SetPosition({1, 1.6f, z + 3});
      CreatePrimitive(PrimitiveType::Cube, "Board", white).GetTransform().SetPosition({1, 3.3f, z + 3});
      CreatePrimitive(PrimitiveType::Torus, "Rim", red).GetTransform().SetPosition({1, 2.9f, z + 2.6f});
      CreatePrimitive(PrimitiveType::Capsule, "Defender", pink).GetTransform().SetPosition({0, 1.4f, z + 1.5f});
      CreatePrimitive(PrimitiveType::Sphere, "Head", pink).GetTransform().SetPosition({0, 2.5f, z + 1.5f});
      // Coins sit at x = -1.5, -0.8, -0.1, 0.6 and 1.3, two units before the platform's centre.
      for (int c = 0; c < 5; ++c)
        CreatePrimitive(PrimitiveType::Cylinder, "Coin", gold)
            .GetTransform()
            .SetPosition({-1.5f + static_cast<float>(c) * 0.7f, 1, z - 2});
    }
    auto& line = GameObject::Create("Path").AddComponent<LineRenderer>();
    line.SetSharedMaterial(MakeMaterial("Arc", Color::white(), ShaderKind::Line));
    std::vector<Vector3> pts;
    for (int i = 0; i < 150; ++i)
      pts.push_back({0, 1 + std::sin(static_cast<float>(i) * 0.1f), static_cast<float>(i) * 0.5f});
    line.SetPositions(pts);
    auto& fx = GameObject::Create("Fx").AddComponent<ParticleSystem>();
    fx.bursts = {{0, 200}};
    // The long lifetime keeps the burst alive well past the five frames stepped below, so the
    // measured frame still has its particles.
    fx.startLifetime = 100.0f;
    fx.Play();
  });
  // The name is appended to a copy of the current list, which keeps the scenes already registered
  // there.
  auto list = s.engine->Scenes().BuildList();
  list.emplace_back("bench-level");
  s.engine->Scenes().SetBuildList(list);
  s.engine->Scenes().LoadSceneAsync("bench-level");
  s.engine->StepFrames(5);
}

// The counters describe a single frame, the last one, and are not summed over iterations. The draw
// call count is passed in because DescribeFrame counts it from the frame while SubmitFrame gets it
// from DrawFrame.
void Report(benchmark::State& state, const RenderFrame& f, int drawCalls) {
  state.counters["draw_calls"] = drawCalls;
  state.counters["instances"] = f.stats.meshInstances;
  state.counters["batches"] = f.stats.batches;
}

// Describes the loaded scene's frame over and over (no backend involved).
void DescribeFrame(benchmark::State& state, void (*load)(Setup&)) {
  Setup s;
  load(s);
  // Builder and frame outlive the iterations, so storage they keep can be reused as it would be
  // between real frames.
  FrameBuilder builder;
  RenderFrame frame;
  for (auto _ : state) {
    builder.Build(frame, 540, 960);
    benchmark::DoNotOptimize(frame.passes.data());
  }
  Report(state, frame, frame.CountDrawCalls());
}

void BM_DescribeDemoFrame(benchmark::State& state) { DescribeFrame(state, LoadDemo); }
BENCHMARK(BM_DescribeDemoFrame);

void BM_DescribeLevelFrame(benchmark::State& state) { DescribeFrame(state, LoadLevel); }
BENCHMARK(BM_DescribeLevelFrame);

// Draws the loaded scene through the GL backend over and over.
void SubmitFrame(benchmark::State& state, void (*load)(Setup&)) {
  Setup s;
  // SkipWithError marks the run but does not leave the function, hence the return before any scene
  // is loaded.
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  load(s);
  s.backend->DrawFrame();  // shader compilation and uploads happen once, outside the timing
  int calls = 0;
  for (auto _ : state) calls = s.backend->DrawFrame();
  Report(state, s.backend->LastFrame(), calls);
}

void BM_SubmitDemoFrame(benchmark::State& state) { SubmitFrame(state, LoadDemo); }
BENCHMARK(BM_SubmitDemoFrame)->Unit(benchmark::kMicrosecond);

void BM_SubmitLevelFrame(benchmark::State& state) { SubmitFrame(state, LoadLevel); }
BENCHMARK(BM_SubmitLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hr
