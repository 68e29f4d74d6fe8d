// One aiming frame of the real money-shot round, built from the shipped content: the Level scene,
// the first level design, the round started and its first attempt ready, the finger held. A frame is
// the held-finger step (speed, the arc rebuilt with its 150 segment casts, judging, colour), with 20
// balls in physics flight and one fixed step of the engine's world. The reference does the same
// ray casts (the same arc, stopping at the first hit) and the same step directly on Bullet, over a
// copy of the scene's colliders. Both report heap allocations per frame after a warm-up.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BulletSettings.h"
#include "bench/LevelScene.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/render/LineRenderer.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/GameStartup.h"
#include "game/level/LevelController.h"
#include "game/minigame/Minigame.h"
#include "game/trajectory/Trajectory.h"
#include "game/trajectory/TrajectoryDisplay.h"

namespace {

using bench_scene::BulletSetup;
using bench_scene::Min;
using hr::Vector3;

constexpr float kDt = 0.02f;
constexpr int kBalls = 20;
constexpr int kResetEvery = 100;
constexpr int kWarmUp = 2 * kResetEvery;
constexpr float kBallRadius = 0.12f, kBallMass = 0.6f;
const hr::PhysicsMaterialSettings kBallMaterial{.friction = 0.6f, .bounciness = 0.58f};

// The aiming speeds a frame starts from, below the top of the round's range so the held finger never
// fires: the arc sweeps from short to long and back, like a player holding.
float SpeedOf(int frame, Vector3 clamp) {
  const int k = frame % 200;
  const float t = static_cast<float>(k < 100 ? k : 200 - k) / 100.0f;
  return clamp.x + (clamp.y - clamp.x) * 0.95f * t;
}

// The balls in flight: thrown from around the court's middle, up and along the court.
Vector3 BallStart(const Vector3& corner, int i) {
  return corner + Vector3(-3.0f + 0.3f * static_cast<float>(i), 1.5f, 2.0f + 0.5f * static_cast<float>(i % 7));
}
Vector3 BallVelocity(int i) {
  return {0.1f * static_cast<float>(i % 5) - 0.2f, 6.0f + 0.1f * static_cast<float>(i), 8.0f};
}

struct Report {
  hr::heap::Scope scope;
  void Finish(benchmark::State& state) const {
    state.counters["allocs_per_frame"] =
        static_cast<double>(scope.Count()) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  }
};

// ------------------------------------------------------------------------------------------------
// The engine: the shipped Level scene with the round at its first attempt.

struct RealRound {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "hooprun-bench-moneyshot";
  std::unique_ptr<hr::Engine> engine;
  Minigame* round = nullptr;
  hr::PhysicsWorld* world = nullptr;
  std::vector<hr::Rigidbody*> balls;
  Vector3 corner{0.0f}, clamp{0.0f};
  int frame = 0;
  bool ready = false;

  RealRound() {
    // Each round is a fresh launch: the singletons of the last one (the SDK's, the level's) are gone.
    hr::ResetProcessState();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    hr::Application::SetPersistentDataPath(data);
    engine = std::make_unique<hr::Engine>(hr::EngineSettings{.dataDir = data});
    engine->GetTimeState().fixedDeltaTime = kDt;
    hr::InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    engine->Scenes().LoadSceneAsync("Level", hr::LoadSceneMode::Single);
    for (int i = 0; i < 20 && !LevelController::Instance(); ++i) engine->Step(kDt);
    LevelController* level = LevelController::Instance();
    if (!level || !(round = Minigame::Of(level))) {
      hr::Log::Error("MoneyShotBench: the Level scene has no level controller or no round");
      return;
    }
    EventDispatcher::Dispatch(EGlobal::EnterLevel);
    engine->Step(kDt);
    EventDispatcher::Dispatch(EGlobal::StartLevel);
    round->OnReadyToShoot.Add([this](Minigame::AttemptPtr) { ready = true; });
    level->StartMinigame();
    for (int i = 0; i < 400 && !ready; ++i) engine->Step(kDt);
    if (!ready) {
      hr::Log::Error("MoneyShotBench: the round's first attempt never became ready");
      return;
    }
    round->FirstDownInput();
    round->FirstTrajectoryUpdate();  // the finger is down
    corner = round->Corner()->Position();
    clamp = {round->trajectorySpeedClamp.x, round->trajectorySpeedClamp.y, 0};
    for (int i = 0; i < kBalls; ++i) {
      hr::GameObject& go = hr::GameObject::Create("FlyingBall");
      go.AddComponent<hr::SphereCollider>(hr::SphereColliderSettings{.radius = kBallRadius}).SetMaterial(kBallMaterial);
      balls.push_back(&go.AddComponent<hr::Rigidbody>(hr::RigidbodySettings{.mass = kBallMass}));
    }
    world = &hr::PhysicsWorld::Of(*engine);
    Throw();
  }
  ~RealRound() {
    engine.reset();
    hr::ResetProcessState();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  bool Ok() const { return ready && round; }
  void Throw() {
    for (int i = 0; i < kBalls; ++i) {
      balls[static_cast<size_t>(i)]->GetTransform().SetPosition(BallStart(corner, i));
      balls[static_cast<size_t>(i)]->SetVelocity(BallVelocity(i));
      balls[static_cast<size_t>(i)]->SetAngularVelocity({0, 0, 0});
    }
  }
  // One held frame of the round, then the fixed step.
  void Aim() {
    round->trajectorySpeed = SpeedOf(frame, clamp);
    round->UpdateTrajectory();
  }
  void Step() {
    world->OnFixedStep(kDt);
    if (++frame % kResetEvery == 0) Throw();
  }
  void Frame() {
    Aim();
    Step();
  }
};

void BM_Engine_MoneyShotAimingFrame(benchmark::State& state) {
  RealRound r;
  if (!r.Ok()) {
    state.SkipWithError("the round could not be brought to its first attempt");
    return;
  }
  for (int i = 0; i < kWarmUp; ++i) r.Frame();
  const int shotsBefore = static_cast<int>(r.round->shootSession.shotsTaken.size());
  Report report;
  for (auto _ : state) r.Frame();
  report.Finish(state);
  state.counters["arc_points"] = r.round->trajectoryDisplay->Line->PositionCount();
  // A held frame that fired would end the aiming: none may.
  state.counters["shots_fired"] = static_cast<double>(r.round->shootSession.shotsTaken.size()) - shotsBefore;
}
BENCHMARK(BM_Engine_MoneyShotAimingFrame)->ComputeStatistics("min", Min);

// ------------------------------------------------------------------------------------------------
// Bullet called directly: the static colliders of the same scene copied as Bullet objects (their
// contacts with the balls get the values the engine's materials give them), the same 20 balls, the
// same arc cast segment by segment until the first hit, the same step. Configured as the engine
// configures its world, or with Bullet's defaults.

struct BulletRound {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> balls;
  // The arc as the round draws it.
  Vector3 origin{0.0f}, corner{0.0f}, clamp{0.0f};
  float angle = 45, step = 0.2f;
  uint32_t mask = 0;
  int frame = 0, hits = 0;
  bool ok = false;
  BulletSetup setup;
  bench_scene::ContactValues ballValues =
      bench_scene::BallContactValues(kBallMaterial.friction, kBallMaterial.bounciness);

  static btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

  void AddStatic(std::unique_ptr<btCollisionShape> shape, Vector3 position, hr::Quaternion rotation, int layer,
                 const hr::PhysicsMaterialSettings& m) {
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape.get()));
    body->setWorldTransform(btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), Bt(position)));
    const auto& b = kBallMaterial;
    SetContactValues(
        *body, StaticContactValues(
                   ballValues, hr::CombineMaterialValue(b.frictionCombine, m.frictionCombine, b.friction, m.friction),
                   hr::CombineMaterialValue(b.bounceCombine, m.bounceCombine, b.bounciness, m.bounciness)));
    world.addRigidBody(body.get(), static_cast<int>(1u << layer), -1);
    shapes.push_back(std::move(shape));
    bodies.push_back(std::move(body));
  }

  // Copies what the engine scene holds: every enabled collider as a static object at its pose.
  BulletRound(const RealRound& from, BulletSetup s) : setup(s) {
    world.setGravity(btVector3(0, -9.81f, 0));
    ConfigureWorld(world, setup);
    for (hr::Collider* c : hr::FindObjectsOfType<hr::Collider>()) {
      if (!c->Enabled() || c->IsTrigger()) continue;
      if (c->GetGameObject().Name() == "FlyingBall") continue;
      const hr::Transform& t = c->GetTransform();
      const Vector3 s = t.LossyScale();
      const Vector3 centre = t.TransformPoint(c->Center());
      const int layer = c->GetGameObject().Layer();
      const hr::PhysicsMaterialSettings& m = c->EffectiveMaterial();
      if (auto* b = dynamic_cast<hr::BoxCollider*>(c)) {
        const Vector3 h = b->Size() * s * 0.5f;
        AddStatic(std::make_unique<btBoxShape>(btVector3(std::abs(h.x), std::abs(h.y), std::abs(h.z))), centre,
                  t.Rotation(), layer, m);
      } else if (auto* sp = dynamic_cast<hr::SphereCollider*>(c)) {
        const float r = sp->Radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        AddStatic(std::make_unique<btSphereShape>(r), centre, t.Rotation(), layer, m);
      } else if (auto* cap = dynamic_cast<hr::CapsuleCollider*>(c)) {
        const float r = cap->Radius() * std::max(std::abs(s.x), std::abs(s.z));
        const float h = std::max(0.0f, cap->Height() * std::abs(s.y) - 2 * r);
        AddStatic(std::make_unique<btCapsuleShape>(r, h), centre, t.Rotation(), layer, m);
      } else if (dynamic_cast<hr::PlaneCollider*>(c)) {
        const Vector3 up = t.Up();
        AddStatic(std::make_unique<btStaticPlaneShape>(Bt(up), glm::dot(up, centre)), {0, 0, 0},
                  hr::Quaternion(1, 0, 0, 0), layer, m);
      }
    }
    for (int i = 0; i < kBalls; ++i) {
      auto shape = std::make_unique<btSphereShape>(kBallRadius);
      btVector3 inertia;
      shape->calculateLocalInertia(kBallMass, inertia);
      auto body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(kBallMass, nullptr, shape.get(), inertia));
      SetContactValues(*body, ballValues);
      ConfigureSphere(*body, setup);
      world.addRigidBody(body.get(), 1, -1);
      balls.push_back(body.get());
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
    if (!from.Ok()) return;
    const Trajectory* arc = from.round->trajectoryDisplay->GetTrajectory();
    origin = arc->GetTransform().Position();
    angle = arc->Angle;
    step = arc->Step;
    mask = arc->mask;
    corner = from.corner;
    clamp = from.clamp;
    ok = true;
    Throw();
  }
  ~BulletRound() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void Throw() {
    for (int i = 0; i < kBalls; ++i) {
      btRigidBody* b = balls[static_cast<size_t>(i)];
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(BallStart(corner, i))));
      b->setLinearVelocity(Bt(BallVelocity(i)));
      b->setAngularVelocity(btVector3(0, 0, 0));
      b->activate(true);
    }
  }
  // The arc from the hand, world-aligned, one point every `step` along z, cast until it meets a collider.
  void Rays(float speed) {
    Vector3 prev = origin;
    for (int i = 1; i < Trajectory::maxPointCount; ++i) {
      const float x = static_cast<float>(i) * step;
      const Vector3 p = origin + Vector3(0, Trajectory::TrajectoryFunction(x, angle, speed), x);
      btCollisionWorld::ClosestRayResultCallback cb(Bt(prev), Bt(p));
      cb.m_collisionFilterGroup = -1;
      cb.m_collisionFilterMask = static_cast<int>(mask);
      world.rayTest(Bt(prev), Bt(p), cb);
      if (cb.hasHit()) {
        ++hits;
        return;
      }
      prev = p;
    }
  }
  void Aim() { Rays(SpeedOf(frame, clamp)); }
  void Step() {
    world.stepSimulation(kDt, 0, kDt);
    if (++frame % kResetEvery == 0) Throw();
  }
  void Frame() {
    Aim();
    Step();
  }
};

void BM_Bullet_MoneyShotAimingFrame(benchmark::State& state, BulletSetup setup) {
  RealRound source;  // the scene whose colliders are copied
  BulletRound r(source, setup);
  if (!r.ok) {
    state.SkipWithError("the round could not be brought to its first attempt");
    return;
  }
  for (int i = 0; i < kWarmUp; ++i) r.Frame();
  Report report;
  for (auto _ : state) r.Frame();
  report.Finish(state);
  state.counters["static_objects"] = static_cast<double>(r.bodies.size() - kBalls);
}
BENCHMARK_CAPTURE(BM_Bullet_MoneyShotAimingFrame, Configured, BulletSetup::Configured)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_Bullet_MoneyShotAimingFrame, Defaults, BulletSetup::Defaults)->ComputeStatistics("min", Min);

// ------------------------------------------------------------------------------------------------
// The two halves alone, after the same warm-up: the held-finger step (the engine's whole
// UpdateTrajectory against the reference's casts only) and the fixed step.

template <class S>
void AimPart(benchmark::State& state, S& r) {
  for (int i = 0; i < kWarmUp; ++i) r.Frame();
  Report report;
  for (auto _ : state) {
    r.Aim();
    ++r.frame;
  }
  report.Finish(state);
}
template <class S>
void StepPart(benchmark::State& state, S& r) {
  for (int i = 0; i < kWarmUp; ++i) r.Frame();
  Report report;
  for (auto _ : state) r.Step();
  report.Finish(state);
}

void BM_Engine_MoneyShotAim(benchmark::State& state) {
  RealRound r;
  if (r.Ok()) AimPart(state, r);
}
void BM_Bullet_MoneyShotAim(benchmark::State& state) {
  RealRound source;
  BulletRound r(source, BulletSetup::Configured);
  if (r.ok) AimPart(state, r);
}
void BM_Engine_MoneyShotStep(benchmark::State& state) {
  RealRound r;
  if (r.Ok()) StepPart(state, r);
}
void BM_Bullet_MoneyShotStep(benchmark::State& state, BulletSetup setup) {
  RealRound source;
  BulletRound r(source, setup);
  if (r.ok) StepPart(state, r);
}
BENCHMARK(BM_Engine_MoneyShotAim)->ComputeStatistics("min", Min);
BENCHMARK(BM_Bullet_MoneyShotAim)->ComputeStatistics("min", Min);
BENCHMARK(BM_Engine_MoneyShotStep)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_Bullet_MoneyShotStep, Configured, BulletSetup::Configured)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_Bullet_MoneyShotStep, Defaults, BulletSetup::Defaults)->ComputeStatistics("min", Min);

}  // namespace
