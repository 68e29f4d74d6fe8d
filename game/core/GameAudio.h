// The game's sounds: moments the code raises by name ("Throw", "Swish", ...) and the table that
// says what each one plays, a content asset (assets/resources/Sounds.json, a Game.SoundTable):
// for every moment a list of clips (files in assets/audio/, made by scripts/make-sounds), each with
// its volume, pitch range and channel. A new sound on a moment, or another clip for it, is a change
// of that file only. Every call is safe with no table, no audio manager (the application is
// quitting) or no sound device.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Math.h"
#include "toolkit/audio/AudioManager.h"

namespace Game {

// One clip a moment plays.
struct SoundClip {
  std::string clip;  // assets/audio/<clip>.ogg (or .wav)
  float volume = 1;  // 0..1, times the channel's volume
  // Each play takes a pitch in [x, y] (1: as recorded; 2 an octave up and twice as fast).
  hr::Vector2 pitch{1, 1};
  // Effects, UI or Music (a music clip loops, fading from what played; volume and pitch unused).
  CorvaneTools::AudioManager::Channel channel = CorvaneTools::AudioManager::Channel::Effects;
};

struct SoundMoment {
  // All: every clip at once. Random: one of them. Step: the next one at each raise (coins landing
  // a step higher each), the first again after `stepGap` seconds without one.
  enum class Pick : int32_t { All = 0, Random = 1, Step = 2 };
  std::string name;
  Pick pick = Pick::All;
  float stepGap = 0.4f;  // unscaled seconds
  std::vector<SoundClip> sounds;
};

class SoundTable : public hr::Asset {
 public:
  std::vector<SoundMoment> moments;
  const SoundMoment* Find(std::string_view moment) const;
  // One line per problem: a moment named twice, a clip without a name, a volume or a pitch out of
  // range. Files are not looked at.
  std::vector<std::string> Problems() const;
};

}  // namespace Game

namespace Game::Sound {

// The moments the game raises.
inline constexpr std::string_view Throw = "Throw";
inline constexpr std::string_view Swish = "Swish";
inline constexpr std::string_view Rim = "Rim";
inline constexpr std::string_view BonusBall = "BonusBall";
inline constexpr std::string_view Block = "Block";
inline constexpr std::string_view MoneyShotCharge = "MoneyShotCharge";
inline constexpr std::string_view MoneyShotScore = "MoneyShotScore";
inline constexpr std::string_view CoinFly = "CoinFly";
inline constexpr std::string_view CoinLand = "CoinLand";
inline constexpr std::string_view Claim = "Claim";
inline constexpr std::string_view PlayMusic = "PlayMusic";
// Every one of them, for the content check.
const std::vector<std::string_view>& Moments();

inline constexpr const char* kTableName = "Sounds";

using Handle = CorvaneTools::AudioManager::AudioManager::Handle;
// The sounds one raise started (none: all 0).
struct Playing {
  std::array<Handle, 4> handles{};
};

// Plays what the table gives the moment, each clip's volume times `volume` (a rim hit's strength).
// A moment the table does not have is logged once and plays nothing.
Playing Raise(std::string_view moment, float volume = 1);
void Stop(Playing& playing);
void StopMusic();

// The table in use (the "Sounds" resource), or null (logged once).
const SoundTable* Table();
// Every clip the game may play: the table's and the toolkit's own (the button tap, the wipe).
std::vector<std::string> AllNames();
// Decodes every effect and UI clip now (a level's loading), so none is decoded in the middle of play.
void PreloadEffects();
// The content check of the table in <assetsRoot>: its problems, each moment the game raises that it
// lacks, and each clip without its file under <assetsRoot>/audio or whose file cannot be decoded
// (empty, cut short, damaged, not the format its name says), naming the file. Needs a current engine.
std::vector<std::string> CheckFiles(const std::filesystem::path& assetsRoot);
// Why bytes are not a whole Ogg Vorbis (ogg) or WAV file; empty when they are.
std::string SoundFileProblem(std::string_view bytes, bool ogg);

}  // namespace Game::Sound
