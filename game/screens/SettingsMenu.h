// The settings screen: switches for sound effects, music and vibration. Each switch shows the
// stored choice when the screen opens and, when flipped, stores it and applies it at once
// (Game::PlayerOptions). Opened by the gear of the level display; closed by its own button.
// The level holds still while the screen is up: game time stops when it starts showing and runs
// again at the scale it had once the screen is gone (hidden, or its object switched off or destroyed).
#pragma once

#include "engine/core/Object.h"
#include "game/core/PlayerOptions.h"
#include "toolkit/menus/Menu.h"

namespace hr {
class Toggle;
}

namespace Menus {

class SettingsMenu : public CorvaneTools::Menus::Menu {
 public:
  hr::Ref<hr::Toggle> soundToggle;
  hr::Ref<hr::Toggle> musicToggle;
  hr::Ref<hr::Toggle> vibrationToggle;

  // For the gear and the close button.
  void Open();
  void Close();

  void OnEnable() override;
  void OnDisable() override;

  bool IsPausing() const { return pausing_; }

 protected:
  void OnShowStart() override;
  void OnHideEnd() override;

 private:
  void OnSound(bool on) { Changed(Game::PlayerOption::Sound, on); }
  void OnMusic(bool on) { Changed(Game::PlayerOption::Music, on); }
  void OnVibration(bool on) { Changed(Game::PlayerOption::Vibration, on); }
  void Changed(Game::PlayerOption option, bool on);
  void ShowStored();
  void Pause();
  void Resume();
  bool showingStored_ = false;
  bool pausing_ = false;
  float scaleBefore_ = 1;
};

}  // namespace Menus
