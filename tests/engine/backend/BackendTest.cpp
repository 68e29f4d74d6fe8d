/*
 * Drives the SDL and GL backend with a hidden window, and the headless backend without one. Most
 * GL tests open the backend in SetUp and build a small known scene, then either capture an image
 * and read its pixels or push SDL events and step the engine so that they are pumped. Derived
 * fixtures change the context or the safe area by setting fields in their constructors, which run
 * before SetUp opens the window. The tests of Screen and of the asset readers open no backend.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/backend/sdl_gl/SdlPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/AssetFile.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

// GL runs without a display server through SDL's offscreen driver.
void UseOffscreenWithoutDisplay() {
  const char* d = std::getenv("DISPLAY");
  // An empty DISPLAY counts as none. The final 0 tells setenv not to overwrite, so a driver chosen
  // in the environment wins.
  if (!(d && *d)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Software GL without worker threads: LeakSanitizer's exit scan can trip over them.
  setenv("LP_NUM_THREADS", "0", 0);
}

class SdlGlBackendTest : public test::EngineTest {
 protected:
  // gles and safeArea are read here and not in a constructor, so that derived fixtures have
  // already set them. The key test also calls this by hand after replacing the engine.
  void SetUp() override {
    UseOffscreenWithoutDisplay();
    BackendSettings s;
    s.hidden = true;
    s.width = 96;
    s.height = 160;
    s.preferGles = gles;
    s.safeArea = safeArea;
    // The pointer refers to a subsystem of the current engine and must be fetched again whenever
    // the engine is replaced.
    backend = &engine->GetOrAddSubsystem<SdlGlBackend>();
    ASSERT_TRUE(backend->Open(s)) << "no GL: is SDL_VIDEODRIVER=offscreen available?";
    // Plain steps then need not draw; the tests that count presented frames turn it back on.
    backend->renderEveryFrame = false;
  }
  // A camera looking at a red cube on a blue background.
  void RedCube() {
    GameObject& camGo = GameObject::Create("Cam");
    auto& cam = camGo.AddComponent<Camera>();
    cam.backgroundColor = Color(0, 0, 1, 1);
    // The cube is created without a position and the camera looks at it from five units back. It
    // covers the middle of the image and leaves the corners to the background, which the pixel
    // checks depend on.
    camGo.GetTransform().SetPosition({0, 0, -5});
    GameObject::Create("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({0, 0, 0});
    RenderWorld::Current().settings.ambientLight = Color::white();
    CreatePrimitive(PrimitiveType::Cube, "Box", MakeMaterial("Red", Color::red()));
  }
  // Four bytes per pixel, row after row from the top. In an image 96 wide, pixel (2, 2) starts at
  // byte (2 * 96 + 2) * 4 = 776. The coordinates are not checked, and the pointer is good only
  // while the image lives.
  static const uint8_t* Pixel(const FrameImage& img, int x, int y) {
    return &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
  }
  // SDL copies the event into its queue, so a local variable is enough. The braces zero the fields
  // a test does not set.
  static void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  // Window changes share one event type and differ in a second code, so Push alone cannot express
  // them.
  static void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  // Pixels where the red cube's edge blends into the blue background.
  static int BlendedPixels(const FrameImage& img) {
    // Red and blue must both lie from 41 to 214. Pure red and pure blue each have one channel near
    // 0 and drop out, while an even mix of about 128 and 128 counts. The loop condition keeps the
    // last read inside the buffer.
    int n = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
      n += img.rgba[i] > 40 && img.rgba[i] < 215 && img.rgba[i + 2] > 40 && img.rgba[i + 2] < 215 ? 1 : 0;
    return n;
  }
  // Set by derived fixtures before SetUp. An empty safeArea means that no insets are given at
  // open, which differs from insets of zero.
  bool gles = false;
  std::optional<Screen::Insets> safeArea;
  SdlGlBackend* backend = nullptr;
};

TEST_F(SdlGlBackendTest, DrawsTheSceneAndCountsItsDrawCalls) {
  // Opening the backend must already have passed its size in pixels, not window units, to Screen.
  EXPECT_EQ(Screen::Width(), backend->PixelWidth());
  EXPECT_EQ(Screen::Height(), backend->PixelHeight());
  RedCube();
  const FrameImage img = backend->Capture();
  ASSERT_EQ(img.width, backend->PixelWidth());
  ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width * img.height * 4));
  // The limits leave room for shading. Checking a red centre and a blue corner also catches
  // swapped channels, since red is byte 0 and blue byte 2.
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
  // This records a request; the file is written during the next step, even though drawing every
  // frame is switched off.
  backend->CaptureNextFrame(path);
  Step();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  // Removing the file makes a second write visible: if the request were still pending, the next
  // step would create the file again.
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
  // With no speed the particles stay near z -2, between the camera at -5 and the cube, and so
  // remain in view for the capture.
  ps.startSpeed = 0.0f;
  ps.GetTransform().SetPosition({0, 0, -2});
  ps.Play();
  const FrameImage img = backend->Capture();
  // UI coordinates start at the bottom while image rows start at the top. With 160 rows, height -
  // 6 is row 154, five above the last row and well inside the 20-pixel square.
  const uint8_t* ui = Pixel(img, 5, img.height - 6);  // the bottom-left corner, top row first
  EXPECT_GT(ui[1], 240);
  EXPECT_LT(ui[0], 20);
  // The cube's two passes account for 2 calls, and the particles and the rectangle add one each.
  EXPECT_EQ(backend->LastDrawCalls(), 4) << "shadow, cube, particles, UI";
}

TEST_F(SdlGlBackendTest, SdlEventsReachInputAndApplication) {
  struct Watcher : Behaviour {
    std::vector<bool> focus;
    void OnApplicationFocus(bool f) override { focus.push_back(f); }
  };
  auto& w = GameObject::Create("W").AddComponent<Watcher>();
  // A left press from mouse 0 must show up as a touch with finger id 0, so game code needs to
  // handle touches alone.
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
  // Events use window units with y pointing down, while touches use pixels with y pointing up. For
  // a window 160 high with 320 pixels the scale is 2, and the point (10, 20) becomes (20, 280).
  const float scale = static_cast<float>(backend->PixelHeight()) / 160.0f;
  EXPECT_NEAR(touches[0].position.x, 10 * scale, 0.01f);
  EXPECT_NEAR(touches[0].position.y, (160 - 20) * scale, 0.01f) << "origin at the bottom left";

  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&f);
  Step();
  EXPECT_EQ(w.focus, std::vector<bool>{false});
  // Both outcomes are accepted: the touch may already be gone, or it may still be listed with the
  // Canceled phase.
  EXPECT_TRUE(InputSource::Of(*engine).Touches().empty() ||
              InputSource::Of(*engine).Touches()[0].phase == TouchPhase::Canceled)
      << "a finger held while focus goes is cancelled";

  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  Step();
  EXPECT_TRUE(engine->QuitRequested());
}

struct PauseWatcher : Behaviour {
  std::vector<bool> pauses;
  int updates = 0;
  void OnApplicationPause(bool p) override { pauses.push_back(p); }
  void Update() override { ++updates; }
};

// The presented count goes 1, still 1 after three steps in the background, 2 on return, still 2
// while minimised, and 3 once restored. Each stay in the background must also give one pause and
// one resume, however many events announce it.
TEST_F(SdlGlBackendTest, NothingIsDrawnBetweenTheBackgroundAndTheForeground) {
  backend->renderEveryFrame = true;
  RedCube();
  auto& w = GameObject::Create("W").AddComponent<PauseWatcher>();
  Step();
  EXPECT_EQ(backend->FramesPresented(), 1u);
  Push(SDL_APP_WILLENTERBACKGROUND);
  Push(SDL_APP_DIDENTERBACKGROUND);
  // SDL runs its event watchers inside SDL_PushEvent, so the flag can change with no step in
  // between. A phone may stop the app soon after this event, and waiting for the next pump could
  // mean drawing when it is no longer allowed.
  EXPECT_TRUE(backend->Suspended()) << "set as the event is sent, before it is pumped";
  Step(3);
  EXPECT_EQ(backend->FramesPresented(), 1u) << "no frame drawn in the background";
  EXPECT_EQ(w.pauses, std::vector<bool>{true}) << "one pause for the two events";
  Push(SDL_APP_WILLENTERFOREGROUND);
  // The first of the two return events must not resume drawing; the second one does, once it has
  // been pumped.
  EXPECT_TRUE(backend->Suspended()) << "not drawable until the foreground is entered";
  Push(SDL_APP_DIDENTERFOREGROUND);
  Step();
  EXPECT_FALSE(backend->Suspended());
  EXPECT_EQ(backend->FramesPresented(), 2u);
  EXPECT_EQ(w.pauses, (std::vector<bool>{true, false}));
  // A minimised desktop window is in the background too, until restored.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Step();
  EXPECT_TRUE(backend->Suspended());
  EXPECT_EQ(backend->FramesPresented(), 2u);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  Step();
  EXPECT_EQ(backend->FramesPresented(), 3u);
  EXPECT_EQ(w.pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SdlGlBackendTest, EscapeAndTheBackKeyQuitOtherKeysDoNot) {
  // The repeated Escape must not quit, so a key held down from earlier does not close the
  // application, while a new press does.
  const struct {
    SDL_Keycode key;
    bool repeat;
    bool quits;
  } cases[] = {
      {SDLK_a, false, false}, {SDLK_ESCAPE, true, false}, {SDLK_ESCAPE, false, true}, {SDLK_AC_BACK, false, true}};
  for (const auto& c : cases) {
    engine = std::make_unique<Engine>();  // a fresh one for each key: a quit request stays
    // The new engine has no backend yet, and the old pointer refers to the engine just destroyed,
    // so the setup has to run again before any event is pushed.
    SetUp();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.key;
    e.key.repeat = c.repeat ? 1 : 0;
    SDL_PushEvent(&e);
    Step();
    EXPECT_EQ(engine->QuitRequested(), c.quits) << SDL_GetKeyName(c.key) << (c.repeat ? " (repeat)" : "");
  }
}

// Low memory frees the atlas's pixels; a lost context rebuilds the renderer, which uploads them again.
TEST_F(SdlGlBackendTest, LowMemoryAndALostContextAreSurvived) {
  RedCube();
  RenderWorld::Current().AddUiSource(0, [](UiDrawList& ui) { ui.AddRect({0, 0, 20, 20}, Color::green()); });
  // If the atlas were not loaded at this point, finding no pixels after the low memory event would
  // prove nothing.
  ASSERT_TRUE(FontAtlas::Shared().IsLoaded());
  const FrameImage before = backend->Capture();
  Push(SDL_APP_LOWMEMORY);
  Step();
  EXPECT_TRUE(log.Contains(LogType::Log, "low memory"));
  EXPECT_FALSE(FontAtlas::Shared().HasPixels());
  // The event is pushed by hand to make the backend take its recovery path.
  Push(SDL_RENDER_DEVICE_RESET);
  Step();
  EXPECT_TRUE(log.Contains(LogType::Warning, "the GL context was lost"));
  ASSERT_TRUE(backend->CanRender());
  const FrameImage after = backend->Capture();
  EXPECT_TRUE(FontAtlas::Shared().HasPixels()) << "rebuilt for the new renderer's upload";
  // Compares every byte, so the rebuilt renderer has to draw exactly the same picture, UI
  // included.
  EXPECT_EQ(after.rgba, before.rgba);
}

TEST_F(SdlGlBackendTest, EmptyFramesAreNotShownBeforeTheFirstContent) {
  backend->renderEveryFrame = true;
  Step(2);
  // Drawing every frame is on and two steps have run, yet nothing may be presented because the
  // scene has no camera.
  EXPECT_EQ(backend->FramesPresented(), 0u) << "no empty-scene sky before the first scene shows";
  RedCube();
  Step();
  EXPECT_EQ(backend->FramesPresented(), 1u);
  // Without cameras the frames are empty again, but the rule now differs: the two steps below
  // raise the count from 1 to 3.
  for (auto* cam : FindObjectsOfType<Camera>()) Destroy(cam->GetGameObject());
  Step(2);
  EXPECT_EQ(backend->FramesPresented(), 3u) << "once shown, an empty frame still draws";
}

TEST_F(SdlGlBackendTest, TheDesktopIsTheEditor) {
  // Cleared first, so that a true value at the end can come only from opening the backend again.
  Application::SetIsEditor(false);
  backend->Close();
  BackendSettings s;
  s.hidden = true;
  ASSERT_TRUE(backend->Open(s));
  EXPECT_TRUE(Application::IsEditor()) << "set from the platform at start, the mouse as the finger";
}

// Edges are multisampled, in the capture as on the screen: a turned cube's edge blends into the background.
TEST_F(SdlGlBackendTest, EdgesAreSmoothed) {
  RedCube();
  // A turn about the viewing axis slants the edges across the pixel grid. Upright edges could fall
  // exactly between pixel columns and leave nothing to blend. With four samples averaged, red over
  // blue gives steps of about 64, 128 and 191, which BlendedPixels counts.
  GameObject::Find("Box")->GetTransform().SetEulerAngles({0, 0, 30});
  const FrameImage img = backend->Capture();
  EXPECT_EQ(backend->Samples(), 4);
  EXPECT_GT(BlendedPixels(img), 40) << "stair-stepped edges have no blended pixels";
}

class SdlGlSafeAreaTest : public SdlGlBackendTest {
 protected:
  // The order is top, bottom, left, right.
  SdlGlSafeAreaTest() { safeArea = Screen::Insets{30, 20, 8, 4}; }
};

// The insets given at open (--safe-area) make the safe area and survive size changes.
TEST_F(SdlGlSafeAreaTest, InsetsSurviveSizeChanges) {
  const float w = static_cast<float>(backend->PixelWidth()), h = static_cast<float>(backend->PixelHeight());
  // The left and bottom insets move the origin to (8, 20); the width loses 8 + 4 and the height 30
  // + 20. A screen of 96 by 160 leaves 84 by 110.
  const Rect want{8, 20, w - 12, h - 50};
  EXPECT_EQ(Screen::SafeArea(), want);
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
  Step();
  EXPECT_EQ(Screen::SafeArea(), want);
  // The same insets are applied to the new size: 200 - 12 = 188 and 100 - 50 = 50.
  Screen::SetSize(200, 100);  // a turn to landscape
  EXPECT_EQ(Screen::SafeArea(), (Rect{8, 20, 188, 50}));
}

// Insets posted by the platform from its own thread reach the screen at the next pump, not before.
TEST_F(SdlGlSafeAreaTest, InsetsPostedFromThePlatformThreadApplyAtTheNextPump) {
  // Joining first makes sure the insets have been posted before the next check, so the old values
  // seen there come from the waiting and not from a slow thread.
  std::thread([] { PostSafeAreaInsets({80, 40, 0, 0}); }).join();
  EXPECT_EQ(Screen::SafeAreaInsets(), (Screen::Insets{30, 20, 8, 4})) << "not in the middle of a frame";
  Step();
  EXPECT_EQ(Screen::SafeAreaInsets(), (Screen::Insets{80, 40, 0, 0}));
  // The pump in Step has already taken the posted value, so a second take finds none.
  EXPECT_EQ(TakePostedSafeAreaInsets(), std::nullopt) << "taken once";
}

class ScreenTest : public test::FreshProcessTest {};

TEST_F(ScreenTest, InsetsAreClampedToTheScreen) {
  // Insets of 10, 20, 5 and 15 on 100 by 200 leave 80 by 170 at (5, 20). Negative insets count as
  // zero. When two opposite insets do not fit, bottom and left are served first: 150 at the bottom
  // leaves 50 for the top, giving height 0 at y 150. The size never becomes negative.
  const struct {
    Screen::Insets insets;
    Rect want;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 100, 200}},     {{10, 20, 5, 15}, {5, 20, 80, 170}},  {{-5, -5, -5, -5}, {0, 0, 100, 200}},
      {{150, 150, 0, 0}, {0, 150, 100, 0}}, {{0, 0, 500, 500}, {100, 0, 0, 200}},
  };
  for (const auto& c : cases) {
    Screen::SetSize(100, 200);
    Screen::SetSafeAreaInsets(c.insets);
    EXPECT_EQ(Screen::SafeArea(), c.want)
        << c.insets.top << "," << c.insets.bottom << "," << c.insets.left << "," << c.insets.right;
  }
}

class SdlGlesBackendTest : public SdlGlBackendTest {
 protected:
  // Runs before SetUp, which passes the wish for GLES on to Open.
  SdlGlesBackendTest() { gles = true; }
};

// The phone path: the same shaders on a GLES 3.0 context.
TEST_F(SdlGlesBackendTest, RendersTheSameSceneOnGles) {
  EXPECT_TRUE(backend->IsGles()) << backend->ContextDescription();
  // Looks back over the opening in SetUp as well, so an error about a shader logged there fails
  // the test.
  EXPECT_FALSE(log.Contains(LogType::Error, "shader"));
  RedCube();
  const FrameImage img = backend->Capture();
  const uint8_t* centre = Pixel(img, img.width / 2, img.height / 2);
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[2], 40);
}

TEST_F(SdlGlesBackendTest, EdgesAreSmoothedOnGlesToo) {
  RedCube();
  GameObject::Find("Box")->GetTransform().SetEulerAngles({0, 0, 30});
  const FrameImage img = backend->Capture();
  EXPECT_EQ(backend->Samples(), 4);
  EXPECT_GT(BlendedPixels(img), 40);
}

// Both content readers (the files and SDL's, which a phone uses) read, find and refuse alike.
class AssetReaderTest : public test::FreshProcessTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AssetReaderTest, ReadsFindsAndRefusesAlike) {
  if (GetParam()) UseSdlAssetReader();
  EXPECT_EQ(AssetFile::ReaderName(), GetParam() ? "SDL" : "files");
  test::TempDir dir;
  // The temporary stream closes at the end of the statement, so the bytes are on disk before they
  // are read. Binary mode keeps the newline as one byte for the exact comparison.
  std::ofstream(dir.Path() / "a.json", std::ios::binary) << "{\"x\": 1}\n";
  // A folder with a file's extension shows that Find looks at what is there and not at the name.
  std::filesystem::create_directories(dir.Path() / "folder.json");
  std::ofstream(dir.Path() / "huge.bin").close();
  // One byte over the limit is the smallest size that must be refused.
  std::filesystem::resize_file(dir.Path() / "huge.bin", AssetFile::kMaxBytes + 1);  // sparse
  std::string bytes, error;
  EXPECT_TRUE(AssetFile::Read(dir.Path() / "a.json", bytes, error)) << error;
  EXPECT_EQ(bytes, "{\"x\": 1}\n");
  EXPECT_EQ(AssetFile::Find(dir.Path() / "a.json"), AssetFile::Status::File);
  EXPECT_EQ(AssetFile::Find(dir.Path() / "missing.json"), AssetFile::Status::Missing);
  EXPECT_EQ(AssetFile::Find(dir.Path() / "folder.json"), AssetFile::Status::NotAFile);
  struct Case {
    const char* name;
    const char* reason;
  } refused[] = {{"missing.json", "missing.json: does not exist"}, {"huge.bin", "more than the"}};
  for (const Case& c : refused) {
    // Cleared for each case, so a message left by the previous one cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(AssetFile::Read(dir.Path() / c.name, bytes, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Bool gives false and then true; the lambda turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(Readers, AssetReaderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sdl" : "Files"; });

class HeadlessBackendTest : public test::EngineTest {};

TEST_F(HeadlessBackendTest, EveryCallIsNeutralAndSaysWhatItCannotDo) {
  auto& b = engine->GetOrAddSubsystem<HeadlessBackend>();
  BackendSettings s;
  s.width = 300;
  s.height = 600;
  EXPECT_TRUE(b.Open(s));
  // Opening sets the screen size even though nothing can be drawn, so layout code still works with
  // real numbers.
  EXPECT_EQ(Screen::Width(), 300);
  EXPECT_EQ(Screen::Height(), 600);
  EXPECT_FALSE(b.CanRender());
  EXPECT_TRUE(b.Capture().Empty());
  EXPECT_TRUE(log.Contains(LogType::Warning, "Capture not available on headless"));
  b.CaptureNextFrame(dataDir.Path() / "x.png");
  // The step gives the request its chance to be carried out, so the missing file below means that
  // it was declined.
  Step();
  EXPECT_TRUE(log.Contains(LogType::Warning, "SaveScreenshot not available on headless"));
  EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "x.png"));
}

}  // namespace
}  // namespace hr
