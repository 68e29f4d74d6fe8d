/*
 * Checks two components that animate a game object's transform: one shakes its local position, the
 * other tweens its local scale. Each test adds a component to a fresh object, starts it, and
 * advances the engine with Step, reading the transform between frames. The expected values fit 60
 * frames a second, so 15 steps are a quarter of a second.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "game/screens/ScaleTween.h"
#include "game/screens/Shaker.h"
#include "tests/common/ExpectNear.h"
#include "tests/common/TestEngine.h"

namespace {

using hr::Vector3;
using hr::test::ExpectNear;

class WidgetsTest : public hr::test::EngineTest {};

TEST_F(WidgetsTest, AShakeStaysWithinItsAmountAndEndsWhereItBegan) {
  hr::GameObject& go = hr::GameObject::Create("Basket");
  go.GetTransform().SetLocalPosition({1, 2, 3});
  auto& shaker = go.AddComponent<Brightkit::Shaker>();
  int ends = 0;
  shaker.Shake(0.5f, 0.25f, [&] { ++ends; });
  float farthest = 0;
  // 25 frames last about 0.42 s, short of the 0.5 s asked for, so the second shake below begins
  // while this one still runs.
  for (int i = 0; i < 25; ++i) {
    const float d = glm::length(go.GetTransform().LocalPosition() - Vector3(1, 2, 3));
    EXPECT_LE(d, 0.25f + 1e-5f);
    farthest = std::max(farthest, d);
    Step();
  }
  EXPECT_GT(farthest, 0.05f) << "it did move";
  // A second shake during this one restarts from the remembered position, and only its own end runs.
  shaker.Shake(0.2f, 0.25f, [&] { ends += 10; });
  Step(20);
  // Exactly 10 means the replaced shake's callback never ran; had both run, the sum would be 11.
  EXPECT_EQ(ends, 10);
  EXPECT_EQ(go.GetTransform().LocalPosition(), Vector3(1, 2, 3));
  EXPECT_FALSE(shaker.IsShaking());
  // Switched off mid-shake, it is put back.
  shaker.Shake();
  Step(2);
  shaker.SetEnabled(false);
  EXPECT_EQ(go.GetTransform().LocalPosition(), Vector3(1, 2, 3));
  // Moved between shakes (a basket slid to its next spot), it shakes about and rests where it now is.
  shaker.SetEnabled(true);
  // The new place is 13 units from the old one, so a shaker that kept its first rest position
  // would break the 0.25 bound.
  go.GetTransform().SetLocalPosition({1, 2, 16});
  shaker.Shake(0.2f, 0.25f, {});
  for (int i = 0; i < 20; ++i) {
    EXPECT_LE(glm::length(go.GetTransform().LocalPosition() - Vector3(1, 2, 16)), 0.25f + 1e-5f) << i;
    Step();
  }
  EXPECT_FALSE(shaker.IsShaking());
  EXPECT_EQ(go.GetTransform().LocalPosition(), Vector3(1, 2, 16));
}

TEST_F(WidgetsTest, TheScaleTweenLoopsBackAndForthAndIgnoresAReplay) {
  hr::GameObject& go = hr::GameObject::Create("Basket");
  auto& scaler = go.AddComponent<Brightkit::ScaleTween>();
  scaler.duration = 0.5f;
  scaler.loop = 2;
  scaler.PlayTween();
  // One leg of 0.5 s takes 30 frames, so 15 of them bring the scale halfway from 1 to 1.2.
  Step(15);
  const Vector3 mid = go.GetTransform().LocalScale();
  EXPECT_NEAR(mid.x, 1.1f, 0.01f);
  scaler.PlayTween();  // ignored while playing: no restart from 1
  Step();
  EXPECT_GT(go.GetTransform().LocalScale().x, mid.x);
  Step(15);
  EXPECT_NEAR(go.GetTransform().LocalScale().x, 1.2f, 0.01f);
  Step(30);  // and back
  EXPECT_NEAR(go.GetTransform().LocalScale().x, 1.0f, 1e-4f);
  EXPECT_FALSE(scaler.tween.IsPlaying());

  scaler.PlayReverse();
  Step(15);
  EXPECT_NEAR(go.GetTransform().LocalScale().x, 1.1f, 0.01f);
  scaler.SetToEnd();
  EXPECT_EQ(go.GetTransform().LocalScale(), Vector3(1.2f));
  EXPECT_FALSE(scaler.tween.IsActive());
  scaler.forceFromScaleOnEnable = true;
  scaler.autoStart = true;
  scaler.loop = -1;
  scaler.SetEnabled(false);
  EXPECT_EQ(go.GetTransform().LocalScale(), Vector3(1.0f)) << "disabling stops and resets";
  scaler.SetEnabled(true);
  EXPECT_TRUE(scaler.tween.IsPlaying());
  // 120 frames are 2 s, or four legs of 0.5 s, so a loop count of 2 would have run out by now.
  Step(120);
  EXPECT_TRUE(scaler.tween.IsPlaying()) << "endless";
}

}  // namespace
