// The settings screen of the shipped game, reached as a player reaches it: touches through the input
// source on the gear of the level display, on the switches and on the court behind the screen.
#include <gtest/gtest.h>

#include "engine/assets/ContentLoader.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Switch.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/GameStartup.h"
#include "game/level/Player.h"
#include "game/level/Shooter.h"
#include "game/screens/SettingsMenu.h"
#include "tests/common/TestEngine.h"
#include "tests/game/flow/LevelRobot.h"
#include "toolkit/audio/AudioManager.h"

namespace settings_screen_test {

using CorvaneTools::AudioManager::AudioManager;
using CorvaneTools::AudioManager::Channel;
using CorvaneTools::Menus::Menu;
using CorvaneTools::Menus::MenuManager;
using level_robot::ScreenCentre;

class SettingsScreenTest : public hr::test::EngineTest {
 protected:
  SettingsScreenTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    hr::InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    engine->Scenes().LoadSceneAsync(0, hr::LoadSceneMode::Single);
    EventDispatcher::Bind(EGlobal::StartPlaying, EventDispatcher::Action([this] { ++startPlaying; }));
  }

  // Up to the level waiting for its first touch, its screens in place.
  void OpenLevel() {
    for (int i = 0; i < 60 * 10 && !log.Contains("ENTER LEVEL"); ++i) Step();
    ASSERT_TRUE(log.Contains("ENTER LEVEL"));
    Step(60);  // the wipe opens, the screens pop in
    MenuManager* manager = MenuManager::Instance();
    ASSERT_NE(manager, nullptr);
    settings = manager->GetMenu<Menus::SettingsMenu>();
    ASSERT_NE(settings, nullptr) << "the Menus scene has the settings screen";
    Menu* display = manager->MenuList().LevelDisplayMenu();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->IsShownOrAlmost());
    hr::Transform* found = display->GetTransform().Find("Body/Settings");
    ASSERT_NE(found, nullptr) << "the level display has the gear";
    gear = static_cast<hr::RectTransform*>(found);
    shooter = hr::FindObjectOfType<Shooter>();
    ASSERT_NE(shooter, nullptr);
    shooter->OnShoot.Add([this] { ++shots; });
  }

  void Tap(hr::Vector2 at, int framesAfter = 30) {
    hr::InputSource& input = hr::InputSource::Current();
    input.PushDown(0, at);
    Step();
    input.PushUp(0, at);
    Step(framesAfter);
  }
  void Tap(const hr::Component& on, int framesAfter = 30) {
    Tap(ScreenCentre(static_cast<const hr::RectTransform&>(on.GetTransform())), framesAfter);
  }
  // The middle of the lower half of the screen: the court, where a tap shoots.
  static hr::Vector2 Court() {
    return {static_cast<float>(hr::Screen::Width()) * 0.5f, static_cast<float>(hr::Screen::Height()) * 0.55f};
  }
  // Low on the screen, below the settings card: the court when the screen is not up.
  static hr::Vector2 CourtBelowTheCard() {
    return {static_cast<float>(hr::Screen::Width()) * 0.5f, static_cast<float>(hr::Screen::Height()) * 0.15f};
  }
  void TapGear() { Tap(ScreenCentre(*gear)); }

  int startPlaying = 0;
  int shots = 0;
  Menus::SettingsMenu* settings = nullptr;
  hr::RectTransform* gear = nullptr;
  Shooter* shooter = nullptr;
};

TEST_F(SettingsScreenTest, TheGearBeforeTheFirstTouchOpensTheSwitchesAndStartsNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenLevel());
  ASSERT_EQ(startPlaying, 0);

  TapGear();
  EXPECT_EQ(settings->State(), Menu::States::Shown);
  EXPECT_EQ(startPlaying, 0) << "the gear is UI: no first touch";
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(hr::Time::TimeScale(), 0) << "the level holds still behind the screen";

  Tap(CourtBelowTheCard());
  EXPECT_EQ(startPlaying, 0) << "the veil takes touches meant for the court";
  EXPECT_EQ(settings->State(), Menu::States::Shown);

  // The sound row: effects and taps muted at once, the choice kept, the switch showing it.
  auto* sound = dynamic_cast<hr::Switch*>(settings->soundToggle.Get());
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->IsOn()) << "switches show the stored (default) choice";
  Tap(*sound, 2);
  EXPECT_FALSE(sound->IsOn());
  EXPECT_TRUE(AudioManager::Instance()->IsMuted(Channel::Effects));
  EXPECT_TRUE(AudioManager::Instance()->IsMuted(Channel::UI));
  EXPECT_FALSE(AudioManager::Instance()->IsMuted(Channel::Music));
  EXPECT_EQ(hr::Prefs::GetInt("SoundOn", 1), 0);
  ASSERT_TRUE(sound->knob);
  EXPECT_EQ(sound->knob->AnchorMin().x, 0) << "the knob moved to the off side";
  hr::Transform* track = sound->GetTransform().Find("Track");
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->GetGameObject().GetComponent<hr::Image>()->GetColor(), hr::Color::FromHex("#CBD5E1").value())
      << "the track greyed by its toggle modifier";

  Tap(*settings->musicToggle, 2);
  EXPECT_TRUE(AudioManager::Instance()->IsMuted(Channel::Music));
  EXPECT_EQ(hr::Prefs::GetInt("MusicOn", 1), 0);
  EXPECT_EQ(startPlaying, 0);

  // DONE: the screen goes, time runs again, and the court answers the next touch.
  hr::Transform* done = settings->GetTransform().Find("Body/Safe/Card/Done/Face");
  ASSERT_NE(done, nullptr);
  Tap(ScreenCentre(static_cast<hr::RectTransform&>(*done)));
  EXPECT_EQ(settings->State(), Menu::States::Hidden);
  EXPECT_EQ(hr::Time::TimeScale(), 1);
  EXPECT_EQ(startPlaying, 0);
  EXPECT_EQ(hr::Prefs::GetInt("SoundOn", 1), 0) << "closing keeps the choice";

  Tap(Court());
  EXPECT_EQ(startPlaying, 1);
}

TEST_F(SettingsScreenTest, TheGearDuringPlayFiresNoShotAndTheLevelWaitsUntilTheScreenCloses) {
  ASSERT_NO_FATAL_FAILURE(OpenLevel());
  Tap(Court());
  ASSERT_EQ(startPlaying, 1);
  const int afterFirst = shots;
  Tap(Court());
  ASSERT_EQ(shots, afterFirst + 1) << "a tap on the court shoots here";

  TapGear();
  EXPECT_EQ(settings->State(), Menu::States::Shown);
  EXPECT_EQ(shots, afterFirst + 1) << "the gear is UI: no shot";
  const float gameTime = hr::Time::GetTime();
  const hr::Vector3 ball = shooter->lastBall ? shooter->lastBall->GetTransform().Position() : hr::Vector3{};
  Tap(CourtBelowTheCard());
  EXPECT_EQ(shots, afterFirst + 1) << "no shot through the screen";
  EXPECT_EQ(hr::Time::GetTime(), gameTime) << "game time stands still";
  if (shooter->lastBall) {
    EXPECT_EQ(shooter->lastBall->GetTransform().Position(), ball) << "the ball in the air waits";
  }

  settings->Close();
  Step(30);
  EXPECT_EQ(hr::Time::TimeScale(), 1);
  EXPECT_GT(hr::Time::GetTime(), gameTime);
  Tap(Court());
  EXPECT_EQ(shots, afterFirst + 2) << "the court shoots again once the screen is gone";
}

TEST_F(SettingsScreenTest, TheLevelRunsAgainAtItsOwnPaceWhenTheScreenGoesAnyWay) {
  ASSERT_NO_FATAL_FAILURE(OpenLevel());
  hr::Time::SetTimeScale(0.5f);  // a slow-motion moment the screen came in over
  settings->Open();
  settings->Open();  // pressed twice: the second press must not take the stopped clock as the pace
  Step(30);
  EXPECT_EQ(hr::Time::TimeScale(), 0);
  MenuManager::Instance()->HideAllMenusImmediately();  // a reload takes every screen away
  EXPECT_EQ(hr::Time::TimeScale(), 0.5f);

  settings->Open();
  Step(30);
  settings->GetGameObject().SetActive(false);
  EXPECT_EQ(hr::Time::TimeScale(), 0.5f);
}

}  // namespace settings_screen_test
