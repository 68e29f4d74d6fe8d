/*
 * Plays the game's sounds by asking for the audio manager afresh on each call, so a missing
 * manager turns a call into a no-op or a handle of 0, which Stop ignores. Coin landings share a
 * step counter and the time of the last landing, both put back by the process reset. The content
 * check builds its list of names from the same step count, so the coin files it looks for are
 * those CoinLand can ask for.
 */
#include "game/core/GameAudio.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/platform/AssetFile.h"

namespace Game::Sound {

using CorvaneTools::AudioManager::AudioManager;

Handle Effect(std::string_view clip, float volume) {
  AudioManager* m = AudioManager::Instance();
  return m ? m->PlayEffect(clip, volume) : 0;
}

Handle Ui(std::string_view clip, float volume) {
  AudioManager* m = AudioManager::Instance();
  return m ? m->PlayUI(clip, volume) : 0;
}

void Stop(Handle handle) {
  if (!handle) return;
  if (AudioManager* m = AudioManager::Instance()) m->Stop(handle);
}

namespace {
constexpr int kCoinSteps = 6;
constexpr float kCoinBurstGap = 0.4f;  // unscaled seconds of quiet that start a new burst
int g_coinStep = 0;
// Negative means that no coin has landed yet.
float g_lastCoin = -1;
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Game sounds", [] {
  g_coinStep = 0;
  g_lastCoin = -1;
});
}  // namespace

std::vector<std::string> AllNames() {
  std::vector<std::string> names;
  for (std::string_view n :
       {Throw, Swish, Rim, BonusBall, Block, MoneyShotCharge, MoneyShotScore, CoinFly, Claim, PlayMusic})
    names.emplace_back(n);
  for (int i = 1; i <= kCoinSteps; ++i) names.push_back(fmt::format("coin-land-{}", i));
  // Played by the toolkit by default: the button tap and the wipe.
  names.emplace_back("ui-tap");
  names.emplace_back("wipe");
  return names;
}

std::vector<std::string> CheckFiles(const std::filesystem::path& assetsRoot) {
  std::vector<std::string> problems;
  for (const std::string& name : AllNames()) {
    const auto base = assetsRoot / "audio" / name;
    // Either extension is enough. Each test copies the base path because concat changes the path
    // it is called on.
    if (!hr::AssetFile::Exists(std::filesystem::path(base).concat(".ogg")) &&
        !hr::AssetFile::Exists(std::filesystem::path(base).concat(".wav")))
      problems.push_back(
          fmt::format("{}.ogg: the sound '{}' is missing (scripts/make-sounds makes it)", base.string(), name));
  }
  return problems;
}

Handle CoinLand() {
  const float now = hr::Time::UnscaledTime();
  // The gap is measured from the previous landing, not from the start of the burst: landings at
  // 1.0, 1.3 and 1.8 play steps 1, 2 and 1. A clock that went backwards also starts a new burst.
  if (g_lastCoin < 0 || now < g_lastCoin || now - g_lastCoin > kCoinBurstGap) g_coinStep = 0;
  g_lastCoin = now;
  // Stays at the last step, so a seventh coin of a burst repeats coin-land-6.
  g_coinStep = std::min(g_coinStep + 1, kCoinSteps);
  return Effect(fmt::format("coin-land-{}", g_coinStep));
}

void Music(std::string_view music) {
  if (AudioManager* m = AudioManager::Instance()) m->PlayMusic(music);
}

void StopMusic() {
  if (AudioManager* m = AudioManager::Instance()) m->StopMusic();
}

}  // namespace Game::Sound
