// The game's sounds by name (files in assets/audio/, made by scripts/make-sounds) and the calls that
// play them through the toolkit's audio manager. Every call is safe when there is no manager (the
// application is quitting) or no sound device.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/audio/AudioManager.h"

namespace Game::Sound {

inline constexpr std::string_view Throw = "throw";
inline constexpr std::string_view Swish = "swish";
inline constexpr std::string_view Rim = "rim";
inline constexpr std::string_view BonusBall = "bonus";
inline constexpr std::string_view Block = "block";
inline constexpr std::string_view MoneyShotCharge = "moneyshot-charge";
inline constexpr std::string_view MoneyShotScore = "moneyshot-score";
inline constexpr std::string_view CoinFly = "coin-fly";
inline constexpr std::string_view Claim = "claim";
inline constexpr std::string_view PlayMusic = "music-play";

using Handle = CorvaneTools::AudioManager::AudioManager::Handle;

Handle Effect(std::string_view clip, float volume = 1);
Handle Ui(std::string_view clip, float volume = 1);
void Stop(Handle handle);
// A coin landing in the counter: each one of a burst a step higher (coin-land-1 ... -6), the
// first again after a pause.
Handle CoinLand();
// Every sound the game plays, for the content check.
std::vector<std::string> AllNames();
// A line for each of them without its file under <assetsRoot>/audio, or whose file cannot be decoded
// (empty, cut short, damaged, not the format its name says), naming the file.
std::vector<std::string> CheckFiles(const std::filesystem::path& assetsRoot);
// Why bytes are not a whole Ogg Vorbis (ogg) or WAV file; empty when they are.
std::string SoundFileProblem(std::string_view bytes, bool ogg);

// Loops the music, fading from what played.
void Music(std::string_view music);
void StopMusic();

}  // namespace Game::Sound
