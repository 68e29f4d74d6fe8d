// The audio manager: plays sound effects and music by channel. Effects share a fixed number of
// voices (the oldest gives way when all are busy), the UI has voices of its own so a tap is never
// cut by a busy scene, and one music loop plays at a time, fading when it changes. Each channel has
// a volume and a mute switch; both act at once on what is already playing.
//
// Clips are found by name in the asset root's audio folder (<root>/audio/<name>.ogg, or .wav),
// loaded on first use and kept. Without an open sound device (hr::audio::Mixer) every call is
// neutral, and the volumes and switches are still kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/sdl_audio/Mixer.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "toolkit/core/Singleton.h"

namespace hr {
class Button;
}

namespace CorvaneTools::AudioManager {

enum class Channel : int32_t { Effects = 0, Music = 1, UI = 2 };

class AudioManager : public Core::Singleton<AudioManager> {
 public:
  // A playing sound, to stop it or change it; 0 is none.
  using Handle = uint64_t;

  // Voices given to effects: more at once and the oldest stops for the newest.
  int maxSimultaneousEffects = 8;
  // Voices given to UI sounds (taps, the wipe).
  int uiVoices = 2;
  float effectsVolume = 1;
  float musicVolume = 0.45f;  // a light loop well under the effects
  float uiVolume = 0.8f;
  // Seconds a music change fades out the old loop and in the new one.
  float musicFade = 0.8f;
  // Below the asset root.
  std::string folder = "audio";
  // The same clip started again sooner than this (unscaled seconds) is not doubled: ten coins
  // landing one a frame give a few clinks, not a roar.
  float minRepeatGap = 0.05f;
  // Played on the UI channel at every button click; empty for none.
  std::string buttonTapClip = "ui-tap";

  // Plays a clip once (loops: n extra times, -1 forever) at volume × the channel's volume.
  Handle PlayEffect(std::string_view clip, float volume = 1, int loops = 0) {
    return Play(Channel::Effects, clip, volume, loops);
  }
  Handle PlayUI(std::string_view clip, float volume = 1) { return Play(Channel::UI, clip, volume, 0); }
  // Effects or UI; Music plays through PlayMusic. 0 when nothing plays (muted channels still play,
  // silently, so a sound switched back on mid-way is heard). A pitch other than 1 plays the clip
  // that much faster and higher (each pitch resampled once, to the hundredth, and kept).
  Handle Play(Channel channel, std::string_view clip, float volume = 1, int loops = 0, float pitch = 1);
  void Stop(Handle handle);
  bool IsPlaying(Handle handle) const;
  // The device voice that plays it, -1 when none.
  int VoiceOf(Handle handle) const;
  // Sounds of the channel playing now.
  int PlayingCount(Channel channel) const;
  void StopAll(Channel channel);

  // Loops the music, fading out what played (fade < 0: musicFade). The same music already playing
  // goes on.
  void PlayMusic(std::string_view music, float fade = -1);
  void StopMusic(float fade = -1);
  // The music asked for last (empty after StopMusic).
  const std::string& CurrentMusic() const { return currentMusic_; }

  void SetVolume(Channel channel, float volume);
  float Volume(Channel channel) const;
  void SetMuted(Channel channel, bool muted);
  bool IsMuted(Channel channel) const;
  // What the channel's sounds are multiplied by: 0 when muted.
  float EffectiveVolume(Channel channel) const;

  // The clip of that name, loaded on first use; none (logged once) when there is no such file.
  hr::audio::ClipPtr Clip(std::string_view name);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // In the background nothing is heard; back in front, everything goes on where it was.
  void OnApplicationPause(bool paused) override;

 private:
  struct Voice {
    Handle handle = 0;
    float volume = 1;  // the play's own volume, before the channel's
  };
  struct Range {
    int first = 0, count = 0;
  };
  Range VoicesOf(Channel channel) const;
  int PickVoice(Channel channel);
  void ApplyVolume(Channel channel);
  void ApplyMusicVolume();
  void OnButtonClick(hr::Button& button);
  std::filesystem::path FileFor(std::string_view name, std::string_view what);
  hr::Routine MusicChange(std::string name, float fade);

  std::vector<Voice> voices_;
  Handle nextHandle_ = 0;
  bool muted_[3] = {false, false, false};
  std::map<std::string, hr::audio::ClipPtr, std::less<>> clips_;
  // Resampled copies by clip and pitch in hundredths.
  std::map<std::pair<const hr::audio::Clip*, int>, hr::audio::ClipPtr> pitched_;
  struct LastStart {
    float time = 0;
    Handle handle = 0;
  };
  std::map<std::string, LastStart, std::less<>> lastStart_;
  std::map<std::string, hr::audio::MusicPtr, std::less<>> music_;
  std::string currentMusic_;
  hr::Coroutine musicChange_;
  hr::EventToken clickToken_ = 0;
};

const char* ToString(Channel channel);

}  // namespace CorvaneTools::AudioManager
