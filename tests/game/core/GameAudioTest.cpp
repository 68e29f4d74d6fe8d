// The game's sounds come from the sound table (resources/Sounds.json): what a moment plays, on which
// channel and how, is content; the shipped table names only shipped clips and covers every moment
// the game raises.
#include "game/core/GameAudio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/platform/AssetFile.h"
#include "tests/common/TestEngine.h"
#include "tests/toolkit/audio/AudioTestSupport.h"

namespace game_audio_test {

using CorvaneTools::AudioManager::AudioManager;
using CorvaneTools::AudioManager::Channel;
namespace Mixer = hr::audio::Mixer;

// Each test here writes its own sound table and clips before its first raise or check, so no
// result depends on the shipped sounds.
class GameAudioTest : public hr::audio::test::AudioTest {
 protected:
  // Wraps the given entries, separated by commas, into a whole table file. The stream is a
  // temporary, so the file is flushed and closed when the statement ends and the next line of a
  // test can already read it. A second call replaces the first table.
  void WriteTable(const std::string& moments) {
    std::ofstream(assets.Path() / "resources" / "Sounds.json")
        << R"({"type": "Game.SoundTable", "fields": {"moments": [)" << moments << "]}}";
  }
  // An output stream creates a file but not its directory, and a failed open would pass silently,
  // so the directory has to exist before WriteTable.
  GameAudioTest() { std::filesystem::create_directories(assets.Path() / "resources"); }
};

using GameAudioShipped = hr::test::EngineTest;

TEST_F(GameAudioShipped, TheShippedTableIsWholeAndEveryClipIsShipped) {
  // Comparing with an empty list, instead of asking empty(), makes a failure print the problems
  // themselves.
  EXPECT_EQ(Game::Sound::CheckFiles(hr::test::AssetsDir()), std::vector<std::string>{});
}

// A second sound on an existing moment, a UI sound and a moment kept silent, all in the table only.
TEST_F(GameAudioTest, AMomentPlaysEveryClipTheTableGivesIt) {
  ASSERT_TRUE(opened);
  AddClip("swish");
  AddClip("crowd");
  AddClip("tap");
  // Swish and its clips name no channel and are counted on Effects below; only Claim names UI.
  WriteTable(R"({"name": "Swish", "sounds": [{"clip": "swish"}, {"clip": "crowd", "volume": 0.5}]},
                {"name": "Claim", "sounds": [{"clip": "tap", "channel": "UI"}]},
                {"name": "Block", "sounds": []})");
  AudioManager& manager = *AudioManager::Instance();
  // The handles follow the order of the table's sounds: 0 is swish, 1 is crowd.
  const Game::Sound::Playing swish = Game::Sound::Raise(Game::Sound::Swish);
  EXPECT_EQ(manager.PlayingCount(Channel::Effects), 2);
  EXPECT_TRUE(manager.IsPlaying(swish.handles[0]));
  EXPECT_TRUE(manager.IsPlaying(swish.handles[1]));
  Game::Sound::Raise(Game::Sound::Claim);
  EXPECT_EQ(manager.PlayingCount(Channel::UI), 1);
  Game::Sound::Raise(Game::Sound::Block);
  // Still 2, not 0: no frame has passed, so both Swish sounds play on, and neither Claim nor Block
  // added to this channel.
  EXPECT_EQ(manager.PlayingCount(Channel::Effects), 2);
  EXPECT_FALSE(log.Contains(hr::LogType::Warning, "Block")) << "an empty list is a silent moment, not a mistake";

  // The raise's result is const, so Stop gets a copy. It carries the same handles, and these are
  // what identify the sounds.
  Game::Sound::Playing stopped = swish;
  Game::Sound::Stop(stopped);
  EXPECT_EQ(manager.PlayingCount(Channel::Effects), 0) << "stopping a raise stops each of its sounds";
}

// Step: each raise the next clip, the last one held, the first again after a quiet stepGap. The
// second clip has no file, so which clip a raise took shows in whether it played.
TEST_F(GameAudioTest, AStepMomentTakesTheNextClipAndStartsAgainAfterAPause) {
  ASSERT_TRUE(opened);
  AddClip("coin-1");
  // With a stepGap of 0.4 s, the raises below come 0.1, 0.1 and 0.5 s after the one before, so
  // only the last pause is long enough to start again.
  WriteTable(R"({"name": "CoinLand", "pick": "Step", "stepGap": 0.4,
                 "sounds": [{"clip": "coin-1"}, {"clip": "coin-2"}]})");
  // The same moment is raised every 0.1 s. Without a repeat gap, a raise that plays nothing points
  // to the clip without a file and not to a repeat held back.
  AudioManager::Instance()->minRepeatGap = 0;
  // A handle of 0 means that nothing was started.
  auto played = [] { return Game::Sound::Raise(Game::Sound::CoinLand).handles[0] != 0; };
  EXPECT_TRUE(played());
  Step(1, 0.1f);
  EXPECT_FALSE(played()) << "the second clip";
  Step(1, 0.1f);
  EXPECT_FALSE(played()) << "past the end the last clip holds";
  Step(1, 0.5f);
  EXPECT_TRUE(played()) << "after a pause the first clip again";
}

TEST_F(GameAudioTest, AMomentTheTableLacksIsReportedOnceAndPlaysNothing) {
  AddClip("swish");
  WriteTable(R"({"name": "Swish", "sounds": [{"clip": "swish"}]})");
  Game::Sound::Raise(Game::Sound::Rim);
  Game::Sound::Raise(Game::Sound::Rim);
  int reports = 0;
  // Adds 1 for each matching line. The lines are counted because a plain Contains could not tell
  // one report from two.
  for (const auto& l : log.Lines()) reports += l.text.find("'Rim' is not in the sound table") != std::string::npos;
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(AudioManager::Instance()->PlayingCount(Channel::Effects), 0);
}

TEST_F(GameAudioTest, TheCheckNamesEveryProblemOfTheTable) {
  AddClip("swish");
  // Entry 0 names a clip without a file, entry 1 repeats a name, and entry 2 has a volume out of
  // range and a pitch range whose low end is above its high end. Rim is left out altogether.
  WriteTable(R"({"name": "Swish", "sounds": [{"clip": "swish"}, {"clip": "nowhere"}]},
                {"name": "Swish", "sounds": []},
                {"name": "Throw", "sounds": [{"clip": "swish", "volume": 2}, {"clip": "swish", "pitch": [1.2, 0.8]}]})");
  const auto problems = Game::Sound::CheckFiles(assets.Path());
  // Looks for a fragment in any of the problems, so neither their order nor further reports, such
  // as other unlisted moments, matter.
  auto has = [&](const std::string& fragment) {
    for (const auto& p : problems)
      if (p.find(fragment) != std::string::npos) return true;
    return false;
  };
  // Indices count from 0 and the repeat is charged to the later entry, hence moments[1].
  EXPECT_TRUE(has("moments[1] 'Swish': the moment is listed twice"));
  EXPECT_TRUE(has("moments[2] 'Throw', sounds[0]: volume 2 is not in [0, 1]"));
  EXPECT_TRUE(has("moments[2] 'Throw', sounds[1]: pitch [1.2, 0.8]"));
  EXPECT_TRUE(has("the game raises 'Rim', which the table does not list"));
  // The expected path is built with the path operators, so its separators fit the platform.
  EXPECT_TRUE(has((assets.Path() / "audio" / "nowhere.ogg").string() + ": the sound 'nowhere' is missing"));
  // Several faulty entries use swish, but its file exists, so their faults must not turn into a
  // missing clip.
  EXPECT_FALSE(has("'swish' is missing"));
}

TEST_F(GameAudioTest, ABrokenTableIsAContentErrorNamingItsFile) {
  // Written directly because WriteTable puts its text inside a list, and here the number 3 has to
  // stand in the list's place.
  std::ofstream(assets.Path() / "resources" / "Sounds.json")
      << R"({"type": "Game.SoundTable", "fields": {"moments": 3}})";
  const auto problems = Game::Sound::CheckFiles(assets.Path());
  // Must end the test on failure: front() of an empty vector is undefined.
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems.front().find("Sounds.json"), std::string::npos) << problems.front();
}

// A pitched copy is the clip resampled: twice the pitch, half the length; 1 is the clip itself.
TEST_F(GameAudioTest, APitchedClipIsResampledToItsLength) {
  ASSERT_TRUE(opened);
  AddClip("tone", 1.0f);
  const hr::audio::ClipPtr clip = AudioManager::Instance()->Clip("tone");
  ASSERT_NE(clip, nullptr);
  struct Case {
    float pitch, length;
  };
  // The length is 1 s divided by the pitch, but pitch 10 gives 0.25 s and not 0.1 s: the pitch is
  // limited to 4.
  for (const Case c : {Case{2.0f, 0.5f}, Case{0.5f, 2.0f}, Case{1.0f, 1.0f}, Case{10.0f, 0.25f}}) {
    const hr::audio::ClipPtr p = Mixer::Pitched(clip, c.pitch);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(Mixer::ClipLength(*p), c.length, 0.01f) << "pitch " << c.pitch;
  }
  // Compares pointers: at pitch 1 no copy is made.
  EXPECT_EQ(Mixer::Pitched(clip, 1.0f), clip);
  // NaN fails every ordered comparison, so a plain range limit need not catch it; the clip must
  // come back unchanged.
  EXPECT_EQ(Mixer::Pitched(clip, std::nanf("")), clip);
}

// A sound that cannot be decoded is found by the content check, not at its first play: what the
// structure of an Ogg Vorbis or a WAV file shows of a damaged one.
TEST(GameAudio, SoundFilesThatCannotBeDecodedAreNamedWithTheReason) {
  std::string ogg, error;
  ASSERT_TRUE(hr::AssetFile::Read(hr::test::AssetsDir() / "audio" / "swish.ogg", ogg, error)) << error;
  // Takes the bytes by value, so the original stays whole for the other cases. One flipped bit
  // keeps the length, which leaves the damage to the checksum.
  auto flipped = [](std::string b, size_t at) {
    b[at] = static_cast<char>(b[at] ^ 0x40);
    return b;
  };
  // Low byte first, as RIFF sizes are stored: 16 becomes 10 00 00 00 in hex.
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const std::string fmt = "fmt " + le32(16) + std::string(16, '\1');
  auto wav = [&](const std::string& chunks, uint32_t riff) { return "RIFF" + le32(riff) + "WAVE" + chunks; };
  // The ogg flag says which format the bytes are checked as, whatever they really are; that is how
  // a whole WAV can fail as an Ogg file.
  struct Case {
    const char* name;
    std::string bytes;
    bool ogg;
    std::string problem;  // empty: whole
  } cases[] = {
      {"a shipped sound", ogg, true, ""},
      {"empty", "", true, "the file is empty"},
      {"noise", std::string(300, '\x5a'), true, "not an Ogg file"},
      {"cut in its header", ogg.substr(0, 20), true, "not an Ogg file"},
      {"cut in a page", ogg.substr(0, ogg.size() / 2), true, "cut short"},
      {"without its last page", ogg.substr(0, ogg.rfind("OggS")), true, "without its last page"},
      {"a damaged byte", flipped(ogg, ogg.size() - 3), true, "checksum does not match"},
      {"bytes after the end", ogg + "junk", true, "bytes after the end of the stream"},
      {"a WAV named .ogg", wav(fmt + "data" + le32(2) + "ab", 30), true, "not an Ogg file"},
      {"a whole WAV", wav(fmt + "data" + le32(2) + "ab", 30), false, ""},
      {"WAV data cut short", wav(fmt + "data" + le32(200) + "ab", 228), false, "cut short"},
      {"WAV data without a format", wav("data" + le32(2) + "ab", 14), false, "without a format"},
      {"WAV without data", wav(fmt, 28), false, "no sound data"},
      {"not RIFF", "RIFX" + std::string(20, '\0'), false, "not a WAV file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = Game::Sound::SoundFileProblem(c.bytes, c.ogg);
    // A whole file needs an exact comparison: searching for an empty text succeeds in any string,
    // so every reported problem would pass.
    if (c.problem.empty())
      EXPECT_EQ(problem, "");
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

}  // namespace game_audio_test
