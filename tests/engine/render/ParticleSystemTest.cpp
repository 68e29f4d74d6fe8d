/*
 * Drives particle systems through bursts, steady emission, looping, child propagation, pooling and
 * seeding. Most tests configure a system, call Play and advance it by hand with Simulate, so the
 * particle counts follow from exact times; one test goes through the engine's own update instead.
 * Settings are assigned before Play because a burst at time 0 fires inside that call.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/ParticleSystem.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

class ParticleSystemTest : public test::EngineTest {
 protected:
  // Gives particles a lifetime of one second, which the timings below rely on unless a test
  // overrides it.
  ParticleSystem& Make(const char* name, Transform* parent = nullptr) {
    GameObject& go = GameObject::Create(name);
    if (parent) go.GetTransform().SetParent(parent, false);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.startLifetime = 1.0f;
    return ps;
  }
};

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndParticlesDieAfterTheirLifetime) {
  auto& ps = Make("Fx");
  ps.duration = 1;
  ps.bursts = {{0, 10}, {0.5f, 5}};
  ps.Play();
  EXPECT_EQ(ps.ParticleCount(), 10) << "a burst at time 0 fires on Play";
  ps.Simulate(0.4f);
  EXPECT_EQ(ps.ParticleCount(), 10);
  // At 0.6 s the burst set for 0.5 s has fired, and the first ten still have 0.4 s to live: 10 +
  // 5.
  ps.Simulate(0.2f);
  EXPECT_EQ(ps.ParticleCount(), 15);
  ps.Simulate(0.45f);  // 1.05 s: the first ten are dead, the cycle is over (not looping)
  EXPECT_EQ(ps.ParticleCount(), 5);
  EXPECT_FALSE(ps.IsEmitting());
  // Emission has ended by itself, yet the system counts as playing until its last particle dies.
  EXPECT_TRUE(ps.IsPlaying());
  ps.Simulate(1.0f);
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
  EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, RateEmitsWholeParticlesCarryingTheFraction) {
  auto& ps = Make("Smoke");
  ps.looping = true;
  ps.rateOverTime = 10;
  ps.startLifetime = 100.0f;
  ps.Play();
  // Each step is owed 10 / 60, a sixth of a particle. Dropping the fraction on each step would
  // emit nothing at all.
  for (int i = 0; i < 60; ++i) ps.Simulate(1.0f / 60.0f);
  EXPECT_NEAR(ps.ParticleCount(), 10, 1);
  ps.maxParticles = 12;
  // Two more seconds are worth 20 particles and none expire within 100 s, so only the cap can hold
  // the count at 12.
  for (int i = 0; i < 120; ++i) ps.Simulate(1.0f / 60.0f);
  EXPECT_EQ(ps.ParticleCount(), 12) << "maxParticles caps the count";
}

TEST_F(ParticleSystemTest, LoopingRepeatsBursts) {
  auto& ps = Make("Loop");
  ps.looping = true;
  ps.duration = 0.5f;
  ps.startLifetime = 10.0f;
  ps.bursts = {{0, 2}};
  ps.Play();
  // Play emits two, and each half-second step enters a new cycle that emits two more: 2 + 3 * 2 =
  // 8. The long lifetime keeps them all alive to be counted.
  for (int i = 0; i < 3; ++i) ps.Simulate(0.5f);
  EXPECT_EQ(ps.ParticleCount(), 8);
}

TEST_F(ParticleSystemTest, PlayStopAndClearReachChildrenUnlessAskedNot) {
  auto& parent = Make("Parent");
  auto& child = Make("Child", &parent.GetTransform());
  parent.bursts = child.bursts = {{0, 3}};
  parent.Play();
  EXPECT_TRUE(child.IsPlaying());
  EXPECT_EQ(child.ParticleCount(), 3);

  parent.Stop();
  EXPECT_FALSE(child.IsEmitting());
  EXPECT_EQ(child.ParticleCount(), 3) << "StopEmitting lets live particles finish";
  EXPECT_TRUE(parent.IsAlive());

  parent.Clear(false);
  EXPECT_EQ(parent.ParticleCount(), 0);
  EXPECT_EQ(child.ParticleCount(), 3);
  EXPECT_TRUE(parent.IsAlive(true));
  EXPECT_FALSE(parent.IsAlive(false));

  // The child was stopped above and still holds three live particles, but after an explicit Stop
  // that does not count as playing.
  parent.Play(false);
  EXPECT_FALSE(child.IsPlaying());
  parent.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(parent.IsAlive());
}

// An effect returned to its pool while still playing starts over when it is spawned and played
// again, from where it is then.
TEST_F(ParticleSystemTest, DeactivatingStopsAndClearsSoTheNextPlayStartsFresh) {
  auto& ps = Make("Pooled");
  ps.looping = true;
  ps.bursts = {{0, 5}};
  ps.Play();
  ps.GetGameObject().SetActive(false);
  EXPECT_FALSE(ps.IsAlive());
  // Moved while inactive, so a particle left from the first Play near the origin would fail the x
  // > 99 check.
  ps.GetTransform().SetPosition({100, 0, 0});
  ps.GetGameObject().SetActive(true);
  ps.Play();
  ASSERT_EQ(ps.ParticleCount(), 5);
  for (const auto& p : ps.Particles()) EXPECT_GT(p.position.x, 99);
}

TEST_F(ParticleSystemTest, SimulatesInUpdateWithSizeAndColourOverLife) {
  auto& ps = Make("Spark");
  ps.bursts = {{0, 1}};
  ps.startSpeed = 0.0f;
  ps.startSize = 2.0f;
  ps.sizeOverLifetimeEnd = 0.0f;
  ps.colorOverLifetimeEnd = Color::white().WithAlpha(0);
  ps.gravityModifier = 1;
  // World space lets the particle's height be compared directly with the emitter's y of 10.
  ps.simulationSpace = ParticleSystem::SimulationSpace::World;
  ps.GetTransform().SetPosition({0, 10, 0});
  ps.Play();
  // At half life the size has gone from 2 to 1 and the alpha from 1 to 0.5. With zero start speed,
  // gravity alone moves the particle.
  Step(30);  // half of the 1 s lifetime
  ASSERT_EQ(ps.ParticleCount(), 1);
  const auto& p = ps.Particles()[0];
  EXPECT_NEAR(ps.CurrentSize(p), 1.0f, 0.05f);
  EXPECT_NEAR(ps.CurrentColor(p).a, 0.5f, 0.03f);
  EXPECT_LT(p.position.y, 10 - 1.0f) << "gravity pulls it down";
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
  auto run = [&] {
    // Seeded inside the lambda, because the first run advances the shared random state and the
    // second would otherwise continue from there.
    Random::InitState(7);
    auto& ps = Make("Burst");
    ps.bursts = {{0, 20}};
    ps.startSpeed = {1.0f, 5.0f};
    ps.Play();
    ps.Simulate(0.1f);
    std::vector<Vector3> out;
    for (const auto& p : ps.Particles()) out.push_back(p.position);
    return out;
  };
  const auto a = run();
  const auto b = run();
  ASSERT_EQ(a.size(), 20u);
  EXPECT_EQ(a, b);
  // Guards against a hollow pass in which all particles share one position.
  EXPECT_NE(a[0], a[1]);
}

}  // namespace
}  // namespace hr
