// A silent sound device (SDL's dummy driver) per test and tiny WAV clips written into a temporary
// asset root, so the mixer does real work without speakers or shipped files.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetRoot.h"
#include "engine/backend/sdl_audio/Mixer.h"
#include "tests/common/TestEngine.h"

namespace hr::audio::test {

// A mono 16-bit tone of the given length at 8 kHz.
inline void WriteWav(const std::filesystem::path& file, float seconds) {
  const uint32_t rate = 8000;
  const auto frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  std::vector<int16_t> samples(frames);
  for (uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>((i / 8) % 2 ? 8000 : -8000);
  const uint32_t bytes = frames * 2;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class AudioTest : public hr::test::EngineTest {
 protected:
  AudioTest() {
    Assets::SetRoot(assets.Path());
    MixerSettings settings;
    settings.silent = true;
    settings.voices = 16;
    opened = Mixer::Open(settings);
  }
  ~AudioTest() override { Mixer::Close(); }

  // <root>/audio/<name>.wav
  void AddClip(const std::string& name, float seconds = 3) {
    WriteWav(assets.Path() / "audio" / (name + ".wav"), seconds);
  }

  hr::test::TempDir assets;
  bool opened = false;
};

}  // namespace hr::audio::test
