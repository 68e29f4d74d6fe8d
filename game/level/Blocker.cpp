/*
 * Pushes a blocked ball away from the collider it touched and reports whether the blocker can
 * block at all. Ball asks Blocks first, ends its flight, then calls Block, so the force meets a
 * body that is already dynamic.
 */
#include "game/level/Blocker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Ball.h"
#include "game/level/Defender.h"
#include "toolkit/core/Spawnery.h"

namespace {
constexpr float kTiny = 1e-5f;
}

hr::Vector3 BlockDirection(hr::Vector3 ball, const hr::Collider& collider) {
  hr::Vector3 away = ball - collider.ClosestPoint(ball);
  if (glm::length(away) < kTiny) away = ball - collider.GetTransform().TransformPoint(collider.Center());
  // With the ball on the collider's centre no direction is left, and normalising a zero vector
  // would give NaN, so it goes straight up.
  if (glm::length(away) < kTiny) return {0, 1, 0};
  return glm::normalize(away);
}

void Blocker::Awake() { def = GetGameObject().GetComponentInParent<Defender>(true); }

void Blocker::SetActive(bool value) {
  if (!mainCollider) {
    hr::Log::Errorf("{}: Blocker.mainCollider is not set", DebugPath());
    return;
  }
  mainCollider->SetEnabled(value);
}

void Blocker::Block(Ball& ball, hr::Collider& collider) {
  // For a ball at (0, 2, 0) whose nearest point is (0, 1.5, 0) this is (0, 1, 0): the distance
  // does not change the force.
  const hr::Vector3 direction = BlockDirection(ball.GetTransform().Position(), collider);
  if (ball.body)
    ball.body->AddForce(direction * blockForce);
  else
    hr::Log::Errorf("{}: the blocked ball has no body to push", ball.DebugPath());
  if (blockFxRef) {
    if (auto* fx = CorvaneTools::Spawnery::Spawnery::Instantiate(*blockFxRef)) {
      fx->Play(true);
      CorvaneTools::Spawnery::Spawnery::Destroy(fx, kFxLifetime);
    }
  }
  onBlock.Invoke();
  // onBlock may have knocked the defender over: from the ground it blocks nothing more.
  if (Defender* d = def.Get())
    if (d->IsDown()) d->LieDown();
}

// Without a defender above it, the blocker always blocks.
bool Blocker::Blocks() const {
  const Defender* d = def.Get();
  return !d || !d->IsDown();
}

HR_REFLECT(Blocker) {
  HR_BASE(BlockerBase);
  HR_FIELD(blockForce);
  HR_FIELD(blockFxRef);
  HR_FIELD(mainCollider);
  HR_FIELD(onBlock);
  HR_METHOD(SetActive, {"value"});
}
