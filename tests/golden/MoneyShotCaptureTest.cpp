// The shipped level played to its end offscreen at the desktop window's 540 x 960 by the scripted
// player, with frames kept beside the test binary for a person to look at: the money-shot intro
// banner, aiming with the arc tinted as a near miss and as a score (the prize badge and the shot
// counter above), a scored ball dropping through the basket, the victory card and the coins of the
// claim. Counts of pixels show the round's screens, the tinted arc and the coins reached the screen
// (the coins once landed off screen at any size but the screens' 1080 x 1920 reference).
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <string>

#include "engine/assets/ContentLoader.h"
#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/platform/Application.h"
#include "engine/render/Font.h"
#include "game/flow/Commands.h"
#include "game/flow/GameStartup.h"
#include "game/level/Ball.h"
#include "game/level/Basket.h"
#include "tests/common/TestEngine.h"
#include "tests/game/flow/LevelRobot.h"
#include "tests/golden/CaptureWindow.h"

namespace hr {
namespace {

using level_robot::LevelRobot;

bool Near(const FrameImage& img, int x, int yFromTop, const char* hex, float tolerance = 0.08f) {
  const size_t i = (static_cast<size_t>(yFromTop) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
  const Color b = Color::FromHex(hex).value();
  return std::abs(img.rgba[i] / 255.0f - b.r) < tolerance && std::abs(img.rgba[i + 1] / 255.0f - b.g) < tolerance &&
         std::abs(img.rgba[i + 2] / 255.0f - b.b) < tolerance;
}
// How many pixels of the image (every other one, from a row down) are within tolerance of the colour.
int CountNear(const FrameImage& img, const char* hex, float tolerance = 0.06f, int fromRow = 0) {
  int n = 0;
  for (int y = fromRow; y < img.height; y += 2)
    for (int x = 0; x < img.width; x += 2) n += Near(img, x, y, hex, tolerance) ? 1 : 0;
  return n;
}

class MoneyShotCaptureTest : public test::EngineTest {
 protected:
  MoneyShotCaptureTest() {
    Application::SetPersistentDataPath(dataDir.Path());
    opened = capture::OpenHiddenWindow(*engine, backend, 540, 960);
    InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    LevelController::SetSuccessCommandFactory([] { return std::make_shared<LevelSuccessCommand>(); });
    engine->Scenes().LoadSceneAsync(0, LoadSceneMode::Single);
  }
  ~MoneyShotCaptureTest() override { LevelController::SetSuccessCommandFactory(nullptr); }

  FrameImage Capture(const std::string& name) {
    FrameImage img = backend->CanRender() ? backend->Capture() : FrameImage{};
    if (!img.Empty()) {
      const auto out = std::filesystem::current_path() / name;
      stbi_write_png(out.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
    }
    return img;
  }
  static Minigame* Round() { return Minigame::Of(LevelController::Instance()); }

  SdlGlBackend* backend = nullptr;
  bool opened = false;
};

TEST_F(MoneyShotCaptureTest, TheRoundsFramesShowItsScreensTheTintedArcAndAScore) {
  ASSERT_TRUE(opened) << "no offscreen GL context";
  LevelRobot robot({true, false});
  FrameImage intro, near, score, drop, victory;
  int roundFrames = 0;
  for (int i = 0; i < 60 * 240 && robot.phase != LevelRobot::Phase::Claimed; ++i) {
    Step();
    auto* manager = CorvaneTools::Menus::MenuManager::Instance();
    auto* card = manager ? manager->MenuList().VictoryMenu() : nullptr;
    if (victory.Empty() && card && card->State() == CorvaneTools::Menus::Menu::States::Shown)
      victory = Capture("moneyshot-victory.png");
    robot.Tick();
    Minigame* round = Round();
    if (!round || round->Attempts().empty()) continue;
    ++roundFrames;
    if (roundFrames == 40 && intro.Empty()) intro = Capture("moneyshot-intro.png");
    TrajectoryDisplay* display = round->trajectoryDisplay.Get();
    const bool aiming = display && display->GetGameObject().ActiveInHierarchy() && round->CurrentAttempt() == 0;
    if (aiming) {
      const Color c = display->Line->DrawMaterial()->GetColor("_Color");
      if (near.Empty() && c == round->almostTrajectoryColor) near = Capture("moneyshot-aim-near.png");
      if (score.Empty() && c == round->scoreTrajectoryColor) score = Capture("moneyshot-aim-score.png");
    }
    // The first scored ball as it comes down through the rim.
    if (drop.Empty() && !round->shootSession.shotsTaken.empty()) {
      const ShotPtr& shot = round->shootSession.shotsTaken.front();
      Ball* ball = round->shotToBallDictionnary[shot].Get();
      const Transform* target = round->basket ? round->basket->basketTarget.Get() : nullptr;
      if (ball && target && shot->result.result == ShootResult::Result::None) {
        const Vector3 to = ball->GetTransform().Position() - target->Position();
        if (std::abs(to.z) < 0.6f && to.y < 0.5f && to.y > -0.2f) drop = Capture("moneyshot-score-drop.png");
      }
    }
  }
  Step(30);  // the claim's coins rest, then fly to the counter
  const FrameImage coins = Capture("moneyshot-coins.png");
  ASSERT_FALSE(intro.Empty());
  ASSERT_FALSE(near.Empty()) << "the arc passed through the near-miss tint while the finger was held";
  ASSERT_FALSE(score.Empty());
  EXPECT_FALSE(drop.Empty());
  EXPECT_FALSE(victory.Empty());
  EXPECT_GT(CountNear(intro, "#FFC300"), 500) << "the intro's gold title";
  EXPECT_GT(CountNear(near, "#FACC15", 0.1f), 40) << "the arc in the near-miss yellow";
  EXPECT_GT(CountNear(score, "#22C55E", 0.1f), 40) << "the arc in the score green";
  EXPECT_GT(CountNear(coins, "#FFC300", 0.06f, 560), 60) << "coins under the victory card's total";
}

}  // namespace
}  // namespace hr
