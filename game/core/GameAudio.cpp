/*
 * Turns moments raised by name into clips played by the audio manager, and checks the table and
 * sound files behind them. Raise looks a moment up in the table, chooses clips by its pick rule
 * and returns their handles, which Stop later uses. Step positions, the once-only warning flags
 * and a private random generator are shared across raises and go back to their initial state on a
 * process reset. CheckFiles works apart from playback: it joins the table's own problems with the
 * result of parsing each sound file's bytes.
 */
#include "game/core/GameAudio.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/platform/AssetFile.h"
#include "engine/reflect/Reflect.h"

namespace Game {

// A linear search where the first match wins, so a duplicate entry further down is never reached.
// The pointer goes into the moments vector and is valid only while that vector is unchanged.
const SoundMoment* SoundTable::Find(std::string_view moment) const {
  for (const SoundMoment& m : moments)
    if (m.name == moment) return &m;
  return nullptr;
}

// Collects every problem instead of stopping at the first. An empty sounds list is not one: it is
// how a moment is kept silent.
std::vector<std::string> SoundTable::Problems() const {
  std::vector<std::string> problems;
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < moments.size(); ++i) {
    const SoundMoment& m = moments[i];
    const std::string where = fmt::format("moments[{}] '{}'", i, m.name);
    if (m.name.empty()) problems.push_back(fmt::format("moments[{}]: the moment has no name", i));
    if (!seen.insert(m.name).second) problems.push_back(where + ": the moment is listed twice");
    for (size_t j = 0; j < m.sounds.size(); ++j) {
      const SoundClip& s = m.sounds[j];
      const std::string at = fmt::format("{}, sounds[{}]", where, j);
      if (s.clip.empty()) problems.push_back(at + ": no clip");
      // Written as a negated range test so that NaN, which fails every comparison, is reported
      // too; the pitch test below does the same.
      if (!(s.volume >= 0 && s.volume <= 1))
        problems.push_back(fmt::format("{}: volume {} is not in [0, 1]", at, s.volume));
      if (!(s.pitch.x >= 0.25f && s.pitch.y <= 4 && s.pitch.x <= s.pitch.y))
        problems.push_back(fmt::format("{}: pitch [{}, {}] is not a range within [0.25, 4]", at, s.pitch.x, s.pitch.y));
    }
  }
  return problems;
}

}  // namespace Game

namespace Game::Sound {

using CorvaneTools::AudioManager::AudioManager;
using CorvaneTools::AudioManager::Channel;

namespace {
// Where a Step moment stands: the index of the clip to play next and the unscaled time of its last
// raise, with -1 for never raised.
struct StepState {
  size_t next = 0;
  float last = -1;
};
// Keyed by moment name. The transparent comparison lets a string_view be looked up without
// building a string.
std::map<std::string, StepState, std::less<>> g_steps;
std::set<std::string, std::less<>> g_reported;  // moments already logged as missing
bool g_reportedNoTable = false;
// The sounds' own draws: the game's generator must give the same run whatever the sounds do.
hr::RandomGenerator g_random{0x50f7};
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Game sounds", [] {
  g_steps.clear();
  g_reported.clear();
  g_reportedNoTable = false;
  g_random.Seed(0x50f7);
});

// Music returns 0, as does a missing manager, so a Playing never holds a music handle and Stop
// cannot end it; StopMusic does that.
Handle PlayClip(const SoundClip& s, float volume) {
  AudioManager* m = AudioManager::Instance();
  if (!m) return 0;
  if (s.channel == Channel::Music) {
    m->PlayMusic(s.clip);
    return 0;
  }
  // A fixed pitch (x equal to y) takes no draw, so it leaves the generator's sequence where it
  // was.
  const float pitch = s.pitch.x < s.pitch.y ? g_random.Range(s.pitch.x, s.pitch.y) : s.pitch.x;
  return m->Play(s.channel, s.clip, s.volume * volume, 0, pitch);
}
}  // namespace

// Kept by hand: CheckFiles looks for just these names, so a new moment constant has to be added
// here to be checked.
const std::vector<std::string_view>& Moments() {
  static const std::vector<std::string_view> all = {
      Throw, Swish, Rim, BonusBall, Block, MoneyShotCharge, MoneyShotScore, CoinFly, CoinLand, Claim, PlayMusic};
  return all;
}

// With no current engine this returns null without using up the one warning, which is kept for an
// engine whose table fails to load.
const SoundTable* Table() {
  if (!hr::Engine::TryCurrent()) return nullptr;
  const SoundTable* table = hr::Resources::Load<SoundTable>(kTableName);
  if (!table && !g_reportedNoTable) {
    g_reportedNoTable = true;
    hr::Log::Warningf("Sound: no sound table (resources/{}.json); the game plays no sound", kTableName);
  }
  return table;
}

Playing Raise(std::string_view moment, float volume) {
  Playing playing;
  // Nothing could play: no table lookup, no complaint (a test scene, the application quitting).
  if (!AudioManager::Instance()) return playing;
  const SoundTable* table = Table();
  if (!table) return playing;
  const SoundMoment* m = table->Find(moment);
  if (!m) {
    // insert reports true only for a name not yet in the set, which limits the warning to one per
    // moment until the next process reset.
    if (g_reported.insert(std::string(moment)).second)
      hr::Log::Warningf("Sound: the moment '{}' is not in the sound table; nothing plays", moment);
    return playing;
  }
  // Past this point the list has at least one clip, which the random draw and the size() - 1 below
  // rely on.
  if (m->sounds.empty()) return playing;
  switch (m->pick) {
    case SoundMoment::Pick::All:
      // Bounded by the handle array as well: a moment plays at most its first four clips.
      for (size_t i = 0; i < m->sounds.size() && i < playing.handles.size(); ++i)
        playing.handles[i] = PlayClip(m->sounds[i], volume);
      break;
    case SoundMoment::Pick::Random:
      playing.handles[0] =
          PlayClip(m->sounds[static_cast<size_t>(g_random.Range(0, static_cast<int>(m->sounds.size())))], volume);
      break;
    case SoundMoment::Pick::Step: {
      auto it = g_steps.find(moment);
      if (it == g_steps.end()) it = g_steps.emplace(std::string(moment), StepState{}).first;
      StepState& step = it->second;
      const float now = hr::Time::UnscaledTime();
      // The gap runs from the previous raise, not from the first. With three clips and a gap of
      // 0.4, raises at 0, 0.2, 0.4 and 0.6 seconds play clips 0, 1, 2 and 2, and one at 1.2 starts
      // again at 0. A time earlier than the last one, as after a clock restart, also starts again.
      if (step.last < 0 || now < step.last || now - step.last > m->stepGap) step.next = 0;
      step.last = now;
      // The index was stored against the list as it stood at an earlier raise; the clamp keeps it
      // valid if the list is now shorter.
      playing.handles[0] = PlayClip(m->sounds[std::min(step.next, m->sounds.size() - 1)], volume);
      step.next = std::min(step.next + 1, m->sounds.size() - 1);
      break;
    }
  }
  return playing;
}

// Handles are zeroed even without a manager, so a second Stop on the same Playing does nothing.
void Stop(Playing& playing) {
  AudioManager* m = AudioManager::Instance();
  for (Handle& h : playing.handles) {
    if (h && m) m->Stop(h);
    h = 0;
  }
}

void StopMusic() {
  if (AudioManager* m = AudioManager::Instance()) m->StopMusic();
}

// Each name comes once, in table order, then the toolkit's own. Without a table only those two are
// returned.
std::vector<std::string> AllNames() {
  std::vector<std::string> names;
  if (const SoundTable* table = Table())
    for (const SoundMoment& m : table->moments)
      for (const SoundClip& s : m.sounds)
        if (std::find(names.begin(), names.end(), s.clip) == names.end()) names.push_back(s.clip);
  // Played by the toolkit by default: the button tap and the wipe.
  for (const char* own : {"ui-tap", "wipe"})
    if (std::find(names.begin(), names.end(), own) == names.end()) names.emplace_back(own);
  return names;
}

void PreloadEffects() {
  AudioManager* m = AudioManager::Instance();
  const SoundTable* table = Table();
  if (!m || !table) return;
  // Kept by the manager; music streams and is left out.
  for (const SoundMoment& moment : table->moments)
    for (const SoundClip& s : moment.sounds)
      if (s.channel != CorvaneTools::AudioManager::Channel::Music) m->Clip(s.clip);
  // The same two names as in AllNames; the lists have to change together.
  for (const char* own : {"ui-tap", "wipe"}) m->Clip(own);
}

namespace {

// Little-endian read; the caller guarantees four bytes from `at`. Going through uint8_t stops
// bytes of 0x80 and above from sign-extending. Bytes 01 02 00 00 give 513.
uint32_t Le32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + k])) << (8 * k);
  return v;
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04C11DB7, unreflected, starting from 0.
uint32_t OggCrc(std::string_view page) {
  // Built once, on first use: entry i is the remainder of byte i, so the loop below takes in a
  // whole byte per step instead of a bit.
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
    // 27 bytes is the fixed part of a page header, checked before any field in it is read. Byte 4
    // is the format version, byte 26 the number of segment lengths that follow.
    if (b.size() - at < 27 || b.substr(at, 4) != "OggS" || b[at + 4] != 0)
      return pages == 0 ? "not an Ogg file" : fmt::format("cut short or damaged at byte {} (page {})", at, pages);
    const size_t segments = static_cast<uint8_t>(b[at + 26]);
    if (b.size() - at < 27 + segments) return fmt::format("cut short in page {}", pages);
    size_t body = 0;
    // The body length is the sum of the segment lengths: two segments of 255 and 10 make a body of
    // 265 and a page of 27 + 2 + 265 = 294 bytes.
    for (size_t k = 0; k < segments; ++k) body += static_cast<uint8_t>(b[at + 27 + k]);
    const size_t size = 27 + segments + body;
    if (b.size() - at < size) return fmt::format("cut short in page {}", pages);
    const std::string_view page = b.substr(at, size);
    if (OggCrc(page) != Le32(page, 22)) return fmt::format("page {} is damaged (its checksum does not match)", pages);
    const auto flags = static_cast<uint8_t>(page[5]);
    // Flag 0x02 marks the first page of a stream and 0x04, below, its last. A body shorter than
    // seven bytes gives a shorter substring, which simply compares unequal.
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
    // The loop condition guarantees the eight header bytes, so the subtraction cannot wrap.
    if (size > b.size() - at - 8) return fmt::format("cut short in the chunk at byte {}", at);
    if (id == "fmt ") format = size >= 16;
    // Ends at the first data chunk; a format chunk of at least 16 bytes must have come before it.
    if (id == "data") return format ? std::string() : "its sound data comes without a format";
    // Chunks are padded to an even length: one of 5 bytes at offset 12 puts the next at 12 + 8 + 5
    // + 1 = 26.
    at += 8 + size + (size & 1);
  }
  return "no sound data";
}

}  // namespace

std::string SoundFileProblem(std::string_view bytes, bool ogg) {
  if (bytes.empty()) return "the file is empty";
  return ogg ? OggProblem(bytes) : WavProblem(bytes);
}

// The table itself comes from the current asset store; assetsRoot only locates the audio files and
// names the table in messages. Without a usable table it returns at once, as the later checks all
// need one.
std::vector<std::string> CheckFiles(const std::filesystem::path& assetsRoot) {
  std::vector<std::string> problems;
  const std::string tableFile = (assetsRoot / "resources" / (std::string(kTableName) + ".json")).string();
  std::string error;
  hr::Asset* asset = hr::AssetStore::Current().LoadResource(kTableName, error);
  // A cast of null gives null, so a failed load and an asset of another type both end in the
  // branch below, told apart by `asset`.
  const auto* table = dynamic_cast<const SoundTable*>(asset);
  if (!table) {
    problems.push_back(asset ? tableFile + ": not a Game.SoundTable" : error);
    return problems;
  }
  for (const std::string& p : table->Problems()) problems.push_back(tableFile + ": " + p);
  for (std::string_view moment : Moments())
    if (!table->Find(moment))
      problems.push_back(
          fmt::format("{}: the game raises '{}', which the table does not list (an empty "
                      "\"sounds\" list keeps it silent)",
                      tableFile, moment));
  for (const std::string& name : AllNames()) {
    const auto base = assetsRoot / "audio" / name;
    // concat appends to the name, where replace_extension would cut a clip name at its last dot.
    // When both files exist, the .ogg is the one checked.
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

}  // namespace Game::Sound

HR_REFLECT(Game::SoundClip) {
  HR_FIELD(clip);
  HR_FIELD(volume);
  HR_FIELD(pitch);
  HR_FIELD(channel);
}

HR_REFLECT(Game::SoundMoment) {
  HR_FIELD(name);
  HR_FIELD(pick);
  HR_FIELD(stepGap);
  HR_FIELD(sounds);
}

HR_REFLECT(Game::SoundTable) { HR_FIELD(moments); }

static const bool kPicks =
    hr::reflect::RegisterEnum<Game::SoundMoment::Pick>("SoundMoment.Pick", {{"All", Game::SoundMoment::Pick::All},
                                                                            {"Random", Game::SoundMoment::Pick::Random},
                                                                            {"Step", Game::SoundMoment::Pick::Step}});
