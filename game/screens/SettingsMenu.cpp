/*
 * Links three switches to the stored player options and stops game time while the screen is up. A
 * flipped switch reaches Changed through its own handler, and Changed stores the choice unless
 * ShowStored is the one moving the switches. Pause and Resume work as a pair over pausing_ and
 * scaleBefore_.
 */
#include "game/screens/SettingsMenu.h"

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Toggle.h"

namespace Menus {

void SettingsMenu::Open() { Show(); }
void SettingsMenu::Close() { Hide(); }

void SettingsMenu::OnEnable() {
  Menu::OnEnable();
  if (hr::Toggle* t = soundToggle.Get()) t->OnValueChanged.Add(this, &SettingsMenu::OnSound);
  if (hr::Toggle* t = musicToggle.Get()) t->OnValueChanged.Add(this, &SettingsMenu::OnMusic);
  if (hr::Toggle* t = vibrationToggle.Get()) t->OnValueChanged.Add(this, &SettingsMenu::OnVibration);
  ShowStored();
}

void SettingsMenu::OnDisable() {
  if (hr::Toggle* t = soundToggle.Get()) t->OnValueChanged.Remove(this, &SettingsMenu::OnSound);
  if (hr::Toggle* t = musicToggle.Get()) t->OnValueChanged.Remove(this, &SettingsMenu::OnMusic);
  if (hr::Toggle* t = vibrationToggle.Get()) t->OnValueChanged.Remove(this, &SettingsMenu::OnVibration);
  Resume();
  Menu::OnDisable();
}

// Reads the options again, which covers a showing of an object that was already enabled.
void SettingsMenu::OnShowStart() {
  ShowStored();
  Pause();
}

void SettingsMenu::OnHideEnd() { Resume(); }

void SettingsMenu::Pause() {
  // A second showing while up (the gear pressed twice) must not take the stopped clock as the one
  // to go back to.
  if (pausing_) return;
  scaleBefore_ = hr::Time::TimeScale();
  pausing_ = true;
  hr::Time::SetTimeScale(0);
}

// Reached from both OnHideEnd and OnDisable. The guard makes the second call do nothing; otherwise
// it would put the old scale over one set in the meantime.
void SettingsMenu::Resume() {
  if (!pausing_) return;
  pausing_ = false;
  hr::Time::SetTimeScale(scaleBefore_);
}

// The flag has to span all three SetIsOn calls, since each can raise a change that ends in
// Changed.
void SettingsMenu::ShowStored() {
  // Raised as changes so the switches' looks follow; not stored again.
  showingStored_ = true;
  if (hr::Toggle* t = soundToggle.Get()) t->SetIsOn(Game::PlayerOptions::IsOn(Game::PlayerOption::Sound));
  if (hr::Toggle* t = musicToggle.Get()) t->SetIsOn(Game::PlayerOptions::IsOn(Game::PlayerOption::Music));
  if (hr::Toggle* t = vibrationToggle.Get()) t->SetIsOn(Game::PlayerOptions::IsOn(Game::PlayerOption::Vibration));
  showingStored_ = false;
}

void SettingsMenu::Changed(Game::PlayerOption option, bool on) {
  if (!showingStored_) Game::PlayerOptions::Set(option, on);
}

}  // namespace Menus

HR_REFLECT(Menus::SettingsMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_FIELD(soundToggle);
  HR_FIELD(musicToggle);
  HR_FIELD(vibrationToggle);
  HR_METHOD(Open);
  HR_METHOD(Close);
}
