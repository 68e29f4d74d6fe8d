/*
 * Plays named sounds on the mixer's voices and one looping track on its music stream. The voices
 * are split by index, UI first and Effects after it, and voices_ records for each mixer voice the
 * handle and own volume of its latest sound. Play finds the clip through a cache, picks a voice in
 * the channel's range and returns a growing handle, with 0 meaning that nothing was started. Heard
 * volume is the sound's own volume times the channel's, or 0 when muted, and is recomputed when
 * either setting changes. A change of music passes through a coroutine that waits for the old
 * track to fade out.
 */
#include "toolkit/audio/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AssetFile.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"

namespace CorvaneTools::AudioManager {

namespace Mixer = hr::audio::Mixer;

namespace {

// The finite test comes first because std::clamp would let NaN through. Infinity also gives 0, not
// 1, so a broken value is silent and not loud.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

size_t Index(Channel c) { return static_cast<size_t>(c); }

}  // namespace

const char* ToString(Channel channel) {
  switch (channel) {
    case Channel::Effects:
      return "Effects";
    case Channel::Music:
      return "Music";
    case Channel::UI:
      return "UI";
  }
  return "?";
}

void AudioManager::Awake() {
  Singleton::Awake();
  // Content may set anything; the voices and volumes are held to what makes sense.
  maxSimultaneousEffects = std::max(1, maxSimultaneousEffects);
  uiVoices = std::max(1, uiVoices);
  effectsVolume = Clamp01(effectsVolume);
  musicVolume = Clamp01(musicVolume);
  uiVolume = Clamp01(uiVolume);
  // NaN is not below 0 by comparison, so it needs the separate finite test.
  if (!std::isfinite(musicFade) || musicFade < 0) musicFade = 0;
  if (!std::isfinite(minRepeatGap) || minRepeatGap < 0) minRepeatGap = 0;
}

void AudioManager::OnEnable() {
  // A token of 0 means not subscribed, which keeps a repeated enable from playing each tap twice.
  // The lambda holds this, so OnDisable has to remove it.
  if (!clickToken_) clickToken_ = hr::Button::OnAnyClick.Add([this](hr::Button& b) { OnButtonClick(b); });
}

void AudioManager::OnDisable() {
  if (clickToken_) hr::Button::OnAnyClick.Remove(clickToken_);
  clickToken_ = 0;
}

void AudioManager::OnDestroy() {
  // The manager's sounds end with it; the music too, or it would loop with nobody to stop it.
  for (size_t v = 0; v < voices_.size(); ++v)
    if (voices_[v].handle) Mixer::Stop(static_cast<int>(v));
  voices_.clear();
  if (!currentMusic_.empty()) Mixer::StopMusic(0);
  Singleton::OnDestroy();
}

void AudioManager::OnApplicationPause(bool paused) { Mixer::Pause(paused); }

void AudioManager::OnButtonClick(hr::Button&) {
  if (!buttonTapClip.empty()) PlayUI(buttonTapClip);
}

// With 16 voices, uiVoices 4 and maxSimultaneousEffects 8, UI owns 0 to 3, Effects 4 to 11, and 12
// to 15 stay unused. A maximum of 20 is cut to the 12 left after UI. If UI takes every voice,
// Effects gets none and its sounds do not play.
AudioManager::Range AudioManager::VoicesOf(Channel channel) const {
  const int total = Mixer::VoiceCount();
  const int ui = std::min(uiVoices, total);
  if (channel == Channel::UI) return {0, ui};
  if (channel == Channel::Effects) return {ui, std::clamp(maxSimultaneousEffects, 0, total - ui)};
  return {};
}

// Takes the first idle voice in the range, else the one with the lowest handle, which is the
// oldest sound. With handles 7, 5 and 9 all playing, the second voice is reused. Returns -1 for an
// empty range. It also sizes voices_, so Play may index it with the result.
int AudioManager::PickVoice(Channel channel) {
  const Range r = VoicesOf(channel);
  if (r.count <= 0) return -1;
  if (voices_.size() < static_cast<size_t>(Mixer::VoiceCount()))
    voices_.resize(static_cast<size_t>(Mixer::VoiceCount()));
  int oldest = r.first;
  for (int v = r.first; v < r.first + r.count; ++v) {
    if (!Mixer::IsPlaying(v)) return v;
    if (voices_[static_cast<size_t>(v)].handle < voices_[static_cast<size_t>(oldest)].handle) oldest = v;
  }
  return oldest;
}

AudioManager::Handle AudioManager::Play(Channel channel, std::string_view clip, float volume, int loops, float pitch) {
  if (channel == Channel::Music) {
    hr::Log::Warningf("AudioManager.Play: '{}' asked on the music channel; music plays through PlayMusic", clip);
    return 0;
  }
  if (!Mixer::IsOpen()) return 0;
  hr::audio::ClipPtr c = Clip(clip);
  if (!c) return 0;
  if (std::isfinite(pitch) && pitch > 0) {
    // Pitch is held to 0.25 to 4 and rounded to hundredths, which limits how many resampled copies
    // one clip can leave in the cache. 1.004 becomes 100 and plays the original clip; 1.5 becomes
    // 150. A pitch that is zero, negative or not finite is ignored.
    const int cents = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100.0f));
    if (cents != 100) {
      hr::audio::ClipPtr& p = pitched_[{c.get(), cents}];
      if (!p) p = Mixer::Pitched(c, static_cast<float>(cents) / 100.0f);
      c = p;
    }
  }
  const float now = hr::Time::UnscaledTime();
  auto last = lastStart_.find(clip);
  // A one-shot asked for again too soon returns the sound already playing, whatever volume or
  // pitch this call wanted. With a gap of 0.05, a clip started at 2.00 is shared at 2.03 and
  // started anew at 2.06. Looped sounds are exempt, and a clock that has gone back never counts as
  // a repeat.
  if (last != lastStart_.end() && loops == 0 && now - last->second.time < minRepeatGap && now >= last->second.time &&
      IsPlaying(last->second.handle))
    return last->second.handle;
  const int v = PickVoice(channel);
  if (v < 0) return 0;
  // The sound's own volume is stored without the channel's share, so ApplyVolume can rescale it
  // later without losing the original.
  const float own = Clamp01(volume);
  if (!Mixer::Play(v, c, own * EffectiveVolume(channel), loops)) return 0;
  Voice& voice = voices_[static_cast<size_t>(v)];
  // Handles only grow, which lets PickVoice read them as age. Overwriting the old one also makes
  // the replaced sound's handle match no voice.
  voice.handle = ++nextHandle_;
  voice.volume = own;
  if (last == lastStart_.end()) last = lastStart_.emplace(std::string(clip), LastStart{}).first;
  last->second = {now, voice.handle};
  return voice.handle;
}

// A handle whose voice has since been reused matches nothing, so a late Stop cannot cut off the
// newer sound.
void AudioManager::Stop(Handle handle) {
  if (!handle) return;
  for (size_t v = 0; v < voices_.size(); ++v)
    if (voices_[v].handle == handle) {
      Mixer::Stop(static_cast<int>(v));
      voices_[v].handle = 0;
    }
}

bool AudioManager::IsPlaying(Handle handle) const {
  if (!handle) return false;
  for (size_t v = 0; v < voices_.size(); ++v)
    if (voices_[v].handle == handle) return Mixer::IsPlaying(static_cast<int>(v));
  return false;
}

// The handle stays on its voice after the sound ends by itself, until the voice is reused or
// stopped, so a result of 0 or more does not mean it is still playing.
int AudioManager::VoiceOf(Handle handle) const {
  if (!handle) return -1;
  for (size_t v = 0; v < voices_.size(); ++v)
    if (voices_[v].handle == handle) return static_cast<int>(v);
  return -1;
}

// voices_ is empty until the first sound picks a voice, hence the size check beside the range.
int AudioManager::PlayingCount(Channel channel) const {
  const Range r = VoicesOf(channel);
  int n = 0;
  for (int v = r.first; v < r.first + r.count; ++v)
    if (static_cast<size_t>(v) < voices_.size() && voices_[static_cast<size_t>(v)].handle && Mixer::IsPlaying(v)) ++n;
  return n;
}

void AudioManager::StopAll(Channel channel) {
  if (channel == Channel::Music) return StopMusic(0);
  const Range r = VoicesOf(channel);
  for (int v = r.first; v < r.first + r.count; ++v)
    if (static_cast<size_t>(v) < voices_.size()) {
      Mixer::Stop(v);
      voices_[static_cast<size_t>(v)].handle = 0;
    }
}

void AudioManager::PlayMusic(std::string_view music, float fade) {
  // A negative fade asks for the default musicFade, while 0 is a real value and means a hard cut.
  if (fade < 0 || !std::isfinite(fade)) fade = musicFade;
  const bool same = music == currentMusic_ && Mixer::IsMusicPlaying() && !musicChange_.IsRunning();
  if (same && !Mixer::IsMusicFading()) return;
  currentMusic_ = std::string(music);
  // The latest request wins. If B is waiting for A to fade and C is asked for, B's wait is dropped
  // and C starts a full wait of its own.
  if (musicChange_.IsRunning()) StopCoroutine(musicChange_);
  musicChange_ = {};
  if (Mixer::IsMusicPlaying() && fade > 0 && !same) {
    // One music stream: the old loop fades out, then the new one fades in.
    Mixer::StopMusic(fade);
    musicChange_ = StartCoroutine(MusicChange(currentMusic_, fade));
    return;
  }
  if (!Mixer::IsOpen()) return;
  auto it = music_.find(currentMusic_);
  if (it == music_.end()) {
    const auto file = FileFor(currentMusic_, "music");
    // A failed lookup is stored as null too, so the files are not searched, nor the error logged,
    // on each request.
    it = music_.emplace(currentMusic_, file.empty() ? nullptr : Mixer::LoadMusic(file)).first;
  }
  if (!it->second) return;
  ApplyMusicVolume();
  Mixer::PlayMusic(it->second, -1, fade);
}

// The name is taken by value because the coroutine outlives the call that started it. The wait
// uses real time, so a stopped time scale does not hold up the music.
hr::Routine AudioManager::MusicChange(std::string name, float fade) {
  co_await hr::WaitForSecondsRealtime{fade};
  // This must be cleared before PlayMusic, which would otherwise find a change still running and
  // stop the very coroutine that is calling it.
  musicChange_ = {};
  if (name == currentMusic_) PlayMusic(name, fade);
}

void AudioManager::StopMusic(float fade) {
  if (fade < 0 || !std::isfinite(fade)) fade = musicFade;
  // Without this and the cleared name, a waiting change could start the next track after the stop.
  if (musicChange_.IsRunning()) StopCoroutine(musicChange_);
  musicChange_ = {};
  currentMusic_.clear();
  Mixer::StopMusic(fade);
}

void AudioManager::SetVolume(Channel channel, float volume) {
  const float v = Clamp01(volume);
  switch (channel) {
    case Channel::Effects:
      effectsVolume = v;
      break;
    case Channel::Music:
      musicVolume = v;
      break;
    case Channel::UI:
      uiVolume = v;
      break;
  }
  ApplyVolume(channel);
}

float AudioManager::Volume(Channel channel) const {
  switch (channel) {
    case Channel::Effects:
      return effectsVolume;
    case Channel::Music:
      return musicVolume;
    case Channel::UI:
      return uiVolume;
  }
  return 0;
}

// The stored volume is left alone, so unmuting brings back the level set before or during the
// mute.
void AudioManager::SetMuted(Channel channel, bool muted) {
  muted_[Index(channel)] = muted;
  ApplyVolume(channel);
}

bool AudioManager::IsMuted(Channel channel) const { return muted_[Index(channel)]; }

float AudioManager::EffectiveVolume(Channel channel) const {
  // The volumes are clamped again here because the fields can be written directly after Awake.
  return IsMuted(channel) ? 0.0f : Clamp01(Volume(channel));
}

// Works from each sound's own volume: 0.5 on a channel at 0.8 gives 0.4, muting gives 0, and
// unmuting gives 0.4 again.
void AudioManager::ApplyVolume(Channel channel) {
  if (channel == Channel::Music) return ApplyMusicVolume();
  const Range r = VoicesOf(channel);
  const float k = EffectiveVolume(channel);
  for (int v = r.first; v < r.first + r.count; ++v)
    if (static_cast<size_t>(v) < voices_.size() && voices_[static_cast<size_t>(v)].handle)
      Mixer::SetVolume(v, voices_[static_cast<size_t>(v)].volume * k);
}

void AudioManager::ApplyMusicVolume() { Mixer::SetMusicVolume(EffectiveVolume(Channel::Music)); }

// Returns an empty path, with an error logged, when the name is refused or no file exists. If both
// formats are there, .ogg wins.
std::filesystem::path AudioManager::FileFor(std::string_view name, std::string_view what) {
  std::string clean, error;
  if (!hr::AssetStore::CleanName(name, clean, error)) {
    hr::Log::Errorf("AudioManager: the {} name '{}' is refused: {}", what, name, error);
    return {};
  }
  const std::filesystem::path base = hr::Assets::Root() / folder / clean;
  for (const char* ext : {".ogg", ".wav"}) {
    std::filesystem::path file = base;
    // The extension is appended and not replaced, so a name with a dot keeps its tail: step.v2
    // becomes step.v2.ogg.
    file += ext;
    if (hr::AssetFile::Exists(file)) return file;
  }
  hr::Log::Errorf("AudioManager: no {} '{}' ({}.ogg or .wav)", what, name, base.string());
  return {};
}

hr::audio::ClipPtr AudioManager::Clip(std::string_view name) {
  // This comes before the cache, so a request made while the mixer is closed is not remembered as
  // a missing clip.
  if (!Mixer::IsOpen()) return nullptr;
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  const auto file = FileFor(name, "sound");
  // A missing or unreadable clip is remembered as none, so it is reported once.
  auto clip = file.empty() ? nullptr : Mixer::LoadClip(file);
  clips_.emplace(std::string(name), clip);
  return clip;
}

}  // namespace CorvaneTools::AudioManager

// These field names are the keys content files use, so renaming a member here breaks the content
// that sets it.
HR_REFLECT(CorvaneTools::AudioManager::AudioManager) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(maxSimultaneousEffects);
  HR_FIELD(uiVoices);
  HR_FIELD(effectsVolume);
  HR_FIELD(musicVolume);
  HR_FIELD(uiVolume);
  HR_FIELD(musicFade);
  HR_FIELD(folder);
  HR_FIELD(minRepeatGap);
  HR_FIELD(buttonTapClip);
}

// The variable exists only so that its initializer registers the enum's names at startup.
static const bool kChannels = hr::reflect::RegisterEnum<CorvaneTools::AudioManager::Channel>(
    "AudioManager.Channel", {{"Effects", CorvaneTools::AudioManager::Channel::Effects},
                             {"Music", CorvaneTools::AudioManager::Channel::Music},
                             {"UI", CorvaneTools::AudioManager::Channel::UI}});
