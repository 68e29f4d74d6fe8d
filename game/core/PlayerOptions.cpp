#include "game/core/PlayerOptions.h"

#include "engine/platform/Haptics.h"
#include "engine/platform/Prefs.h"
#include "toolkit/audio/AudioManager.h"

namespace Game::PlayerOptions {

using CorvaneTools::AudioManager::AudioManager;
using CorvaneTools::AudioManager::Channel;

namespace {

void Apply(PlayerOption option, bool on) {
  switch (option) {
    case PlayerOption::Sound:
      if (AudioManager* m = AudioManager::Instance()) {
        // Effects and the UI's taps and wipes go together: "sound" to a player.
        m->SetMuted(Channel::Effects, !on);
        m->SetMuted(Channel::UI, !on);
      }
      break;
    case PlayerOption::Music:
      if (AudioManager* m = AudioManager::Instance()) m->SetMuted(Channel::Music, !on);
      break;
    case PlayerOption::Vibration:
      hr::Haptics::SetEnabled(on);
      break;
  }
}

}  // namespace

const char* Key(PlayerOption option) {
  switch (option) {
    case PlayerOption::Sound:
      return "SoundOn";
    case PlayerOption::Music:
      return "MusicOn";
    case PlayerOption::Vibration:
      return "VibrationOn";
  }
  return "";
}

bool IsOn(PlayerOption option) { return hr::Prefs::GetInt(Key(option), 1) != 0; }

void Set(PlayerOption option, bool on) {
  hr::Prefs::SetInt(Key(option), on ? 1 : 0);
  // Saved now: a switch flipped just before the game is killed is still flipped at the next start.
  hr::Prefs::Save();
  Apply(option, on);
}

void ApplyAll() {
  for (PlayerOption o : {PlayerOption::Sound, PlayerOption::Music, PlayerOption::Vibration}) Apply(o, IsOn(o));
}

}  // namespace Game::PlayerOptions
