/*
 * Tests the audio manager on top of a real mixer with a silent device: per-channel limits, volume
 * and mute, music changes, bad names, a closed device and button taps. Each test writes its own
 * short clips, starts them by name and follows the returned handle, either through IsPlaying or
 * through VoiceOf to the mixer's actual volume. A handle of 0 means that nothing was started.
 * Clips last three seconds unless a test asks for less, so sounds overlap unless something stops
 * them.
 */
#include "toolkit/audio/AudioManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "tests/toolkit/audio/AudioTestSupport.h"

namespace CorvaneTools::AudioManager::test {
namespace {

namespace Mixer = hr::audio::Mixer;
using hr::LogType;

class AudioManagerTest : public hr::audio::test::AudioTest {
 protected:
  AudioManager& Manager() { return *AudioManager::Instance(); }
};

TEST_F(AudioManagerTest, EffectsBeyondTheLimitStopTheOldestAndLeaveTheUiAlone) {
  AddClip("bounce");
  AddClip("tap");
  Manager().maxSimultaneousEffects = 3;
  // All five effects start in the same frame. With the default gap the later ones would return the
  // first one's handle and the limit would never be reached.
  Manager().minRepeatGap = 0;
  // Started first, so it is the oldest sound of all. A limit that looked for the oldest across
  // channels would stop this one.
  const auto ui = Manager().PlayUI("tap");
  std::vector<AudioManager::Handle> effects;
  for (int i = 0; i < 5; ++i) effects.push_back(Manager().PlayEffect("bounce"));
  EXPECT_EQ(Manager().PlayingCount(Channel::Effects), 3);
  EXPECT_FALSE(Manager().IsPlaying(effects[0]));
  EXPECT_FALSE(Manager().IsPlaying(effects[1]));
  // With a limit of 3, the fourth start stops effect 0 and the fifth stops effect 1, leaving 2, 3
  // and 4.
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(Manager().IsPlaying(effects[i])) << i;
  EXPECT_TRUE(Manager().IsPlaying(ui)) << "effects never take the UI's voices";
  EXPECT_EQ(Manager().PlayingCount(Channel::UI), 1);
  // A stopped sound frees its voice for the next one without cutting another.
  Manager().Stop(effects[2]);
  // Two effects are left after the stop, so this is the third and fits without pushing out effect
  // 3.
  const auto next = Manager().PlayEffect("bounce");
  EXPECT_TRUE(Manager().IsPlaying(effects[3]));
  EXPECT_TRUE(Manager().IsPlaying(effects[4]));
  EXPECT_TRUE(Manager().IsPlaying(next));
}

TEST_F(AudioManagerTest, TheSameClipStartedAgainWithinTheGapIsNotDoubled) {
  AddClip("clink");
  AddClip("thud");
  auto& m = Manager();
  const auto first = m.PlayEffect("clink");
  // The repeat is not an error: the caller gets the handle of the sound already running, so its
  // later Stop or IsPlaying still works.
  EXPECT_EQ(m.PlayEffect("clink"), first);
  EXPECT_NE(m.PlayEffect("thud"), first) << "another clip is not held back";
  EXPECT_EQ(m.PlayingCount(Channel::Effects), 2);
  Step(4);  // 67 ms, past the 50 ms gap
  const auto second = m.PlayEffect("clink");
  EXPECT_NE(second, first);
  // The first clink, the thud and the second clink all still play; the gap prevents only the
  // start, it does not end the older sound.
  EXPECT_EQ(m.PlayingCount(Channel::Effects), 3);
}

struct MuteCase {
  Channel channel;
  Channel other;
};

// Runs the same test with Effects and UI in both roles, so neither channel can pass merely by
// being the untouched one.
class AudioManagerMute : public AudioManagerTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(AudioManagerMute, MuteSilencesWhatPlaysAtOnceAndOnlyThatChannel) {
  AddClip("sound");
  auto& m = Manager();
  m.minRepeatGap = 0;
  // Both kinds of play use a volume of 0.5. With the channel at 0.8 the mixer must show 0.5 * 0.8
  // = 0.4.
  auto playOn = [&](Channel c) { return c == Channel::UI ? m.PlayUI("sound", 0.5f) : m.PlayEffect("sound", 0.5f); };
  const auto mine = playOn(GetParam().channel);
  const auto theirs = playOn(GetParam().other);
  ASSERT_NE(mine, theirs);
  m.SetVolume(GetParam().channel, 0.8f);
  EXPECT_NEAR(Mixer::Volume(m.VoiceOf(mine)), 0.4f, 0.01f) << "the play's volume times the channel's";

  m.SetMuted(GetParam().channel, true);
  EXPECT_EQ(Mixer::Volume(m.VoiceOf(mine)), 0);
  EXPECT_TRUE(m.IsPlaying(mine)) << "muted, it goes on silently";
  EXPECT_GT(Mixer::Volume(m.VoiceOf(theirs)), 0);
  const auto later = playOn(GetParam().channel);
  EXPECT_EQ(Mixer::Volume(m.VoiceOf(later)), 0) << "a sound started while muted is silent too";

  m.SetMuted(GetParam().channel, false);
  EXPECT_NEAR(Mixer::Volume(m.VoiceOf(mine)), 0.4f, 0.01f);
  // The later sound began at zero, so reaching 0.4 shows that its own 0.5 was remembered and not
  // overwritten by the mute.
  EXPECT_NEAR(Mixer::Volume(m.VoiceOf(later)), 0.4f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Channels, AudioManagerMute,
                         ::testing::Values(MuteCase{Channel::Effects, Channel::UI},
                                           MuteCase{Channel::UI, Channel::Effects}));

TEST_F(AudioManagerTest, MusicMuteAndVolumeActOnTheStreamAtOnce) {
  AddClip("theme", 0.5f);
  auto& m = Manager();
  // Set before any music plays: the channel's volume must be applied when the stream starts, not
  // only when it changes.
  m.SetVolume(Channel::Music, 0.5f);
  m.PlayMusic("theme", 0);
  ASSERT_TRUE(Mixer::IsMusicPlaying());
  EXPECT_NEAR(Mixer::MusicVolume(), 0.5f, 0.01f);
  m.SetMuted(Channel::Music, true);
  EXPECT_EQ(Mixer::MusicVolume(), 0);
  EXPECT_TRUE(Mixer::IsMusicPlaying()) << "the loop keeps its place while muted";
  m.SetMuted(Channel::Music, false);
  EXPECT_NEAR(Mixer::MusicVolume(), 0.5f, 0.01f);
}

TEST_F(AudioManagerTest, ChangingMusicFadesTheOldOutThenTheNewIn) {
  AddClip("calm", 0.5f);
  AddClip("play", 0.5f);
  auto& m = Manager();
  m.PlayMusic("calm", 0);
  m.PlayMusic("calm", 0.3f);
  EXPECT_FALSE(Mixer::IsMusicFading()) << "the same music goes on untouched";
  m.PlayMusic("play", 0.3f);
  // The name changes at once to the music asked for, even though the old stream is still the one
  // being heard.
  EXPECT_EQ(m.CurrentMusic(), "play");
  EXPECT_TRUE(Mixer::IsMusicFading()) << "the old one fades out first";
  // Twenty frames outlast the 0.3 s fade, so the change has had time to move on to the new music.
  Step(20);  // a third of a second
  EXPECT_TRUE(Mixer::IsMusicPlaying());
  m.StopMusic(0);
  EXPECT_FALSE(Mixer::IsMusicPlaying());
  // Half a second of frames, longer than the fade, in which a start left pending would have shown
  // itself.
  Step(30);
  EXPECT_FALSE(Mixer::IsMusicPlaying()) << "a stop cancels the pending change";
  EXPECT_TRUE(m.CurrentMusic().empty());
}

TEST_F(AudioManagerTest, MissingOrUnsafeNamesPlayNothingAndAreReportedOnce) {
  auto& m = Manager();
  EXPECT_EQ(m.PlayEffect("nothing"), 0u);
  EXPECT_EQ(m.PlayEffect("nothing"), 0u);
  int reports = 0;
  // Counted before the music call below, which uses the same name and could add a line of its own.
  for (const auto& l : log.Lines()) reports += l.text.find("'nothing'") != std::string::npos;
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(m.PlayEffect("../../etc/passwd"), 0u);
  EXPECT_TRUE(log.Contains(LogType::Error, "refused"));
  // Play does not start music; it returns 0 and its warning points the caller to PlayMusic.
  EXPECT_EQ(m.Play(Channel::Music, "nothing"), 0u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "PlayMusic"));
}

TEST_F(AudioManagerTest, WithoutADeviceCallsAreNeutralAndSettingsAreKept) {
  AddClip("sound");
  Mixer::Close();
  // Cleared after closing, so only messages from the manager's own calls count in the last check.
  log.Clear();
  auto& m = Manager();
  EXPECT_EQ(m.PlayEffect("sound"), 0u);
  m.PlayMusic("sound");
  m.SetMuted(Channel::Effects, true);
  m.SetVolume(Channel::Music, 0.3f);
  EXPECT_TRUE(m.IsMuted(Channel::Effects));
  // The effective volume comes from the stored settings, so it is right even when there is no
  // device to ask.
  EXPECT_EQ(m.EffectiveVolume(Channel::Effects), 0);
  EXPECT_NEAR(m.EffectiveVolume(Channel::Music), 0.3f, 1e-6f);
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0);
}

TEST_F(AudioManagerTest, EveryButtonClickTapsOnTheUiChannel) {
  AddClip("ui-tap");
  auto& m = Manager();
  auto& go = engine->CreateGameObject("Button");
  auto& button = go.AddComponent<hr::Button>();
  button.Press();
  EXPECT_EQ(m.PlayingCount(Channel::UI), 1);
  m.buttonTapClip.clear();
  // The first tap is still sounding and would be counted, so it has to be stopped before the
  // silent press can be checked.
  m.StopAll(Channel::UI);
  button.Press();
  EXPECT_EQ(m.PlayingCount(Channel::UI), 0);
}

}  // namespace
}  // namespace CorvaneTools::AudioManager::test
