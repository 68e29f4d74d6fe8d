#include "game/core/GameAudio.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>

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

namespace {

uint32_t Le32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + k])) << (8 * k);
  return v;
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04C11DB7, unreflected, starting from 0.
uint32_t OggCrc(std::string_view page) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    // The checksum field itself counts as zeros.
    const uint8_t byte = i >= 22 && i < 26 ? 0 : static_cast<uint8_t>(page[i]);
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

// Every page whole with its checksum, a Vorbis stream from its first page to its last.
std::string OggProblem(std::string_view b) {
  size_t at = 0;
  int pages = 0;
  bool ended = false;
  while (at < b.size()) {
    if (ended) return fmt::format("bytes after the end of the stream at byte {}", at);
    if (b.size() - at < 27 || b.substr(at, 4) != "OggS" || b[at + 4] != 0)
      return pages == 0 ? "not an Ogg file" : fmt::format("cut short or damaged at byte {} (page {})", at, pages);
    const size_t segments = static_cast<uint8_t>(b[at + 26]);
    if (b.size() - at < 27 + segments) return fmt::format("cut short in page {}", pages);
    size_t body = 0;
    for (size_t k = 0; k < segments; ++k) body += static_cast<uint8_t>(b[at + 27 + k]);
    const size_t size = 27 + segments + body;
    if (b.size() - at < size) return fmt::format("cut short in page {}", pages);
    const std::string_view page = b.substr(at, size);
    if (OggCrc(page) != Le32(page, 22)) return fmt::format("page {} is damaged (its checksum does not match)", pages);
    const auto flags = static_cast<uint8_t>(page[5]);
    if (pages == 0 && (!(flags & 0x02) || page.substr(27 + segments, 7) != std::string_view("\x01vorbis", 7)))
      return "not an Ogg Vorbis stream";
    ended = (flags & 0x04) != 0;
    at += size;
    ++pages;
  }
  if (!ended) return fmt::format("cut short: the stream stops after page {} without its last page", pages);
  return {};
}

// A RIFF WAVE with its format and all of its sound data.
std::string WavProblem(std::string_view b) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return "not a WAV file";
  bool format = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id = b.substr(at, 4);
    const uint64_t size = Le32(b, at + 4);
    if (size > b.size() - at - 8) return fmt::format("cut short in the chunk at byte {}", at);
    if (id == "fmt ") format = size >= 16;
    if (id == "data") return format ? std::string() : "its sound data comes without a format";
    at += 8 + size + (size & 1);
  }
  return "no sound data";
}

}  // namespace

std::string SoundFileProblem(std::string_view bytes, bool ogg) {
  if (bytes.empty()) return "the file is empty";
  return ogg ? OggProblem(bytes) : WavProblem(bytes);
}

std::vector<std::string> CheckFiles(const std::filesystem::path& assetsRoot) {
  std::vector<std::string> problems;
  for (const std::string& name : AllNames()) {
    const auto base = assetsRoot / "audio" / name;
    const auto ogg = std::filesystem::path(base).concat(".ogg");
    const auto wav = std::filesystem::path(base).concat(".wav");
    const bool isOgg = hr::AssetFile::Exists(ogg);
    if (!isOgg && !hr::AssetFile::Exists(wav)) {
      problems.push_back(
          fmt::format("{}.ogg: the sound '{}' is missing (scripts/make-sounds makes it)", base.string(), name));
      continue;
    }
    // Decoding only tells at the first play; the file's structure is checked here, before the run.
    const auto& file = isOgg ? ogg : wav;
    std::string bytes, error;
    if (!hr::AssetFile::Read(file, bytes, error)) {
      problems.push_back(error);
    } else if (const std::string why = SoundFileProblem(bytes, isOgg); !why.empty()) {
      problems.push_back(fmt::format("{}: the sound '{}' cannot be decoded: {}", file.string(), name, why));
    }
  }
  return problems;
}

Handle CoinLand() {
  const float now = hr::Time::UnscaledTime();
  if (g_lastCoin < 0 || now < g_lastCoin || now - g_lastCoin > kCoinBurstGap) g_coinStep = 0;
  g_lastCoin = now;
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
