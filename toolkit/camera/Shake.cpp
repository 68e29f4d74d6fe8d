/*
 * Works out a shake's matrix for the current moment from game time, with no step that advances it.
 * Initialize notes the start time and seeds; after that ComputeMatrix takes Progress, lets
 * Amplitude scale the extents by it and has Noise turn them into offsets and angles. Stop does not
 * remove a shake but rewrites it as a one-second fade, after which IsDone reports true.
 */
#include "toolkit/camera/Shake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "toolkit/camera/CameraManager.h"

namespace CorvaneTools::CameraManager {

namespace {
// Spherical interpolation of vectors (direction and length); with a zero end it is a straight lerp.
hr::Vector3 SlerpVector(hr::Vector3 a, hr::Vector3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = glm::length(a), lb = glm::length(b);
  // Amplitude passes a zero vector at one end, so its calls leave here: from zero to (0, 2, 0) at
  // 0.5 gives (0, 1, 0).
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  const hr::Vector3 na = a / la, nb = b / lb;
  const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  const float theta = std::acos(dot) * t;
  hr::Vector3 rel = nb - na * dot;
  const float lr = glm::length(rel);
  // Turns na towards nb within their plane: (1, 0, 0) to (0, 3, 0) at 0.5 turns 45 degrees with
  // length 2, giving about (1.41, 1.41, 0). Parallel or opposite vectors span no plane and keep
  // na.
  const hr::Vector3 dir = lr < 1e-6f ? na : na * std::cos(theta) + (rel / lr) * std::sin(theta);
  return dir * (la + (lb - la) * t);
}

bool IsZero(hr::Vector3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }
}  // namespace

std::shared_ptr<Shake> Shake::Create(SmoothTypes smooth, NoiseTypes noise, hr::Vector3 moveExtent,
                                     hr::Vector3 rotateExtent, float speed) {
  auto s = std::make_shared<Shake>();
  s->smooth = smooth;
  s->noise = noise;
  s->moveExtent = moveExtent;
  s->rotateExtent = rotateExtent;
  s->speed = speed;
  s->loop = true;
  s->duration = 0;
  return s;
}

std::shared_ptr<Shake> Shake::Create(SmoothTypes smooth, NoiseTypes noise, hr::Vector3 moveExtent,
                                     hr::Vector3 rotateExtent, float speed, float duration) {
  auto s = Create(smooth, noise, moveExtent, rotateExtent, speed);
  s->loop = false;
  s->duration = duration;
  return s;
}

std::shared_ptr<Shake> Shake::Play() const { return CameraManager::ShakePlay(*this); }

void Shake::Initialize() {
  startTime = hr::Time::GetTime();
  for (int i = 0; i < 3; ++i) {
    // [0, SEED_RANGE): the generator's upper bound is inclusive.
    seed[i] = std::min(hr::Random::value(), 0.99999994f) * SEED_RANGE;
  }
  // A loop stays at progress 1 after its first second, where EaseOut and EaseInOut have faded to
  // zero, so both are swapped for a style that holds full strength.
  if (loop) {
    duration = TRANSITION_DURATION;
    if (smooth == SmoothTypes::EaseInOut) {
      smooth = SmoothTypes::EaseIn;
    } else if (smooth == SmoothTypes::EaseOut) {
      smooth = SmoothTypes::Constant;
    }
  }
}

void Shake::Stop(bool immediate) {
  // This also covers a shake already stopping, so a second Stop does not restart the fade.
  if (!loop && duration <= TRANSITION_DURATION) return;
  loop = false;
  smooth = SmoothTypes::EaseOut;
  duration = TRANSITION_DURATION;
  // At game time 20 an immediate stop sets 19, which puts progress at 1.
  startTime = hr::Time::GetTime() - (immediate ? TRANSITION_DURATION : 0.0f);
}

float Shake::Progress() const {
  // A shake without length is over at once (the ratio would have no value).
  if (!(duration > 0)) return 1.0f;
  const float ratio = std::clamp((hr::Time::GetTime() - startTime) / duration, 0.0f, 1.0f);
  // Quick at first, then slow: half the time gives about 0.71.
  return std::sin(ratio * hr::Mathf::PI * 0.5f);
}

bool Shake::IsDone() const { return !loop && Progress() >= 1.0f; }

hr::Vector3 Shake::Amplitude(hr::Vector3 extent, float p) const {
  switch (smooth) {
    case SmoothTypes::Constant:
      return extent;
    case SmoothTypes::EaseIn:
      return SlerpVector(hr::Vector3(0), extent, p);
    case SmoothTypes::EaseOut:
      return SlerpVector(extent, hr::Vector3(0), p);
    case SmoothTypes::EaseInOut:
      // Progress passes 0.5 after a third of the time, and both branches give half the extent
      // there, which is the peak.
      return p < 0.5f ? SlerpVector(hr::Vector3(0), extent, p) : SlerpVector(extent, hr::Vector3(0), p);
  }
  return extent;
}

hr::Vector3 Shake::Noise(hr::Vector3 s, hr::Vector3 a) const {
  hr::Vector3 out;
  for (int i = 0; i < 3; ++i) {
    // Subtracting 0.5 and doubling centres the Perlin value on zero, as the sine already is: 0.75
    // gives half the amplitude.
    out[i] =
        noise == NoiseTypes::Perlin ? a[i] * 2.0f * (hr::Mathf::PerlinNoise(s[i], s[i]) - 0.5f) : a[i] * std::sin(s[i]);
  }
  return out;
}

hr::Matrix4x4 Shake::ComputeMatrix() const {
  const float p = Progress();
  const float now = hr::Time::GetTime();
  // Movement and rotation share s, so the x offset and the x angle follow the same noise; at speed
  // 0 the noise stands still.
  const hr::Vector3 s = speed * (hr::Vector3(now) + seed);
  hr::Matrix4x4 m(1.0f);
  if (!IsZero(moveExtent)) m = glm::translate(m, Noise(s, Amplitude(moveExtent, p)));
  if (!IsZero(rotateExtent)) m = m * glm::toMat4(hr::Quat::Euler(Noise(s, Amplitude(rotateExtent, p))));
  return m;
}

}  // namespace CorvaneTools::CameraManager

// A shake record as content files write it (the player camera's block shake). The seed and start
// time are set when a copy is played.
[[maybe_unused]] static const bool kShakeSmoothTypes =
    hr::reflect::RegisterEnum<CorvaneTools::CameraManager::Shake::SmoothTypes>(
        "Shake.SmoothTypes", {{"Constant", CorvaneTools::CameraManager::Shake::SmoothTypes::Constant},
                              {"EaseIn", CorvaneTools::CameraManager::Shake::SmoothTypes::EaseIn},
                              {"EaseOut", CorvaneTools::CameraManager::Shake::SmoothTypes::EaseOut},
                              {"EaseInOut", CorvaneTools::CameraManager::Shake::SmoothTypes::EaseInOut}});
[[maybe_unused]] static const bool kShakeNoiseTypes =
    hr::reflect::RegisterEnum<CorvaneTools::CameraManager::Shake::NoiseTypes>(
        "Shake.NoiseTypes", {{"Perlin", CorvaneTools::CameraManager::Shake::NoiseTypes::Perlin},
                             {"Sin", CorvaneTools::CameraManager::Shake::NoiseTypes::Sin}});
HR_REFLECT(CorvaneTools::CameraManager::Shake) {
  HR_FIELD(smooth);
  HR_FIELD(noise);
  HR_FIELD(moveExtent);
  HR_FIELD(rotateExtent);
  HR_FIELD(speed);
  HR_FIELD(loop);
  // Counts just for a shake that does not loop, as Initialize replaces it otherwise.
  HR_FIELD(duration);
}
