// The sound device: a fixed number of voices that play decoded clips, and one music stream that
// loops and fades. Process-wide, like the device itself; main thread only (the mixer's own thread
// is SDL_mixer's business).
//
// Closed, every call is neutral: nothing plays, nothing is logged as an error. Open(silent) and a
// machine without a sound device both run on SDL's dummy driver, which consumes the sound in real
// time without playing it, so a headless run behaves like a window run with the speakers off.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace hr::audio {

// A decoded sound effect. Freed with its last holder; a voice playing it is stopped first.
class Clip;
using ClipPtr = std::shared_ptr<const Clip>;
// A streamed music file.
class Music;
using MusicPtr = std::shared_ptr<const Music>;

struct MixerSettings {
  int voices = 16;
  int frequency = 44100;
  // Samples per mixing block: 1024 at 44.1 kHz is 23 ms of latency.
  int blockSamples = 1024;
  // No sound at all: SDL's dummy driver.
  bool silent = false;
};

namespace Mixer {

// Opens the device (already open: closes it first). Falls back to the dummy driver when no real
// device opens; false (logged) only when not even that works.
[[nodiscard]] bool Open(const MixerSettings& settings = {});
void Close();
bool IsOpen();
// The driver in use ("dummy", "pulseaudio", ...), empty when closed.
std::string DriverName();
int VoiceCount();

// WAV or Ogg Vorbis; none (logged with the reason) when the file cannot be decoded. Decoding needs
// an open device (the clip is converted to its format): closed, none without a log line.
ClipPtr LoadClip(const std::filesystem::path& file);
MusicPtr LoadMusic(const std::filesystem::path& file);
// The clip played `pitch` times faster (and that much higher), resampled once: 2 is an octave up
// and half as long. Pitches are clamped to [0.25, 4]; 1, a closed device or a clip that cannot be
// resampled give the clip itself.
ClipPtr Pitched(const ClipPtr& clip, float pitch);
// Seconds of sound in the clip.
float ClipLength(const Clip& clip);

// Plays on one voice, replacing what it played; loops: 0 once, n extra times, -1 forever. Volumes
// are 0..1 (clamped). False when closed or the voice is out of range.
bool Play(int voice, const ClipPtr& clip, float volume, int loops = 0);
void Stop(int voice);
void StopAll();
bool IsPlaying(int voice);
// Changes a voice's volume now, also while it plays.
void SetVolume(int voice, float volume);
// The volume the device applies to the voice (0..1); 0 when closed or out of range.
float Volume(int voice);

// Starts music, fading in over fadeIn seconds (0: at once); replaces music already playing.
bool PlayMusic(const MusicPtr& music, int loops = -1, float fadeIn = 0);
// Fades the music out over the given seconds, then stops it (0: at once).
void StopMusic(float fadeOut = 0);
// Holds every voice and the music where they are (the application went to the background), and
// lets them go on.
void Pause(bool paused);
bool IsPaused();
bool IsMusicPlaying();
bool IsMusicFading();
void SetMusicVolume(float volume);
float MusicVolume();

}  // namespace Mixer
}  // namespace hr::audio
