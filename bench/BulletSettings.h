// How the plain-Bullet side of a physics benchmark is set up. Configured: the world settings the
// engine's world uses (static bounds refreshed only when moved, split impulse for every
// penetration, no gyroscopic term on spheres), so both sides run the same simulation. Defaults:
// Bullet as it comes. Both give contacts the values the engine's materials give them.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace bench_scene {

enum class BulletSetup { Configured, Defaults };

inline const char* NameOf(BulletSetup s) { return s == BulletSetup::Configured ? "configured" : "defaults"; }

inline void ConfigureWorld(btDiscreteDynamicsWorld& world, BulletSetup setup) {
  if (setup != BulletSetup::Configured) return;
  world.setForceUpdateAllAabbs(false);
  world.getSolverInfo().m_splitImpulse = true;
  world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
}

inline void ConfigureSphere(btRigidBody& body, BulletSetup setup) {
  if (setup == BulletSetup::Configured) body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

// Bullet multiplies the two bodies' values; the engine combines its materials' values (by default
// their average). The contacts that happen are ball-ball and ball-static, so a ball carries the
// square root of its value (ball-ball gives the ball's value) and a static object the combined
// ball-static value divided by that root: every contact gets the engine's figure.
struct ContactValues {
  float friction = 0, restitution = 0;
};
inline ContactValues BallContactValues(float friction, float restitution) {
  return {std::sqrt(friction), std::sqrt(restitution)};
}
// combinedFriction and combinedRestitution: what the engine gives a contact of the ball with this object.
inline ContactValues StaticContactValues(ContactValues ball, float combinedFriction, float combinedRestitution) {
  return {ball.friction > 0 ? combinedFriction / ball.friction : 0,
          ball.restitution > 0 ? combinedRestitution / ball.restitution : 0};
}
inline void SetContactValues(btRigidBody& body, ContactValues v) {
  body.setFriction(v.friction);
  body.setRestitution(v.restitution);
}

}  // namespace bench_scene
