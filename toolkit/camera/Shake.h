// A camera shake: a noise-driven offset and rotation with an amplitude envelope, one-shot (for a
// duration) or looping (until stopped). Playing a shake plays a private copy of it; the camera
// manager combines the running copies into the rendering camera's view each frame.
// Depends on engine/math (noise, random) and engine/core (scaled game time).
#pragma once

#include <memory>

#include "engine/math/Math.h"

namespace CorvaneTools::CameraManager {

class Shake {
 public:
  enum class SmoothTypes { Constant = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };
  enum class NoiseTypes { Perlin = 0, Sin = 1 };

  static constexpr float TRANSITION_DURATION = 1.0f;  // seconds of the settle-in and of stopping
  static constexpr float SEED_RANGE = 1000.0f;

  // A looping shake (duration 0 until played).
  static std::shared_ptr<Shake> Create(SmoothTypes smooth, NoiseTypes noise, hr::Vector3 moveExtent,
                                       hr::Vector3 rotateExtent, float speed);
  // A one-shot shake lasting `duration` seconds.
  static std::shared_ptr<Shake> Create(SmoothTypes smooth, NoiseTypes noise, hr::Vector3 moveExtent,
                                       hr::Vector3 rotateExtent, float speed, float duration);

  // Plays a copy through the camera manager and returns the running copy.
  std::shared_ptr<Shake> Play() const;

  // Starts at the current game time with fresh random seeds; a looping shake settles in over 1 s.
  void Initialize();
  // Fades the shake out over 1 s (or ends it at once); a one-shot shake of 1 s or less is left alone.
  void Stop(bool immediate);
  // Translation times rotation for the current game time.
  hr::Matrix4x4 ComputeMatrix() const;
  bool IsDone() const;
  // The envelope's progress in [0, 1] at the current game time.
  float Progress() const;

  SmoothTypes smooth = SmoothTypes::EaseOut;
  NoiseTypes noise = NoiseTypes::Perlin;
  hr::Vector3 moveExtent{0};    // world units per axis
  hr::Vector3 rotateExtent{0};  // degrees per axis
  float speed = 0;
  bool loop = false;
  float duration = 0;  // seconds, one-shot
  hr::Vector3 seed{0};
  float startTime = 0;

 private:
  hr::Vector3 Amplitude(hr::Vector3 extent, float p) const;
  hr::Vector3 Noise(hr::Vector3 s, hr::Vector3 amplitude) const;
};

}  // namespace CorvaneTools::CameraManager
