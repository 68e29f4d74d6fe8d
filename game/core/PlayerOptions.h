// The player's switches for sound effects, music and vibration: kept in the key-value preferences
// ("SoundOn", "MusicOn", "VibrationOn"; 1 on, 0 off, on when absent) and applied to the audio
// manager and the haptics at once when changed, and at start-up by ApplyAll.
#pragma once

#include <cstdint>

namespace Game {

enum class PlayerOption : int32_t { Sound = 0, Music = 1, Vibration = 2 };

namespace PlayerOptions {

const char* Key(PlayerOption option);
bool IsOn(PlayerOption option);
// Stores, saves and applies the switch.
void Set(PlayerOption option, bool on);
// Applies every stored switch (at start, once the preferences are open).
void ApplyAll();

}  // namespace PlayerOptions
}  // namespace Game
