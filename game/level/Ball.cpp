/*
 * Flies a ball from the hand to a result and turns that result into physics and feedback. OnEnable
 * puts a pooled ball back into its held state; a PlayTrajectory overload then starts either a
 * tweened path or a free rigidbody flight. Path completion, a block, a ground or obstacle hit in
 * physics flight, or a refused launch leads to EndFlight, which clears the flight flags and lets
 * OnShotTrajectoryEnd pick the feedback. That choice reads the shared shot, so the result must be
 * written before EndFlight; OnShotEnd is raised after it.
 */
#include "game/level/Ball.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameAudio.h"
#include "game/core/GameSettings.h"
#include "game/core/MathExtension.h"
#include "game/level/BallContacts.h"
#include "game/level/Shooter.h"
#include "game/level/Spinner.h"
#include "toolkit/core/Spawnery.h"

using CorvaneTools::Spawnery::Spawnery;
using hr::Vector3;

namespace {
constexpr float kGrowDuration = 0.5f;     // from sizeLerpRange.x to .y after launch
constexpr float kBlockFlashHold = 0.2f;   // the blocked colour holds this long before fading
constexpr float kBlockFxLifetime = 1.5f;  // seconds before the block effect goes back to the pool
constexpr float kRimSoundSpeed = 1.0f;    // m/s against an obstacle before it rings
// The volume is speed / kRimLoudSpeed, capped at 1: a hit at 3 m/s rings at 0.5, one at 9 m/s at
// 1.
constexpr float kRimLoudSpeed = 6.0f;     // m/s at which it rings at full volume
constexpr float kScorePush = 100.0f;      // force through the net
constexpr float kScorePushSpread = 5.0f;  // degrees off straight down
constexpr int kPathResolution = 10;

// One NaN or infinite component fails the whole vector, before it can reach the transform or the
// body's velocity.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The layers that end a physics flight.
void FlightLayers(int& ground, int& obstacle) {
  // Without a GameSettings instance the layers come from a default-constructed one, built on first
  // use and kept, so contacts can still be classified.
  static const GameSettings defaults;
  const GameSettings* s = GameSettings::Instance();
  if (!s) s = &defaults;
  ground = s->groundLayer;
  obstacle = s->obstacleLayer;
}
}  // namespace

void Ball::Awake() {
  if (!body) body = GetComponent<hr::Rigidbody>();
}

void Ball::OnEnable() {
  // Spawned (or spawned again from the pool): held in the hand, no flight, nobody listening.
  if (spinner) spinner->SetEnabled(false);
  if (hr::Rigidbody* rb = body.Get()) {
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
  }
  // A listener left from the ball's previous use would otherwise hear the end of the next shot.
  OnShotEnd.Clear();
  GetTransform().SetLocalScale(Vector3(sizeLerpRange.x));
  scorePoints = baseScorePoints;
  isInShotTrajectory = false;
  isInPhysicBasedTrajectory = false;
  zonesMet_.clear();
  // The growth tween has its own clock of kGrowDuration and can outlast a short flight; left
  // running it would go on scaling a ball that is back in the hand.
  movementTween_.Kill();
  scaleTween_.Kill();
  if (hr::TrailRenderer* tr = trail.Get()) {
    tr->emitting = false;
    tr->Clear();
  }
}

void Ball::PlayTrajectory(ShootResult::Result result) {
  if (!shot) return RefuseFlight("it has no shot", result);
  PlayTrajectory(shot->path, shot->duration, result);
}

void Ball::PlayTrajectory(const std::vector<Vector3>& path, float duration, ShootResult::Result result) {
  // Every check comes before the first state change, so a refused launch leaves nothing half
  // started. A zero duration passes, a negative one is refused like NaN.
  for (const Vector3& p : path)
    if (!Finite(p)) return RefuseFlight("its path has a point that is not a finite number", result);
  if (!std::isfinite(duration) || duration < 0) return RefuseFlight("its flight time is not a finite number", result);
  if (path.empty()) return RefuseFlight("its path is empty", result);
  BeginFlight();
  isInShotTrajectory = true;
  if (spinner) spinner->SetEnabled(true);
  if (hr::TrailRenderer* tr = trail.Get()) {
    // Old points go before emission starts, or the trail could join the last flight to this one.
    tr->Clear();
    tr->emitting = true;
    tr->SetEnabled(true);
  }
  movementTween_.Kill();
  movementTween_ = hr::Tweens::Path(GetTransform(), path, duration, kPathResolution);
  if (trajectoryEasing.Empty())
    movementTween_.SetEase(hr::Ease::Linear);
  else
    movementTween_.SetEase(trajectoryEasing);
  // The result chosen at launch is only written on arrival, so a block on the way can still decide
  // otherwise. Listeners are dropped after the call, which makes each subscription good for one
  // flight.
  movementTween_.OnComplete([this, result] {
    if (shot) shot->result.result = result;
    EndFlight();
    OnShotEnd.Invoke(shot);
    OnShotEnd.Clear();
  });
  scaleTween_.Kill();
  scaleTween_ = hr::Tweens::Scale(GetTransform(), sizeLerpRange.y, kGrowDuration);
}

void Ball::PlayTrajectory(Vector3 force, ShootResult::Result result) {
  if (!Finite(force)) return RefuseFlight("its launch velocity is not a finite number", result);
  hr::Rigidbody* rb = body.Get();
  if (!rb) return RefuseFlight("it has no rigidbody", result);
  // The body is released before the velocity is set, because a kinematic body is not driven by its
  // velocity.
  rb->SetUseGravity(true);
  rb->SetIsKinematic(false);
  BeginFlight();
  isInShotTrajectory = true;
  isInPhysicBasedTrajectory = true;
  // Written now because OnCollisionEnter ends this flight without choosing a result of its own.
  if (shot) shot->result.result = result;
  rb->SetVelocity(force);
}

void Ball::RefuseFlight(const char* why, ShootResult::Result result) {
  hr::Log::Errorf("Ball: cannot fly because {} ({}); the flight ends where it is", why, DebugPath());
  if (shot) shot->result.result = result;
  EndFlight();
  OnShotEnd.Invoke(shot);
  OnShotEnd.Clear();
}

void Ball::BlockShot() {
  if (!isInShotTrajectory) return;
  // Left running, the tween would keep pulling the ball along the path, and its completion would
  // replace Block with the launch result.
  movementTween_.Kill();
  if (shot) shot->result.result = ShootResult::Result::Block;
  EndFlight();
  OnShotEnd.Invoke(shot);
}

void Ball::EndFlight() {
  // Both flags drop before the feedback, so contacts from here on neither block this shot nor end
  // it again.
  isInShotTrajectory = false;
  isInPhysicBasedTrajectory = false;
  OnShotTrajectoryEnd();
}

void Ball::OnShotTrajectoryEnd() {
  hr::Rigidbody* rb = body.Get();
  if (rb) {
    // Released before the result is looked at: the score push below, and the push a blocker gives
    // after BlockShot, need a body that reacts to forces.
    rb->SetUseGravity(true);
    rb->SetIsKinematic(false);
  }
  if (spinner) spinner->SetEnabled(false);
  if (hr::TrailRenderer* tr = trail.Get()) tr->emitting = false;
  // A ball without a shot counts as None and, like any result other than Block and Score, gets no
  // feedback.
  const ShootResult::Result result = shot ? shot->result.result : ShootResult::Result::None;
  if (result == ShootResult::Result::Block) {
    PlayBlockedAnim();
    EventDispatcher::Dispatch(EGlobal::CameraBlockShake);
    Game::Sound::Raise(Game::Sound::Block);
    hr::Haptics::LightImpact();
    if (blockFxPrefab) {
      hr::Transform& t = GetTransform();
      if (hr::GameObject* fx = Spawnery::Instantiate(*blockFxPrefab, t.Position(), t.Rotation())) {
        if (auto* ps = fx->GetComponentInChildren<hr::ParticleSystem>()) ps->Play(true);
        Spawnery::Destroy(fx, kBlockFxLifetime);
      }
    }
  } else if (result == ShootResult::Result::Score) {
    if (rb) rb->AddForce(Brightkit::MathExtension::RandomVector3(hr::Vec3::down, kScorePushSpread, true) * kScorePush);
    hr::Haptics::LightImpact();
  }
}

void Ball::PlayBlockedAnim() {
  hr::Renderer* r = rnd.Get();
  if (!r) return;
  colorTween_.Kill();
  hr::Material& m = r->Material();
  // The ball's own colour is the rest colour the flash fades back to (a textured ball's white).
  if (!restColorKnown_) {
    // Read only once: a second block during a running flash would find a half-faded colour and
    // keep that as the rest colour.
    restColor_ = m.GetColor("_BaseColor");
    restColorKnown_ = true;
  }
  m.SetColor("_BaseColor", blockedColor);
  hr::Ref<hr::Renderer> target(r);
  // Getter and setter test the ref on each call, so a renderer that has gone reads as white and is
  // not written to.
  colorTween_ =
      hr::Tweens::ColorTo([target] { return target ? target->Material().GetColor("_BaseColor") : hr::Color::white(); },
                          [target](const hr::Color& c) {
                            if (target) target->Material().SetColor("_BaseColor", c);
                          },
                          restColor_, blockedDuration);
  // With the default blockedDuration of 0.1 the colour holds for 0.2 s, then fades, and is back at
  // rest 0.3 s after the block.
  colorTween_.SetDelay(kBlockFlashHold).SetTarget(*r);
}

void Ball::BeginFlight() { zonesMet_.clear(); }

void Ball::MeetZone(hr::Collider& other) {
  auto* defender = other.GetComponent<DefenderBase>();
  if (!defender) return;
  // Enter and stay both report the same zone, stay repeatedly, so defenders already met are
  // skipped until BeginFlight empties the list.
  for (const hr::Ref<hr::Component>& met : zonesMet_)
    if (met.Get() == defender) return;
  zonesMet_.emplace_back(defender);
  defender->Jump();
}

void Ball::OnTriggerEnter(hr::Collider& other) {
  if (!isInShotTrajectory) return;
  MeetZone(other);
  // Searched upwards, so a collider on a child object still finds the blocker above it.
  auto* blocker = other.GetGameObject().GetComponentInParent<BlockerBase>();
  if (blocker && blocker->Blocks()) {
    // The order matters: BlockShot makes the body dynamic, and only then can Block push it with a
    // force.
    BlockShot();
    blocker->Block(*this, other);
  }
}

// The hand that holds the ball may already be inside a defender's zone (a defender close in front
// of the shooting spot): the flight then starts in the zone without entering it, and the defender
// must still see the ball.
void Ball::OnTriggerStay(hr::Collider& other) {
  if (isInShotTrajectory) MeetZone(other);
}

void Ball::OnCollisionEnter(const hr::Collision& collision) {
  const hr::GameObject* other = collision.gameObject.Get();
  if (!other) return;
  int ground = 0, obstacle = 0;
  FlightLayers(ground, obstacle);
  // The hoop, its board and pole are obstacles: a ball that strikes them rings, whether it was
  // missed or drops through after a score; a ball that merely rolls against them does not.
  if (other->Layer() == obstacle && glm::length(collision.relativeVelocity) > kRimSoundSpeed)
    Game::Sound::Raise(Game::Sound::Rim, std::min(1.0f, glm::length(collision.relativeVelocity) / kRimLoudSpeed));
  // A scripted flight goes on through collisions; only its path's end or a block finishes it.
  if (!isInPhysicBasedTrajectory) return;
  // Contacts on other layers leave the physics flight running.
  if (other->Layer() != ground && other->Layer() != obstacle) return;
  EndFlight();
  OnShotEnd.Invoke(shot);
}

static const bool kBallEnums = hr::reflect::RegisterEnum<Ball::BallType>(
    "Ball.BallType", {{"Default", Ball::BallType::Default}, {"Bonus", Ball::BallType::Bonus}});

// Only the set-up values are reflected; scorePoints, shot, shooter and the flight flags are
// run-time state and stay out.
HR_REFLECT(Ball) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(baseScorePoints);
  HR_FIELD(body);
  HR_FIELD(trajectoryEasing);
  HR_FIELD(spinner);
  HR_FIELD(rnd);
  HR_FIELD(trail);
  HR_FIELD(sizeLerpRange);
  HR_FIELD(blockedColor);
  HR_FIELD(blockedDuration);
  HR_FIELD(blockFxPrefab);
  HR_FIELD(type);
  HR_METHOD(BlockShot);
}

// Registered without fields so that derived classes can name them as their base, as Blocker does
// with BlockerBase.
HR_REFLECT(DefenderBase) { HR_BASE(hr::Behaviour); }
HR_REFLECT(BlockerBase) { HR_BASE(hr::Behaviour); }
HR_REFLECT(JumperBase) { HR_BASE(hr::Behaviour); }
