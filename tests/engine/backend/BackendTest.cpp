#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

// GL runs without a display server through SDL's offscreen driver.
void UseOffscreenWithoutDisplay() {
  const char* d = std::getenv("DISPLAY");
  if (!(d && *d)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Software GL without worker threads: LeakSanitizer's exit scan can trip over them.
  setenv("LP_NUM_THREADS", "0", 0);
}

class SdlGlBackendTest : public test::EngineTest {
 protected:
  void SetUp() override {
    UseOffscreenWithoutDisplay();
    BackendSettings s;
    s.hidden = true;
    s.width = 96;
    s.height = 160;
    s.preferGles = gles;
    backend = &engine->GetOrAddSubsystem<SdlGlBackend>();
    ASSERT_TRUE(backend->Open(s)) << "no GL: is SDL_VIDEODRIVER=offscreen available?";
    backend->renderEveryFrame = false;
  }
  // A camera looking at a red cube on a blue background.
  void RedCube() {
    GameObject& camGo = GameObject::Create("Cam");
    auto& cam = camGo.AddComponent<Camera>();
    cam.backgroundColor = Color(0, 0, 1, 1);
    camGo.GetTransform().SetPosition({0, 0, -5});
    GameObject::Create("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({0, 0, 0});
    RenderWorld::Current().settings.ambientLight = Color::white();
    CreatePrimitive(PrimitiveType::Cube, "Box", MakeMaterial("Red", Color::red()));
  }
  static const uint8_t* Pixel(const FrameImage& img, int x, int y) {
    return &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
  }
  bool gles = false;
  SdlGlBackend* backend = nullptr;
};

TEST_F(SdlGlBackendTest, DrawsTheSceneAndCountsItsDrawCalls) {
  EXPECT_EQ(Screen::Width(), backend->PixelWidth());
  EXPECT_EQ(Screen::Height(), backend->PixelHeight());
  RedCube();
  const FrameImage img = backend->Capture();
  ASSERT_EQ(img.width, backend->PixelWidth());
  ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width * img.height * 4));
  const uint8_t* centre = Pixel(img, img.width / 2, img.height / 2);
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[2], 40);
  const uint8_t* corner = Pixel(img, 2, 2);
  EXPECT_LT(corner[0], 20);
  EXPECT_GT(corner[2], 240);
  // The GL calls counted match what the frame description predicts.
  EXPECT_EQ(backend->LastDrawCalls(), backend->LastFrame().CountDrawCalls());
  EXPECT_EQ(backend->LastDrawCalls(), 2) << "shadow and colour pass of one batch";
}

TEST_F(SdlGlBackendTest, CaptureNextFrameWritesAPngOnce) {
  RedCube();
  const auto path = dataDir.Path() / "frame.png";
  backend->CaptureNextFrame(path);
  Step();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
  Step();
  EXPECT_FALSE(std::filesystem::exists(path)) << "one capture per request";
  // An unwritable path is reported, not fatal.
  backend->CaptureNextFrame(dataDir.Path() / "missing-folder" / "x.png");
  Step();
  EXPECT_TRUE(log.Contains(LogType::Error, "could not write the screenshot"));
}

TEST_F(SdlGlBackendTest, UiAndDynamicGeometryDrawOverTheScene) {
  RedCube();
  RenderWorld::Current().AddUiSource(0, [](UiDrawList& ui) { ui.AddRect({0, 0, 20, 20}, Color::green()); });
  auto& ps = GameObject::Create("Fx").AddComponent<ParticleSystem>();
  ps.bursts = {{0, 3}};
  ps.startSpeed = 0.0f;
  ps.GetTransform().SetPosition({0, 0, -2});
  ps.Play();
  const FrameImage img = backend->Capture();
  const uint8_t* ui = Pixel(img, 5, img.height - 6);  // the bottom-left corner, top row first
  EXPECT_GT(ui[1], 240);
  EXPECT_LT(ui[0], 20);
  EXPECT_EQ(backend->LastDrawCalls(), 4) << "shadow, cube, particles, UI";
}

TEST_F(SdlGlBackendTest, SdlEventsReachInputAndApplication) {
  struct Watcher : Behaviour {
    std::vector<bool> focus;
    void OnApplicationFocus(bool f) override { focus.push_back(f); }
  };
  auto& w = GameObject::Create("W").AddComponent<Watcher>();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.which = 0;
  e.button.x = 10;
  e.button.y = 20;
  SDL_PushEvent(&e);
  Step();
  const auto& touches = InputSource::Of(*engine).Touches();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].fingerId, 0);
  const float scale = static_cast<float>(backend->PixelHeight()) / 160.0f;
  EXPECT_NEAR(touches[0].position.x, 10 * scale, 0.01f);
  EXPECT_NEAR(touches[0].position.y, (160 - 20) * scale, 0.01f) << "origin at the bottom left";

  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&f);
  Step();
  EXPECT_EQ(w.focus, std::vector<bool>{false});
  EXPECT_TRUE(InputSource::Of(*engine).Touches().empty() ||
              InputSource::Of(*engine).Touches()[0].phase == TouchPhase::Canceled)
      << "a finger held while focus goes is cancelled";

  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  Step();
  EXPECT_TRUE(engine->QuitRequested());
}

class SdlGlesBackendTest : public SdlGlBackendTest {
 protected:
  SdlGlesBackendTest() { gles = true; }
};

// The phone path: the same shaders on a GLES 3.0 context.
TEST_F(SdlGlesBackendTest, RendersTheSameSceneOnGles) {
  EXPECT_TRUE(backend->IsGles()) << backend->ContextDescription();
  EXPECT_FALSE(log.Contains(LogType::Error, "shader"));
  RedCube();
  const FrameImage img = backend->Capture();
  const uint8_t* centre = Pixel(img, img.width / 2, img.height / 2);
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[2], 40);
}

class HeadlessBackendTest : public test::EngineTest {};

TEST_F(HeadlessBackendTest, EveryCallIsNeutralAndSaysWhatItCannotDo) {
  auto& b = engine->GetOrAddSubsystem<HeadlessBackend>();
  BackendSettings s;
  s.width = 300;
  s.height = 600;
  EXPECT_TRUE(b.Open(s));
  EXPECT_EQ(Screen::Width(), 300);
  EXPECT_EQ(Screen::Height(), 600);
  EXPECT_FALSE(b.CanRender());
  EXPECT_TRUE(b.Capture().Empty());
  EXPECT_TRUE(log.Contains(LogType::Warning, "Capture not available on headless"));
  b.CaptureNextFrame(dataDir.Path() / "x.png");
  Step();
  EXPECT_TRUE(log.Contains(LogType::Warning, "SaveScreenshot not available on headless"));
  EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "x.png"));
}

}  // namespace
}  // namespace hr
