// The demo scene, rendered offscreen at 540x960 through the same GL path as the window, against
// tests/golden/demo.png (desktop GL 3.3 core) and demo-gles.png (GLES 3.0, as on a phone: the two
// differ at edges). Set HR_UPDATE_GOLDEN=1 to rewrite the stored images after an intended change.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "game/demo/DemoScene.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

struct Diff {
  double meanAbs = 0;       // mean absolute channel difference, 0..255
  double changedShare = 0;  // share of pixels with a channel off by more than 32
};

Diff Compare(const FrameImage& a, const FrameImage& b) {
  Diff d;
  if (a.width != b.width || a.height != b.height) return {255, 1};
  const size_t pixels = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
  size_t changed = 0;
  double sum = 0;
  for (size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int delta = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
      sum += delta;
      worst = std::max(worst, delta);
    }
    changed += worst > 32 ? 1 : 0;
  }
  d.meanAbs = sum / static_cast<double>(pixels * 3);
  d.changedShare = static_cast<double>(changed) / static_cast<double>(pixels);
  return d;
}

// Tolerance: GL drivers differ by a little at edges; a moved or recoloured object does not fit.
bool WithinTolerance(const Diff& d) { return d.meanAbs < 0.5 && d.changedShare < 0.0005; }

FrameImage LoadPng(const std::filesystem::path& path) {
  FrameImage img;
  int n = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &img.width, &img.height, &n, 4);
  if (!data) return {};
  img.rgba.assign(data, data + static_cast<size_t>(img.width * img.height * 4));
  stbi_image_free(data);
  return img;
}

// A fresh engine, GL context and demo scene for each test, so what one test changes (a recoloured
// ball, a deactivated effect) never reaches another: frame 20 of the demo scene, seed 0, 1/60 s
// steps (what `hooprun --headless --scene demo --frames 20 --screenshot` draws).
class GoldenImageTest : public test::FreshProcessTest, public ::testing::WithParamInterface<bool> {
 protected:
  static void SetUpTestSuite() {
    const char* d = std::getenv("DISPLAY");
    if (!(d && *d)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Software GL rasterises on this thread: the same image as with worker threads, and no worker
    // threads for LeakSanitizer's exit scan to stumble on.
    setenv("LP_NUM_THREADS", "0", 0);
  }
  void SetUp() override {
    EngineSettings settings;
    settings.seed = 0;
    engine = std::make_unique<Engine>(settings);
    if (!FontAtlas::Shared().IsLoaded()) FontAtlas::Shared().Load(test::AssetsDir() / "fonts");
    backend = &engine->GetOrAddSubsystem<SdlGlBackend>();
    BackendSettings bs;
    bs.hidden = true;
    bs.preferGles = GetParam();
    if (!backend->Open(bs)) return;
    if (backend->IsGles() != GetParam()) {
      backend->Close();  // the other API's image would not match: no context of this kind here
      return;
    }
    backend->renderEveryFrame = false;
    app::RegisterDemoScene(engine->Scenes());
    engine->Scenes().LoadSceneAsync(app::kDemoSceneName);
    engine->StepFrames(20);
  }
  void TearDown() override {
    engine.reset();
    backend = nullptr;
  }
  FrameImage Render() const { return backend && backend->CanRender() ? backend->Capture() : FrameImage{}; }

  std::unique_ptr<Engine> engine;
  SdlGlBackend* backend = nullptr;
  const std::filesystem::path golden =
      test::SourceDir() / (GetParam() ? "tests/golden/demo-gles.png" : "tests/golden/demo.png");
};

TEST_P(GoldenImageTest, DemoSceneMatchesTheStoredImage) {
  const FrameImage img = Render();
  ASSERT_FALSE(img.Empty()) << "no offscreen " << (GetParam() ? "GLES 3.0" : "GL 3.3 core") << " context";
  EXPECT_EQ(backend->Samples(), 4) << "the capture is multisampled as the window is";
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  if (const char* u = std::getenv("HR_UPDATE_GOLDEN"); u && *u == '1') {
    ASSERT_TRUE(stbi_write_png(golden.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4));
    GTEST_SKIP() << "updated " << golden;
  }
  const FrameImage want = LoadPng(golden);
  ASSERT_FALSE(want.Empty()) << "cannot read " << golden << " (HR_UPDATE_GOLDEN=1 writes it)";
  const Diff d = Compare(img, want);
  if (!WithinTolerance(d)) {
    const auto out = std::filesystem::temp_directory_path() / (GetParam() ? "demo-gles-actual.png" : "demo-actual.png");
    stbi_write_png(out.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
    ADD_FAILURE() << "the demo differs from " << golden << ": mean " << d.meanAbs << ", changed share "
                  << d.changedShare << "; actual image written to " << out;
  }
}

// The tolerance is not so loose that a real change slips through: a recoloured ball, or the
// particles gone, fail.
TEST_P(GoldenImageTest, ToleranceCatchesARealChange) {
  const FrameImage base = Render();
  ASSERT_FALSE(base.Empty());
  EXPECT_TRUE(WithinTolerance(Compare(base, Render()))) << "the same scene renders the same";
  MeshRenderer* ball = nullptr;
  for (auto* r : FindObjectsOfType<MeshRenderer>())
    if (r->GetGameObject().Name() == "Ball") ball = r;
  ASSERT_NE(ball, nullptr);
  const Color was = ball->Material().GetColor("_BaseColor");
  ball->Material().SetColor("_BaseColor", Color(0.2f, 0.4f, 1, 1));
  EXPECT_FALSE(WithinTolerance(Compare(base, Render())));
  ball->Material().SetColor("_BaseColor", was);
  EXPECT_TRUE(WithinTolerance(Compare(base, Render()))) << "restored, the scene matches again";
  // A deactivated effect loses its particles for good; the next test builds the scene afresh.
  GameObject* fx = GameObject::Find("ScoreFx");
  ASSERT_NE(fx, nullptr);
  fx->SetActive(false);
  EXPECT_FALSE(WithinTolerance(Compare(base, Render())));
}

INSTANTIATE_TEST_SUITE_P(Apis, GoldenImageTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Gles" : "Gl"; });

}  // namespace
}  // namespace hr
