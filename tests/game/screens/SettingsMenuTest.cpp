// The settings screen's switches: kept in the preferences, applied at once and at the next start.
#include "game/screens/SettingsMenu.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Toggle.h"
#include "game/core/PlayerOptions.h"
#include "tests/common/TestEngine.h"
#include "toolkit/audio/AudioManager.h"

namespace settings_menu_test {

using CorvaneTools::AudioManager::AudioManager;
using CorvaneTools::AudioManager::Channel;
using Game::PlayerOption;
namespace PlayerOptions = Game::PlayerOptions;

// Makes OnShowStart callable from a test, which is why the fixture adds this type and not
// SettingsMenu itself.
struct Settings : Menus::SettingsMenu {
  using SettingsMenu::OnShowStart;
};

class SettingsMenuTest : public hr::test::EngineTest {
 protected:
  // The preferences open before the menu exists, so it can read them from the test's own folder.
  // The object stays inactive until all three toggles are assigned, so that whatever activation
  // starts finds them set.
  SettingsMenuTest() {
    hr::Prefs::Open(dataDir.Path());
    auto& go = hr::GameObject::Create("SettingsMenu");
    go.SetActive(false);
    menu = &go.AddComponent<Settings>();
    auto toggle = [&](const char* name) {
      hr::GameObject& t = hr::GameObject::Create(name);
      t.GetTransform().SetParent(&go.GetTransform(), false);
      return &t.AddComponent<hr::Toggle>();
    };
    menu->soundToggle = toggle("Sound");
    menu->musicToggle = toggle("Music");
    menu->vibrationToggle = toggle("Vibration");
    go.SetActive(true);
  }
  // The preferences are static state shared by the process, so they are closed before another test
  // opens its own folder.
  ~SettingsMenuTest() override { hr::Prefs::Close(); }

  Settings* menu = nullptr;
};

TEST_F(SettingsMenuTest, SwitchesStartOnAndEachFlipActsAtOnce) {
  EXPECT_TRUE(menu->soundToggle->IsOn());
  EXPECT_TRUE(menu->musicToggle->IsOn());
  EXPECT_TRUE(menu->vibrationToggle->IsOn());
  AudioManager& audio = *AudioManager::Instance();

  menu->soundToggle->Press();
  EXPECT_TRUE(audio.IsMuted(Channel::Effects));
  EXPECT_TRUE(audio.IsMuted(Channel::UI)) << "taps and wipes are sounds too";
  EXPECT_FALSE(audio.IsMuted(Channel::Music));
  // The fallback passed here is 1 while 0 is expected, so a key that was never written fails the
  // check. The last line of the test swaps the two for the same reason.
  EXPECT_EQ(hr::Prefs::GetInt("SoundOn", 1), 0);

  menu->musicToggle->Press();
  EXPECT_TRUE(audio.IsMuted(Channel::Music));
  EXPECT_EQ(hr::Prefs::GetInt("MusicOn", 1), 0);

  // Haptics counts for the whole process, so the check compares with the count taken just before
  // and not with zero.
  const int impacts = hr::Haptics::ImpactCount();
  menu->vibrationToggle->Press();
  hr::Haptics::LightImpact();
  EXPECT_EQ(hr::Haptics::ImpactCount(), impacts) << "no vibration once it is off";
  EXPECT_EQ(hr::Prefs::GetInt("VibrationOn", 1), 0);

  menu->soundToggle->Press();
  EXPECT_FALSE(audio.IsMuted(Channel::Effects));
  EXPECT_FALSE(audio.IsMuted(Channel::UI));
  EXPECT_EQ(hr::Prefs::GetInt("SoundOn", 0), 1);
}

TEST_F(SettingsMenuTest, ChoicesAreOnDiskAndComeBackAtTheNextStart) {
  menu->musicToggle->Press();
  menu->vibrationToggle->Press();
  hr::Prefs::Close();

  // The next start: the preferences read again from the folder, a new audio manager.
  AudioManager::Uninstantiate(true);
  Step();
  hr::Prefs::Open(dataDir.Path());
  // Vibration is switched back on by hand because this static flag outlives the simulated restart.
  // Without it, the check that vibration is disabled would pass even if ApplyAll did nothing.
  hr::Haptics::SetEnabled(true);
  PlayerOptions::ApplyAll();
  ASSERT_TRUE(AudioManager::HasInstance());
  EXPECT_TRUE(AudioManager::Instance()->IsMuted(Channel::Music));
  EXPECT_FALSE(AudioManager::Instance()->IsMuted(Channel::Effects));
  EXPECT_FALSE(hr::Haptics::IsEnabled());

  // The screen shows what is stored, and showing it stores nothing new.
  menu->OnShowStart();
  EXPECT_TRUE(menu->soundToggle->IsOn());
  EXPECT_FALSE(menu->musicToggle->IsOn());
  EXPECT_FALSE(menu->vibrationToggle->IsOn());
  EXPECT_EQ(hr::Prefs::GetInt("MusicOn", 1), 0);
}

// Neither value is a valid switch state: 7 is out of range and "off" has the wrong type. Both read
// as on, so here a damaged preference does not silence the game.
TEST_F(SettingsMenuTest, AStoredValueOtherThanZeroOrOneReadsAsOn) {
  hr::Prefs::SetInt("MusicOn", 7);
  hr::Prefs::SetString("SoundOn", "off");  // a string where a number belongs
  EXPECT_TRUE(PlayerOptions::IsOn(PlayerOption::Music));
  EXPECT_TRUE(PlayerOptions::IsOn(PlayerOption::Sound));
}

}  // namespace settings_menu_test
