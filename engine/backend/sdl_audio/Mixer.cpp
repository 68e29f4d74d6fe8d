#include "engine/backend/sdl_audio/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#define HR_QUIET_ALSA 1
#endif

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace hr::audio {

class Clip {
 public:
  explicit Clip(Mix_Chunk* chunk) : chunk_(chunk) {}
  // A chunk over samples the clip owns (a resampled copy).
  Clip(Mix_Chunk* chunk, std::vector<int16_t> samples) : chunk_(chunk), samples_(std::move(samples)) {}
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;
  Mix_Chunk* Chunk() const { return chunk_; }

 private:
  Mix_Chunk* chunk_;
  std::vector<int16_t> samples_;  // freed after the chunk, which only points at them
};

class Music {
 public:
  explicit Music(Mix_Music* music) : music_(music) {}
  ~Music();
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;
  Mix_Music* Stream() const { return music_; }

 private:
  Mix_Music* music_;
};

namespace {

// The default values describe a closed mixer, so Close resets everything by assigning a new State.
// The index into playing is the voice number.
struct State {
  bool open = false;
  bool paused = false;
  int voices = 0;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  std::string driver;
  // What each voice and the music stream play: a clip or music is never freed while the device
  // still reads it.
  std::vector<ClipPtr> playing;
  MusicPtr music;
};

// A function-local static is built on first use, so code that runs during static initialisation
// can reach it too.
State& S() {
  static State s;
  return s;
}

// Maps 0..1 to SDL_mixer's 0..128: 0.5 gives 64, 0.3 gives 38 (38.4 rounded). NaN and infinities
// become silence, as clamp cannot order a NaN.
int ToMixVolume(float volume) {
  if (!std::isfinite(volume)) volume = 0;
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Caps at ten minutes, so 1000 s gives 600000 ms and the cast cannot overflow. Less than half a
// millisecond rounds to 0, which the music calls treat as no fade.
int ToMs(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return static_cast<int>(std::lround(std::min(seconds, 600.0f) * 1000.0f));
}

bool ValidVoice(int voice) { return S().open && voice >= 0 && voice < S().voices; }

#ifdef HR_QUIET_ALSA
// ALSA's library prints its own lines to stderr when it finds no sound card (eight of them for one
// failed open through SDL), which say less than SDL's one reason. They are dropped while the device
// is being opened; SDL loads the same library, so the handler set here is the one it uses.
extern "C" void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

// Holds ALSA's error lines back while it lives (nothing when the library is not there).
class QuietAlsa {
 public:
  QuietAlsa() {
    lib_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib_) set_ = reinterpret_cast<SetAlsaErrorHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
    if (set_) set_(&DropAlsaError);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);  // ALSA's own printer again
    if (lib_) dlclose(lib_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  void* lib_ = nullptr;
  SetAlsaErrorHandler set_ = nullptr;
};
#endif

// Starts SDL's audio on the named driver (null: SDL's choice, or SDL_AUDIODRIVER when set) and
// opens the mixer on it.
bool TryOpen(const char* driver, const MixerSettings& settings) {
  // Override priority lets the dummy fallback win even when SDL_AUDIODRIVER names another driver;
  // resetting the hint gives the environment its say back.
  if (driver)
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  else
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(settings.frequency, MIX_DEFAULT_FORMAT, 2, settings.blockSamples) != 0) {
    // Undoes the init above. Left running, the subsystem would keep this driver and the next
    // attempt could not switch to another.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

Clip::~Clip() {
  // Halts the voices that play it; after Close it only frees the memory.
  if (chunk_) Mix_FreeChunk(chunk_);
}

Music::~Music() {
  // Never the stream playing: the mixer holds that one until it is halted.
  if (music_) Mix_FreeMusic(music_);
}

namespace Mixer {

bool Open(const MixerSettings& settings) {
  if (S().open) Close();
  State& s = S();
  MixerSettings use = settings;
  use.voices = std::clamp(settings.voices, 1, 256);
  use.frequency = std::clamp(settings.frequency, 8000, 96000);
  use.blockSamples = std::clamp(settings.blockSamples, 256, 8192);
  bool opened = false;
  bool soundOff = false;
  if (!use.silent) {
    std::string why;
    {
#ifdef HR_QUIET_ALSA
      QuietAlsa quiet;
#endif
      opened = TryOpen(nullptr, use);
      if (!opened) why = SDL_GetError();
    }
    if (!opened) {
      Log::Infof("Sound is off: no sound device could be opened ({}); the game plays silently", why);
      soundOff = true;
    }
  }
  if (!opened) {
    // Nobody hears the silent driver, so its block can be short: closing waits out one block.
    MixerSettings silent = use;
    silent.blockSamples = 256;
    opened = TryOpen("dummy", silent);
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!opened) {
    Log::Errorf("Mixer.Open: the mixer cannot open even silently: {}", SDL_GetError());
    return false;
  }
  Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
  s.voices = Mix_AllocateChannels(use.voices);
  s.playing.assign(static_cast<size_t>(s.voices), nullptr);
  const char* name = SDL_GetCurrentAudioDriver();
  s.driver = name ? name : "";
  s.open = true;
  // Said once: when the sound is off, the line above was all.
  if (!soundOff) Log::Infof("Mixer: {} voices at {} Hz on the {} driver", s.voices, s.frequency, s.driver);
  return true;
}

void Close() {
  State& s = S();
  if (!s.open) return;
  // Halting comes before the references go, so no clip is freed while the mixing thread reads it.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  s.playing.clear();
  s.music.reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // With nothing else of SDL in use, SDL itself goes too (its hints with it).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  s = State{};
}

bool IsOpen() { return S().open; }
std::string DriverName() { return S().driver; }
int VoiceCount() { return S().open ? S().voices : 0; }

ClipPtr LoadClip(const std::filesystem::path& file) {
  if (!S().open) return nullptr;
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) {
    Log::Errorf("Mixer.LoadClip: {} cannot be opened: {}", file.string(), SDL_GetError());
    return nullptr;
  }
  // The file is closed here: the mixer's own close is skipped when it does not know the format.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
  SDL_RWclose(rw);
  if (!chunk) {
    Log::Errorf("Mixer.LoadClip: {} cannot be read: {}", file.string(), Mix_GetError());
    return nullptr;
  }
  return std::make_shared<const Clip>(chunk);
}

MusicPtr LoadMusic(const std::filesystem::path& file) {
  if (!S().open) return nullptr;
  Mix_Music* music = Mix_LoadMUS(file.string().c_str());
  if (!music) {
    Log::Errorf("Mixer.LoadMusic: {} cannot be read: {}", file.string(), Mix_GetError());
    return nullptr;
  }
  return std::make_shared<const Music>(music);
}

float ClipLength(const Clip& clip) {
  const State& s = S();
  if (!s.open || !clip.Chunk() || s.frequency <= 0 || s.channels <= 0) return 0;
  // Worked through: 176400 bytes of 16-bit stereo are 176400 / (2 * 2) = 44100 frames, which is 1
  // s at 44100 Hz.
  const int bytesPerSample = SDL_AUDIO_BITSIZE(s.format) / 8;
  const double frames = static_cast<double>(clip.Chunk()->alen) / (bytesPerSample * s.channels);
  return static_cast<float>(frames / s.frequency);
}

ClipPtr Pitched(const ClipPtr& clip, float pitch) {
  const State& s = S();
  if (!s.open || !clip || !clip->Chunk() || !std::isfinite(pitch) || std::abs(pitch - 1.0f) < 0.001f) return clip;
  // The device's own sample format is what the mixer decoded to; only 16-bit native is resampled.
  if (s.format != AUDIO_S16SYS || s.channels <= 0) return clip;
  pitch = std::clamp(pitch, 0.25f, 4.0f);
  const Mix_Chunk& in = *clip->Chunk();
  const size_t channels = static_cast<size_t>(s.channels);
  const size_t frames = in.alen / (sizeof(int16_t) * channels);
  if (frames < 2) return clip;
  std::vector<int16_t> source(frames * channels);
  std::memcpy(source.data(), in.abuf, source.size() * sizeof(int16_t));
  const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(frames) / pitch));
  std::vector<int16_t> out(outFrames * channels);
  for (size_t i = 0; i < outFrames; ++i) {
    const double at = static_cast<double>(i) * pitch;
    const size_t a = std::min(static_cast<size_t>(at), frames - 1);
    const size_t b = std::min(a + 1, frames - 1);
    const double t = at - static_cast<double>(a);
    for (size_t c = 0; c < channels; ++c)
      out[i * channels + c] =
          static_cast<int16_t>(std::lround(source[a * channels + c] * (1.0 - t) + source[b * channels + c] * t));
  }
  Mix_Chunk* chunk =
      Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out.data()), static_cast<Uint32>(out.size() * sizeof(int16_t)));
  if (!chunk) {
    Log::Warningf("Mixer.Pitched: {}", Mix_GetError());
    return clip;
  }
  return std::make_shared<const Clip>(chunk, std::move(out));
}

bool Play(int voice, const ClipPtr& clip, float volume, int loops) {
  if (!ValidVoice(voice) || !clip || !clip->Chunk()) return false;
  // Set before the start, so the first mixed block already has the right level.
  Mix_Volume(voice, ToMixVolume(volume));
  if (Mix_PlayChannel(voice, clip->Chunk(), std::max(loops, -1)) < 0) {
    Log::Warningf("Mixer.Play: voice {}: {}", voice, Mix_GetError());
    return false;
  }
  // Stored after the voice has switched over: the assignment may free the old clip, which the
  // voice no longer reads by now.
  S().playing[static_cast<size_t>(voice)] = clip;
  return true;
}

void Stop(int voice) {
  if (!ValidVoice(voice)) return;
  Mix_HaltChannel(voice);
  S().playing[static_cast<size_t>(voice)].reset();
}

void StopAll() {
  if (!S().open) return;
  Mix_HaltChannel(-1);
  for (auto& c : S().playing) c.reset();
}

bool IsPlaying(int voice) { return ValidVoice(voice) && Mix_Playing(voice) != 0; }

void SetVolume(int voice, float volume) {
  if (ValidVoice(voice)) Mix_Volume(voice, ToMixVolume(volume));
}

float Volume(int voice) {
  if (!ValidVoice(voice)) return 0;
  // Passing -1 queries without changing. The result is in steps of 1/128, so a volume set to 0.3
  // reads back as 0.296875.
  return static_cast<float>(Mix_Volume(voice, -1)) / MIX_MAX_VOLUME;
}

bool PlayMusic(const MusicPtr& music, int loops, float fadeIn) {
  if (!S().open || !music || !music->Stream()) return false;
  // A fade-out in progress would make the next start wait for it.
  Mix_HaltMusic();
  const int result = ToMs(fadeIn) > 0 ? Mix_FadeInMusic(music->Stream(), std::max(loops, -1), ToMs(fadeIn))
                                      : Mix_PlayMusic(music->Stream(), std::max(loops, -1));
  if (result != 0) {
    Log::Warningf("Mixer.PlayMusic: {}", Mix_GetError());
    // The old stream was halted above and the new one did not start, so nothing needs holding.
    S().music.reset();
    return false;
  }
  S().music = music;
  return true;
}

void StopMusic(float fadeOut) {
  if (!S().open) return;
  if (ToMs(fadeOut) > 0 && Mix_PlayingMusic()) {
    // The reference stays, since the stream is still read during the fade; a later start, stop or
    // reset replaces or drops it.
    Mix_FadeOutMusic(ToMs(fadeOut));
  } else {
    Mix_HaltMusic();
    S().music.reset();
  }
}

void Pause(bool paused) {
  if (!S().open) return;
  S().paused = paused;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

bool IsPaused() { return S().open && S().paused; }

bool IsMusicPlaying() { return S().open && Mix_PlayingMusic() != 0; }
bool IsMusicFading() { return S().open && Mix_FadingMusic() != MIX_NO_FADING; }

void SetMusicVolume(float volume) {
  if (S().open) Mix_VolumeMusic(ToMixVolume(volume));
}

float MusicVolume() {
  if (!S().open) return 0;
  return static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
}

}  // namespace Mixer

namespace {
// A fresh run starts in silence: whatever the last one played stops (the device stays open).
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Mixer", [] {
  if (!S().open) return;
  Mixer::StopAll();
  Mix_HaltMusic();
  S().music.reset();
  // Volumes belong to the channels and outlast the sounds, so the last run's levels would carry
  // over without this.
  Mix_VolumeMusic(MIX_MAX_VOLUME);
  Mix_Volume(-1, MIX_MAX_VOLUME);
});
}  // namespace

}  // namespace hr::audio
