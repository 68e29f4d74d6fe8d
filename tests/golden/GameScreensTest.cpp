// The game's screens of the shipped Menus scene file drawn offscreen at 1080 x 1920: the level screens, the
// victory card and the coin flight. Pixels at known places show the layout reached the screen; the
// frames are kept as PNGs beside the test binary for a person to look at.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "engine/assets/ContentLoader.h"
#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/ui/Toggle.h"
#include "game/core/LevelLink.h"
#include "game/screens/CurrencyMenu.h"
#include "game/screens/GameSave.h"
#include "game/screens/ResultScreens.h"
#include "game/screens/SettingsMenu.h"
#include "tests/common/TestEngine.h"
#include "tests/golden/CaptureWindow.h"
#include "toolkit/menus/MenuManager.h"

namespace hr {
namespace {

// The fixture below loads the menu scene without a real level, so this component answers the
// LevelLink queries with constants. The fixture registers it, the tests show screens through the
// menu list, step frames for them to settle and then compare captured pixels, texts and the saved
// currency. Those expectations are worked out from these constants, so changing one here means
// recalculating them.
class StandInLevel : public Behaviour, public LevelLink {
 public:
  LevelState State() const override { return LevelState::Ended; }
  int32_t ScorePoints() const override { return 37; }
  float ScoreRatio() const override { return 0.45f; }
  std::vector<float> BonusBallTresholds() const override { return {0.3f, 0.7f}; }
  std::vector<int32_t> ScoredMoneyShotSpots() const override { return {1800, 2500}; }
  Behaviour& RoutineHost() override { return *this; }
};

class GameScreensTest : public test::EngineTest {
 protected:
  // The window at that size, a sky-blue level camera, the shipped Menus scene and a stand-in level.
  void Open(int width, int height) {
    // Set before anything touches the save, so the test's user data lands in its own temporary
    // directory.
    Application::SetPersistentDataPath(dataDir.Path());
    opened = capture::OpenHiddenWindow(*engine, backend, width, height);
    GameObject& cam = GameObject::Create("LevelCamera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>().backgroundColor = Color::FromHex("#7EC8F5").value();
    hr::InstallContentLoader(*engine);
    {
      Engine::Batch batch(*engine);
      std::vector<std::string> errors;
      loaded = LoadSceneFile(test::AssetsDir() / "scenes/Menus.json", *engine->Scenes().GetActiveScene(), errors);
      // Load errors are reported without stopping, so all of them appear in the log; the tests
      // then assert on loaded.
      for (const std::string& e : errors) ADD_FAILURE() << e;
    }
    level = &GameObject::Create("Level").AddComponent<StandInLevel>();
    // Registered before the first Step, so the link is in place when the screens run their first
    // frame.
    LevelLink::Register(*level);
    Step();
  }
  FrameImage Capture(const char* name) {
    // Without a renderer the image stays empty and no file is written, so callers check the size
    // before reading pixels.
    FrameImage img = backend->CanRender() ? backend->Capture() : FrameImage{};
    if (!img.Empty()) {
      // PNGs go to the working directory and replace those of an earlier run.
      const auto out = std::filesystem::current_path() / name;
      stbi_write_png(out.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
    }
    return img;
  }
  // Level 12 waiting for its first touch, with the stand-in's score.
  void ShowLevelScreens() {
    // The display shows one more than the stored number: 11 gives "LEVEL 12".
    GameSave::GetUserSave()->LastLevel = 11;
    List().LevelDisplayMenu()->ShowImmediately();
    List().ScoreMenu()->ShowImmediately();
    List().TutoMenu()->ShowImmediately();
    List().ScoreMenu<Menus::ScoreMenu>()->SetScore();
  }
  // Instance() is dereferenced unchecked, so call this only after Open has loaded the Menus scene.
  CorvaneTools::Menus::MenuList& List() { return CorvaneTools::Menus::MenuManager::Instance()->MenuList(); }

  SdlGlBackend* backend = nullptr;
  // Open records its results instead of asserting, because a fatal gtest assertion inside a helper
  // would leave only the helper, not the test.
  bool opened = false;
  bool loaded = false;
  StandInLevel* level = nullptr;
};

TEST_F(GameScreensTest, TheLevelScreensAndTheVictoryCardReachTheScreen) {
  Open(1080, 1920);
  ASSERT_TRUE(opened) << "no offscreen GL context";
  ASSERT_TRUE(loaded);
  // The starting balance for the last check: 1000 + 4670 = 5670.
  GameSave::GetUserSave()->SetRawCurrency(1000);
  ShowLevelScreens();
  List().CurrencyMenu()->ShowImmediately();
  Step(60);
  const FrameImage playing = Capture("screens-level.png");
  // PixelAt does no bounds checking, so a wrong or empty capture has to stop the test here.
  ASSERT_EQ(playing.width, 1080);
  ASSERT_EQ(playing.height, 1920);
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(playing, 60, 104), "#FFFFFF")) << "the level badge, top left";
  // The bar is 720 px wide, from x = 180 to 900. A ratio of 0.45 fills 324 px, up to x = 504, so x
  // = 280 is filled and x = 840 below is empty.
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(playing, 540 - 360 + 100, 340), "#22C55E"))
      << "the bar's fill, under the score";
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(playing, 540 + 300, 340), "#E5E7EB")) << "the bar's empty part";
  // The first threshold, 0.3 of 720, is 216 px from the bar's left end, at x = 396.
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(playing, 540 - 360 + 216, 340), "#0F172A", 0.15f)) << "the 30 % mark";
  EXPECT_EQ(List().LevelDisplayMenu<Menus::LevelDisplayMenu>()->levelDisplay->TxtDisplay->GetText(), "LEVEL 12");

  // The currency screen stays shown, since the counter is checked over the victory card's veil.
  List().LevelDisplayMenu()->HideImmediately();
  List().ScoreMenu()->HideImmediately();
  List().TutoMenu()->HideImmediately();
  List().VictoryMenu()->ShowImmediately();
  Step(30);
  const FrameImage card = Capture("screens-victory.png");
  auto* victory = List().VictoryMenu<Menus::VictoryMenu>();
  // The money shots give 1800 + 2500 = 4300; the other 370 is ten times the 37 score points.
  EXPECT_EQ(victory->totalMoneyTxt->GetText(), "+4670");
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(card, 120, 960), "#FFFFFF")) << "the card, centred";
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(card, 200, 1280), "#22C55E")) << "the claim button, low on the card";
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(card, 1080 - 48 - 20, 104), "#FFFFFF")) << "the counter above the veil";

  victory->claimButton->Press();
  // Few enough frames to catch the coins in flight; the balance is read only after 120 more.
  Step(40);
  Capture("screens-coins.png");
  EXPECT_EQ(List().CurrencyMenu<Menus::CurrencyMenu>()->spawner->GetTransform().ChildCount(), 15)
      << "the burst is in flight";
  Step(120);
  Capture("screens-counter.png");
  EXPECT_EQ(GameSave::GetUserSave()->Currency(), 5670);
}

// The phone-sized window of the desktop build: the screens scaled to half, still readable (the PNGs are for
// a person to look at), with the gear in the level display's corner and the settings screen over it.
TEST_F(GameScreensTest, AtHalfSizeTheGearTheSettingsAndTheVictoryCardReachTheScreen) {
  // Half of 1080 x 1920, so sample points halve too: the badge at (60, 104) is now at (30, 52).
  Open(540, 960);
  ASSERT_TRUE(opened) << "no offscreen GL context";
  ASSERT_TRUE(loaded);
  ShowLevelScreens();
  Step(60);
  const FrameImage playing = Capture("screens-540-level.png");
  ASSERT_EQ(playing.width, 540);
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(playing, 540 - 24 - 6, 52), "#FFFFFF")) << "the gear's disc, top right";
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(playing, 30, 52), "#FFFFFF")) << "the level badge, top left";

  auto* settings = CorvaneTools::Menus::MenuManager::Instance()->GetMenu<Menus::SettingsMenu>();
  ASSERT_NE(settings, nullptr);
  settings->ShowImmediately();
  settings->musicToggle->Press();  // one switch off, to see both looks
  Step(10);
  const FrameImage screen = Capture("screens-540-settings.png");
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(screen, 70, 460), "#FFFFFF")) << "the card, centred";
  // Two bounds: within 0.5 per channel of the sky colour, which solid black would miss, yet not
  // within the default 0.08, which an undimmed sky would meet.
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(screen, 10, 900), "#7EC8F5", 0.5f) &&
              !capture::NearHex(capture::PixelAt(screen, 10, 900), "#7EC8F5"))
      << "the veil darkens the level";
  // Hidden again so that its card and veil do not show in the victory capture.
  settings->HideImmediately();

  List().LevelDisplayMenu()->HideImmediately();
  List().ScoreMenu()->HideImmediately();
  List().TutoMenu()->HideImmediately();
  // Unlike in the full-size test, the counter has not been shown yet here.
  List().CurrencyMenu()->ShowImmediately();
  List().VictoryMenu()->ShowImmediately();
  Step(30);
  const FrameImage card = Capture("screens-540-victory.png");
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(card, 60, 480), "#FFFFFF")) << "the card, centred";
}

}  // namespace
}  // namespace hr
