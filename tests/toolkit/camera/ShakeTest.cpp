/*
 * Checks camera shakes from their amplitude envelope to the camera's view matrix, including how
 * several combine and how they end. Running shakes sit in a static list of the camera manager,
 * whether started from a Shake asset or through ShakePlay. Each stepped frame applies them as an
 * override of the world-to-camera matrix; when the last one ends, the list is empty and the
 * override gone in that same frame. Many tests step in quarter seconds so that end times are met
 * exactly.
 */
#include "toolkit/camera/Shake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "tests/toolkit/camera/CameraTestSupport.h"

namespace CorvaneTools::CameraManager::test {
namespace {

using Smooth = Shake::SmoothTypes;
using Noise = Shake::NoiseTypes;

// A view matrix looks down negative z while the rig's forward is positive z, so the inverse of the
// rig's transform needs this flip.
const hr::Matrix4x4 kFlipZ = glm::scale(hr::Matrix4x4(1.0f), hr::Vector3(1, 1, -1));

void ExpectMatrixNear(const hr::Matrix4x4& a, const hr::Matrix4x4& b, float tol = 1e-5f) {
  // The first index of a glm matrix is the column, so column 3 holds the translation that other
  // tests read as m[3][i].
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], tol) << "column " << c << " row " << r;
}

class ShakeTest : public CameraTest {
 protected:
  ShakeTest() {
    // Away from the origin and tilted, so that matrices multiplied in the wrong order give a
    // different result.
    rig->GetTransform().SetPosition({1, 2, -10});
    rig->GetTransform().SetEulerAngles({10, 30, 0});
  }
  // Maps world space to the rig's local space, without scale and before the z flip.
  hr::Matrix4x4 InverseRig() const {
    const hr::Transform& t = rig->GetTransform();
    return glm::inverse(glm::translate(hr::Matrix4x4(1.0f), t.Position()) * glm::toMat4(t.Rotation()));
  }
};

// The translation a Sin shake gives at this moment with amplitude `a`.
hr::Vector3 SinOffset(const Shake& s, hr::Vector3 a) {
  // The clock is read at the call, so this must be used in the same frame as ComputeMatrix, with
  // no Step between them. The seed shifts the phase of each axis.
  const float now = hr::Time::GetTime();
  hr::Vector3 out;
  for (int i = 0; i < 3; ++i) out[i] = a[i] * std::sin(s.speed * (now + s.seed[i]));
  return out;
}

struct EnvelopeCase {
  const char* name;
  Smooth smooth;
  int frames;       // of 0.25 s after play, duration 2 s
  float amplitude;  // fraction of the extent
};
void PrintTo(const EnvelopeCase& c, std::ostream* os) { *os << c.name; }

class Envelope : public ShakeTest, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(Envelope, AmplitudeFollowsTheEnvelopeOfTheEasedProgress) {
  const EnvelopeCase& c = GetParam();
  const hr::Vector3 extent{0.2f, 0.4f, 0};
  // With a rotation extent of zero the matrix is a pure translation, and its column 3 can be
  // compared directly with the sine offset.
  auto running = CameraManager::ShakePlay(c.smooth, Noise::Sin, extent, hr::Vector3(0), 3, 2);
  // Four frames of 0.25 s reach t = 1, where the eased progress is 0.70711 and ease out leaves 1 -
  // 0.70711 = 0.29289 of the extent.
  Step(c.frames, 0.25f);
  const hr::Matrix4x4 m = running->ComputeMatrix();
  const hr::Vector3 expected = SinOffset(*running, extent * c.amplitude);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[3][i], expected[i], 1e-5f) << i;
}

// p = sin(t / 2 * pi / 2): t = 0.5 -> 0.38268, t = 1 -> 0.70711, t = 1.5 -> 0.92388.
INSTANTIATE_TEST_SUITE_P(Cases, Envelope,
                         ::testing::Values(EnvelopeCase{"ease out starts at full amplitude", Smooth::EaseOut, 0, 1},
                                           EnvelopeCase{"ease out at t 1", Smooth::EaseOut, 4, 1 - 0.70710678f},
                                           EnvelopeCase{"ease in starts at zero", Smooth::EaseIn, 0, 0},
                                           EnvelopeCase{"ease in at t 0.5", Smooth::EaseIn, 2, 0.38268343f},
                                           EnvelopeCase{"ease in-out rising", Smooth::EaseInOut, 2, 0.38268343f},
                                           EnvelopeCase{"ease in-out falling", Smooth::EaseInOut, 6, 1 - 0.92387953f},
                                           EnvelopeCase{"constant", Smooth::Constant, 6, 1}));

TEST_F(ShakeTest, OneShotIsRemovedAfterItsDurationAndTheViewResetInThatFrame) {
  auto running = CameraManager::ShakePlay(Smooth::EaseOut, Noise::Perlin, {0.2f, 0.2f, 0}, hr::Vector3(0), 5, 0.5f);
  // 0.25 is exact in binary, so the second frame lands on 0.5 s precisely and shows that a shake
  // ends on reaching its duration, not one frame later.
  Step(1, 0.25f);
  EXPECT_TRUE(camera->HasWorldToCameraOverride());
  EXPECT_EQ(CameraManager::Shakes().size(), 1u);
  Step(1, 0.25f);  // 0.5 s have passed
  EXPECT_TRUE(CameraManager::Shakes().empty());
  EXPECT_FALSE(camera->HasWorldToCameraOverride());
  // The handle still works after the manager has removed the shake from its list.
  EXPECT_TRUE(running->IsDone());
}

TEST_F(ShakeTest, TwoShakesCombineNewestFirst) {
  CameraManager::ShakePlay(Smooth::Constant, Noise::Sin, {0.3f, 0, 0.1f}, {0, 20, 5}, 2, 10);
  CameraManager::ShakePlay(Smooth::Constant, Noise::Sin, {0, 0.5f, 0}, {15, 0, 0}, 3, 10);
  Step(3);
  const auto& s = CameraManager::Shakes();
  ASSERT_EQ(s.size(), 2u);
  // Matrices apply from right to left: world to rig, z flip, the older shake, then the newer one,
  // which is s[1] because it was played last.
  const hr::Matrix4x4 newestFirst = s[1]->ComputeMatrix() * s[0]->ComputeMatrix() * kFlipZ * InverseRig();
  const hr::Matrix4x4 oldestFirst = s[0]->ComputeMatrix() * s[1]->ComputeMatrix() * kFlipZ * InverseRig();
  ExpectMatrixNear(camera->WorldToCameraMatrix(), newestFirst);
  EXPECT_GT(std::abs(newestFirst[3][0] - oldestFirst[3][0]) + std::abs(newestFirst[3][1] - oldestFirst[3][1]), 1e-3f)
      << "the fixture must tell the two orders apart";
}

TEST_F(ShakeTest, ZeroExtentsGiveExactlyTheNormalView) {
  // Taken before the shake is played, while the camera still computes its own view.
  const hr::Matrix4x4 normal = camera->WorldToCameraMatrix();
  CameraManager::ShakePlay(Smooth::EaseOut, Noise::Perlin, hr::Vector3(0), hr::Vector3(0), 4, 2);
  Step(2);
  // The override must be in force here, or the comparison would only match the normal view with
  // itself.
  ASSERT_TRUE(camera->HasWorldToCameraOverride());
  ExpectMatrixNear(camera->WorldToCameraMatrix(), normal);
}

// Stop leaves one-shots of up to 1 s alone. Longer and looping shakes get a duration of 1 s and
// fade out, or are gone after one frame when stopped immediately.
struct StopCase {
  const char* name;
  bool loop;
  float duration;
  bool immediate;
  float expectedDuration;  // after Stop
  int framesToDone;        // of 0.25 s after Stop; -1: not done within 4 s
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class Stop : public ShakeTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stop, ShortOneShotsIgnoreStopOthersFadeOverOneSecond) {
  const StopCase& c = GetParam();
  // Leaving out the duration makes a shake loop. The one-shots start with EaseIn, so a change to
  // EaseOut by Stop can be told from no change.
  auto shake = c.loop ? Shake::Create(Smooth::EaseOut, Noise::Sin, {1, 0, 0}, hr::Vector3(0), 1)
                      : Shake::Create(Smooth::EaseIn, Noise::Sin, {1, 0, 0}, hr::Vector3(0), 1, c.duration);
  auto running = shake->Play();
  Step(1, 0.25f);
  const float startBefore = running->startTime;
  running->Stop(c.immediate);
  EXPECT_FLOAT_EQ(running->duration, c.expectedDuration);
  if (c.expectedDuration == c.duration && !c.loop) {
    EXPECT_EQ(running->startTime, startBefore);
    EXPECT_EQ(running->smooth, Smooth::EaseIn);
  } else {
    EXPECT_EQ(running->smooth, Smooth::EaseOut);
    EXPECT_FALSE(running->loop);
  }
  // One frame has passed before Stop, so an untouched 1 s shake has 0.75 s left and needs 3
  // frames, while a new one-second fade needs 4.
  int frames = 0;
  while (!CameraManager::Shakes().empty() && frames < 16) {
    Step(1, 0.25f);
    ++frames;
  }
  EXPECT_EQ(CameraManager::Shakes().empty() ? frames : -1, c.framesToDone);
}

INSTANTIATE_TEST_SUITE_P(Cases, Stop,
                         ::testing::Values(StopCase{"one-shot 0.5 s: unchanged", false, 0.5f, false, 0.5f, 1},
                                           StopCase{"one-shot 1 s: unchanged", false, 1, false, 1, 3},
                                           StopCase{"one-shot 3 s: one-second fade", false, 3, false, 1, 4},
                                           StopCase{"one-shot 3 s immediate", false, 3, true, 1, 1},
                                           StopCase{"looping: one-second fade", true, 0, false, 1, 4},
                                           StopCase{"looping immediate", true, 0, true, 1, 1}));

TEST_F(ShakeTest, LoopingShakeSettlesInAndRunsUntilStopped) {
  auto running = CameraManager::ShakePlay(Smooth::EaseInOut, Noise::Perlin, {0.1f, 0, 0}, hr::Vector3(0), 2);
  // A looping shake has no end to ease towards, so of EaseInOut only the rising part is kept.
  EXPECT_EQ(running->smooth, Smooth::EaseIn);
  EXPECT_EQ(running->duration, Shake::TRANSITION_DURATION);
  auto constant = CameraManager::ShakePlay(Smooth::EaseOut, Noise::Perlin, {0.1f, 0, 0}, hr::Vector3(0), 2);
  // EaseOut has no rising part to keep, so the looping shake runs at constant amplitude.
  EXPECT_EQ(constant->smooth, Smooth::Constant);
  Step(40, 0.25f);
  EXPECT_EQ(CameraManager::Shakes().size(), 2u);
  CameraManager::ShakeStopAll(true);
  Step(1, 0.25f);
  EXPECT_TRUE(CameraManager::Shakes().empty());
  EXPECT_FALSE(camera->HasWorldToCameraOverride());
}

TEST_F(ShakeTest, PlayingCopiesTheAssetAndSeedsItInRange) {
  auto asset = Shake::Create(Smooth::EaseOut, Noise::Sin, {1, 1, 1}, {2, 2, 2}, 1, 2);
  auto a = asset->Play();
  auto b = asset->Play();
  EXPECT_NE(a, asset);
  // Separate seeds keep two plays of one asset from moving in step.
  EXPECT_NE(a->seed, b->seed);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(a->seed[i], 0.0f);
    EXPECT_LT(a->seed[i], Shake::SEED_RANGE);
  }
  EXPECT_EQ(asset->seed, hr::Vector3(0)) << "the asset itself is not played";
}

TEST_F(ShakeTest, ShakeWithoutDurationEndsInItsFirstFrame) {
  // A duration of 0 is not the same as none: this is a one-shot that is over at once, not a
  // looping shake.
  CameraManager::ShakePlay(Smooth::EaseOut, Noise::Sin, {1, 0, 0}, hr::Vector3(0), 1, 0);
  Step();
  EXPECT_TRUE(CameraManager::Shakes().empty());
  EXPECT_FALSE(camera->HasWorldToCameraOverride());
}

TEST_F(ShakeTest, PerlinNoiseStaysWithinTheAmplitude) {
  // Constant smoothing keeps the amplitude at the full extent, where the noise reaches furthest,
  // and 100 s outlast the 50 frames.
  auto running = CameraManager::ShakePlay(Smooth::Constant, Noise::Perlin, {0.5f, 0.25f, 1}, hr::Vector3(0), 7, 100);
  for (int f = 0; f < 50; ++f) {
    Step();
    const hr::Matrix4x4 m = running->ComputeMatrix();
    EXPECT_LE(std::abs(m[3][0]), 0.5f);
    EXPECT_LE(std::abs(m[3][1]), 0.25f);
    EXPECT_LE(std::abs(m[3][2]), 1.0f);
  }
}

}  // namespace
}  // namespace CorvaneTools::CameraManager::test
