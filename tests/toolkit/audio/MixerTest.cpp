#include "engine/backend/sdl_audio/Mixer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tests/toolkit/audio/AudioTestSupport.h"

namespace hr::audio::test {
namespace {

TEST_F(AudioTest, SilentDeviceRunsOnTheDummyDriverAndPlaysWithoutErrors) {
  ASSERT_TRUE(opened);
  EXPECT_EQ(Mixer::DriverName(), "dummy");
  EXPECT_EQ(Mixer::VoiceCount(), 16);
  AddClip("tone", 0.5f);
  ClipPtr clip = Mixer::LoadClip(assets.Path() / "audio" / "tone.wav");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(Mixer::ClipLength(*clip), 0.5f, 0.01f);
  EXPECT_TRUE(Mixer::Play(3, clip, 0.5f));
  EXPECT_TRUE(Mixer::IsPlaying(3));
  EXPECT_NEAR(Mixer::Volume(3), 0.5f, 0.01f);
  Mixer::Stop(3);
  EXPECT_FALSE(Mixer::IsPlaying(3));
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0);
}

TEST_F(AudioTest, ClosedDeviceIsNeutralAndSaysNothing) {
  AddClip("tone");
  Mixer::Close();
  // Anything logged while loading or closing is dropped, so the final check covers just the calls
  // made on the closed mixer.
  log.Clear();
  EXPECT_FALSE(Mixer::IsOpen());
  EXPECT_EQ(Mixer::VoiceCount(), 0);
  EXPECT_FALSE(Mixer::LoadClip(assets.Path() / "audio" / "tone.wav"));
  EXPECT_FALSE(Mixer::Play(0, nullptr, 1));
  EXPECT_FALSE(Mixer::IsPlaying(0));
  EXPECT_EQ(Mixer::Volume(0), 0);
  Mixer::SetVolume(0, 1);
  Mixer::StopMusic(1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioTest, ClipHeldPastCloseIsFreedSafely) {
  AddClip("tone");
  ClipPtr clip = Mixer::LoadClip(assets.Path() / "audio" / "tone.wav");
  // Looped without end, so the voice is certainly still using the clip when the device closes.
  ASSERT_TRUE(Mixer::Play(0, clip, 1, -1));
  Mixer::Close();
  clip.reset();  // freed after the device: no crash, no leak (ASan)
  // Opening again must work after a close and take the new settings: 4 voices, not the fixture's
  // 16.
  ASSERT_TRUE(Mixer::Open({.voices = 4, .silent = true}));
  EXPECT_EQ(Mixer::VoiceCount(), 4);
}

TEST_F(AudioTest, BadFilesAndBadArgumentsAreRefused) {
  const auto junk = assets.Path() / "audio" / "junk.wav";
  std::filesystem::create_directories(junk.parent_path());
  std::ofstream(junk) << "not a sound";
  EXPECT_FALSE(Mixer::LoadClip(junk));
  EXPECT_TRUE(log.Contains(LogType::Error, "junk.wav"));
  EXPECT_FALSE(Mixer::LoadMusic(assets.Path() / "audio" / "absent.ogg"));
  EXPECT_TRUE(log.Contains(LogType::Error, "absent.ogg"));

  AddClip("tone");
  ClipPtr clip = Mixer::LoadClip(assets.Path() / "audio" / "tone.wav");
  EXPECT_FALSE(Mixer::Play(-1, clip, 1));
  // The fixture opens 16 voices, so valid numbers are 0 to 15 and 16 is the first one past the
  // end.
  EXPECT_FALSE(Mixer::Play(16, clip, 1));
  EXPECT_FALSE(Mixer::Play(0, nullptr, 1));
  // Volumes out of range (or not numbers) are held to 0..1.
  ASSERT_TRUE(Mixer::Play(0, clip, 7));
  EXPECT_EQ(Mixer::Volume(0), 1);
  // NaN fails every ordered comparison, so an ordinary clamp would let it through. It has to be
  // caught separately and becomes silence.
  Mixer::SetVolume(0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Mixer::Volume(0), 0);
  Mixer::SetVolume(0, -2);
  EXPECT_EQ(Mixer::Volume(0), 0);
}

TEST_F(AudioTest, MusicLoopsFadesInAndFadesOut) {
  AddClip("loop", 0.2f);
  MusicPtr music = Mixer::LoadMusic(assets.Path() / "audio" / "loop.wav");
  ASSERT_TRUE(music);
  // The clip lasts only 0.2 s, less than the 0.5 s fade-in, so the music has to loop to get
  // through its own fade.
  ASSERT_TRUE(Mixer::PlayMusic(music, -1, 0.5f));
  EXPECT_TRUE(Mixer::IsMusicPlaying());
  EXPECT_TRUE(Mixer::IsMusicFading());
  Mixer::StopMusic(0.2f);
  EXPECT_TRUE(Mixer::IsMusicFading()) << "a fade-out, not a cut";
  // Starting again while the old one fades out does not wait for it.
  ASSERT_TRUE(Mixer::PlayMusic(music, -1, 0));
  EXPECT_TRUE(Mixer::IsMusicPlaying());
  // No fade is left over: the new start with a fade of 0 replaces the fade-out instead of
  // inheriting it.
  EXPECT_FALSE(Mixer::IsMusicFading());
  Mixer::Pause(true);
  EXPECT_TRUE(Mixer::IsPaused());
  // A caller that polls this to learn when music has ended must not mistake a pause for the end.
  EXPECT_TRUE(Mixer::IsMusicPlaying()) << "held, not stopped";
  Mixer::Pause(false);
  EXPECT_FALSE(Mixer::IsPaused());
  Mixer::SetMusicVolume(0.25f);
  EXPECT_NEAR(Mixer::MusicVolume(), 0.25f, 0.01f);
  Mixer::StopMusic(0);
  EXPECT_FALSE(Mixer::IsMusicPlaying());
}

// On a machine without a sound card, asking for the real device says once, in the game's log, that
// the sound is off and why; the sound library prints nothing of its own, and the game goes on
// silently. (Where a device opens there is nothing to say, and the case is skipped.)
TEST_F(AudioTest, WithoutASoundCardTheGameSaysOnceThatSoundIsOff) {
  Mixer::Close();
  log.Clear();
  hr::test::TempDir dir;
  const auto errFile = dir.Path() / "stderr.txt";
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* capture = std::fopen(errFile.string().c_str(), "w");
  ASSERT_NE(capture, nullptr);
  dup2(fileno(capture), 2);
  const bool open = Mixer::Open({.voices = 4});
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(capture);
  ASSERT_TRUE(open);
  if (Mixer::DriverName() != "dummy") GTEST_SKIP() << "this machine has a sound device: " << Mixer::DriverName();
  // What reached stderr beside the game's own log line (the console sink, when it is on).
  std::ifstream err(errFile);
  std::string others;
  for (std::string line; std::getline(err, line);)
    if (line.find("Sound is off") == std::string::npos) others += line + "\n";
  EXPECT_EQ(others, "") << "the sound library's own lines";
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text.rfind("Sound is off: no sound device could be opened (", 0), 0u) << log.Lines()[0].text;
  EXPECT_EQ(Mixer::VoiceCount(), 4) << "the game still plays, silently";
}

}  // namespace
}  // namespace hr::audio::test
