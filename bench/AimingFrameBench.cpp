// The aiming frame, the game's heaviest: 150 ray casts along the aiming arc, one fixed step with 20
// balls flying among boxes and triggers over a plane ground (materials on both), and 200 objects
// turned and their world matrices read. Through the engine (the whole frame in its loop, and each
// part alone), and the same work written directly on Bullet as the reference, in the same program.
// Every benchmark reports heap allocations per frame after a warm-up.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "bench/BulletContacts.h"
#include "bench/BulletSettings.h"
#include "bench/LevelScene.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/HeapCounter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using hr::Quaternion;
using hr::Vector3;

constexpr int kMoved = 200;       // objects turned every frame: 100 parents with one child each
constexpr int kResetEvery = 100;  // the balls are thrown again
// Two whole throws, 200 frames. Where the warm-up goes through Step, its last frame hits the
// reset, so measuring starts with the balls freshly thrown.
constexpr int kWarmUp = 2 * kResetEvery;
constexpr float kBallRadius = 0.12f, kBallMass = 0.6f;
// The ground's bounce is used for the boxes as well, on both sides. A value changed for one side
// only would make the two simulations differ and the comparison meaningless.
constexpr float kBallBounce = 0.58f, kGroundBounce = 0.58f, kFriction = 0.6f;
using namespace bench_scene;

// The aiming arcs, computed once: arc k % kArcs of frame k, from the hand, up and forward among the
// boxes, reaching the ground near its last point. Both sides read the same points.
constexpr int kArcs = 16 * 7;
struct Arcs {
  std::vector<Vector3> points;  // kArcs x (kSegments + 1)
  Arcs() {
    // 16 and 7 share no factor, so k % 16 and k % 7 run through all 112 pairs before an arc
    // repeats. Arc 0 starts at x = -6 with a 30 degree angle and an upward speed of 7.6, which
    // gives a forward speed of about 13.2.
    for (int k = 0; k < kArcs; ++k) {
      const float angle = (30.0f + 2.0f * static_cast<float>(k % 16)) * hr::Mathf::Deg2Rad;
      const float up = 8.0f * (0.95f + 0.015f * static_cast<float>(k % 7));
      const float forward = up / std::tan(angle);
      const float x = -6.0f + 0.8f * static_cast<float>(k % 16);
      for (int i = 0; i <= kSegments; ++i) {
        const float t = static_cast<float>(i) * 0.012f;
        // 4.905 is half of 9.81, so the points follow a free flight under the gravity the Bullet
        // world is given.
        points.emplace_back(x, 1.5f + up * t - 4.905f * t * t, forward * t);
      }
    }
  }
  // An arc of kSegments segments has one more point than that, hence the stride. Frame 113 wraps
  // to arc 1. The frame must not be negative.
  const Vector3* Of(int frame) const { return &points[static_cast<size_t>(frame % kArcs) * (kSegments + 1)]; }
};
const Arcs& TheArcs() {
  // Built on the first call. The benchmarks that cast rays make that call during the warm-up, so
  // the vector's allocations and the trigonometry stay out of the measured frames.
  static const Arcs arcs;
  return arcs;
}

// The turn of moved object j in frame k: a yaw that advances each frame times a fixed roll, from
// tables (both sides pay the same quaternion product, neither pays trigonometry).
struct Turns {
  Quaternion yaw[360], roll[30];
  Turns() {
    for (int a = 0; a < 360; ++a) yaw[a] = hr::Quat::Euler(0.0f, static_cast<float>(a), 0.0f);
    for (int a = 0; a < 30; ++a) roll[a] = hr::Quat::Euler(0.0f, 0.0f, static_cast<float>(a));
  }
};
Quaternion TurnOf(int k, int j) {
  static const Turns turns;
  // Each object turns 3 degrees a frame and starts 7 degrees ahead of the one before it. For k =
  // 10 and j = 50 the yaw is (30 + 350) % 360 = 20 degrees and the roll is 50 % 30 = 20 degrees.
  return turns.yaw[(k * 3 + j * 7) % 360] * turns.roll[j % 30];
}

// Allocations per frame and the other counters, from frames counted after the warm-up.
struct Report {
  // Counting starts when the Report is constructed, so it has to be created after the warm-up and
  // directly before the timed loop.
  hr::heap::Scope scope;
  void Finish(benchmark::State& state) const {
    // The count on the right is evaluated before the counter entry on the left is created, so that
    // insertion is not counted. The max keeps the divisor at 1 or more.
    state.counters["allocs_per_frame"] =
        static_cast<double>(scope.Count()) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  }
};

// ------------------------------------------------------------------------------------------------
// Engine

struct EngineScene {
  // Declared first, so it exists before the constructor body creates objects and is destroyed
  // after the raw pointers below it.
  hr::Engine engine;
  hr::PhysicsWorld* world = nullptr;
  std::vector<hr::Rigidbody*> balls;
  std::vector<hr::Transform*> moved;  // parents and children alternately
  Scene spec = MakeScene(false);
  int frame = 0;
  float sink = 0;  // keeps the matrices read from being optimised away
  int hits = 0;

  // Counts the touches that begin, as the Bullet side's pair diff does: each pair is told on both
  // of its sides, so the scene's pairs are half the count.
  int touchEnters = 0;
  struct TouchCounter : hr::Component {
    int* enters = nullptr;
    void OnTriggerEnter(hr::Collider&) override { ++*enters; }
    void OnCollisionEnter(const hr::Collision&) override { ++*enters; }
  };
  void CountTouches(hr::GameObject& go) { go.AddComponent<TouchCounter>().enters = &touchEnters; }
  // The frame's game code: the aiming arc and the turned objects.
  struct Aim : hr::Behaviour {
    EngineScene* scene = nullptr;
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override {
      scene->Transforms();
      scene->Rays();
      ++scene->frame;
      if (scene->frame % kResetEvery == 0) scene->Reset();
    }
  };

  EngineScene() {
    engine.GetTimeState().fixedDeltaTime = kDt;
    const hr::PhysicsMaterialSettings court{.friction = kFriction, .bounciness = kGroundBounce};
    const hr::PhysicsMaterialSettings ball{.friction = kFriction, .bounciness = kBallBounce};
    hr::GameObject& ground = hr::GameObject::Create("Ground");
    ground.SetLayer(kGroundLayer);
    ground.AddComponent<hr::PlaneCollider>().SetMaterial(court);
    CountTouches(ground);
    for (const BoxSpec& b : spec.boxes) {
      hr::GameObject& go = hr::GameObject::Create("Box");
      go.SetLayer(b.layer);
      go.GetTransform().SetPositionAndRotation(b.center, hr::Quat::Euler(0, b.yaw, 0));
      go.AddComponent<hr::BoxCollider>(hr::BoxColliderSettings{.size = b.size, .isTrigger = b.trigger})
          .SetMaterial(court);
      CountTouches(go);
    }
    for (size_t i = 0; i < spec.balls.size(); ++i) {
      hr::GameObject& go = hr::GameObject::Create("Ball");
      go.AddComponent<hr::SphereCollider>(hr::SphereColliderSettings{.radius = kBallRadius}).SetMaterial(ball);
      CountTouches(go);
      balls.push_back(&go.AddComponent<hr::Rigidbody>(hr::RigidbodySettings{.mass = kBallMass}));
    }
    for (int j = 0; j < kMoved / 2; ++j) {
      hr::GameObject& parent = hr::GameObject::Create("Rig");
      parent.GetTransform().SetPosition({static_cast<float>(j % 10), 0, static_cast<float>(j / 10)});
      hr::GameObject& child = hr::GameObject::Create("Part");
      child.GetTransform().SetParent(&parent.GetTransform(), false);
      child.GetTransform().SetLocalPosition({0, 1, 0.5f});
      moved.push_back(&parent.GetTransform());
      moved.push_back(&child.GetTransform());
    }
    world = &hr::PhysicsWorld::Of(engine);
    Reset();
  }
  void Reset() {
    for (size_t i = 0; i < balls.size(); ++i) {
      balls[i]->GetTransform().SetPosition(spec.balls[i].position);
      balls[i]->SetVelocity(spec.balls[i].velocity);
      balls[i]->SetAngularVelocity({0, 0, 0});
    }
  }
  void Transforms() {
    for (int j = 0; j < kMoved; ++j) moved[static_cast<size_t>(j)]->SetLocalRotation(TurnOf(frame, j));
    for (hr::Transform* t : moved) sink += t->LocalToWorldMatrix()[3][1];
  }
  // Every segment of the arc is cast, as on the Bullet side: the path cast stops at a hit, and the
  // rest of the arc is cast again from the segment after it. oneByOne: one Raycast a segment, for
  // comparison.
  bool oneByOne = false;
  void Rays() {
    const std::span<const Vector3> arc(TheArcs().Of(frame), kSegments + 1);
    hr::RaycastHit hit;
    if (oneByOne) {
      for (size_t i = 1; i <= kSegments; ++i) {
        const Vector3 d = arc[i] - arc[i - 1];
        hits += hr::Physics::Raycast(arc[i - 1], d, hit, glm::length(d), kArcMask);
      }
      return;
    }
    for (size_t first = 0; first < kSegments;) {
      const int k = hr::Physics::RaycastPath(arc.subspan(first), hit, kArcMask);
      if (k < 0) break;
      ++hits;
      first += static_cast<size_t>(k) + 1;
    }
  }
  void Step() {
    world->OnFixedStep(kDt);
    ++frame;
    if (frame % kResetEvery == 0) Reset();
  }
};

void BM_Engine_AimingFrame(benchmark::State& state, bool oneByOne) {
  EngineScene scene;
  scene.oneByOne = oneByOne;
  auto& aim = hr::GameObject::Create("Aim").AddComponent<EngineScene::Aim>();
  aim.scene = &scene;
  for (int i = 0; i < kWarmUp; ++i) scene.engine.Step(kDt);
  const int fixedBefore = aim.fixedSteps;
  const int touchesBefore = scene.touchEnters;
  Report report;
  for (auto _ : state) scene.engine.Step(kDt);
  report.Finish(state);
  state.counters["touch_pairs_per_frame"] =
      static_cast<double>(scene.touchEnters - touchesBefore) / 2 / static_cast<double>(state.iterations());
  state.counters["fixed_steps_per_frame"] =
      static_cast<double>(aim.fixedSteps - fixedBefore) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(scene.sink);
}
BENCHMARK_CAPTURE(BM_Engine_AimingFrame, PathCasts, false)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_Engine_AimingFrame, OneByOne, true)->ComputeStatistics("min", Min);

// ------------------------------------------------------------------------------------------------
// Bullet called directly: the same scene (a static plane, contacts with the engine's friction and
// restitution), the touching pairs diffed after each step, transforms as parent-times-child
// btTransforms. Configured as the engine configures its world, or with Bullet's defaults.

struct BulletScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> balls;
  TouchDiff contacts;
  std::vector<btTransform> local, worldPose;  // parents and children alternately
  Scene spec = MakeScene(false);
  int frame = 0, hits = 0;
  float sink = 0;
  BulletSetup setup;
  // Every material in the scene has the same values, which the engine's average keeps.
  ContactValues ballValues = BallContactValues(kFriction, kBallBounce);
  ContactValues staticValues = StaticContactValues(ballValues, kFriction, (kBallBounce + kGroundBounce) / 2);

  void Add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, int layer, bool trigger) {
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape.get()));
    body->setWorldTransform(pose);
    SetContactValues(*body, staticValues);
    if (trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addRigidBody(body.get(), static_cast<int>(1u << layer), -1);
    shapes.push_back(std::move(shape));
    bodies.push_back(std::move(body));
  }

  explicit BulletScene(BulletSetup s = BulletSetup::Configured) : setup(s) {
    world.setGravity(btVector3(0, -9.81f, 0));
    ConfigureWorld(world, setup);
    Add(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0), btTransform::getIdentity(), kGroundLayer, false);
    for (const BoxSpec& b : spec.boxes) {
      const Quaternion q = hr::Quat::Euler(0, b.yaw, 0);
      Add(std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2)),
          btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(b.center.x, b.center.y, b.center.z)), b.layer,
          b.trigger);
    }
    for (size_t i = 0; i < spec.balls.size(); ++i) {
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
    for (int j = 0; j < kMoved / 2; ++j) {
      local.emplace_back(btQuaternion::getIdentity(), btVector3(static_cast<float>(j % 10), 0, j / 10));
      local.emplace_back(btQuaternion::getIdentity(), btVector3(0, 1, 0.5f));
    }
    worldPose.resize(local.size());
    Reset();
  }
  ~BulletScene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void Reset() {
    for (size_t i = 0; i < balls.size(); ++i) {
      const BallSpec& s = spec.balls[i];
      balls[i]->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(s.position.x, s.position.y, s.position.z)));
      balls[i]->setLinearVelocity(btVector3(s.velocity.x, s.velocity.y, s.velocity.z));
      balls[i]->setAngularVelocity(btVector3(0, 0, 0));
      balls[i]->activate(true);
    }
  }
  void Transforms() {
    for (int j = 0; j < kMoved; ++j) {
      const Quaternion q = TurnOf(frame, j);
      local[static_cast<size_t>(j)].setRotation(btQuaternion(q.x, q.y, q.z, q.w));
    }
    for (size_t j = 0; j < local.size(); j += 2) {
      worldPose[j] = local[j];
      worldPose[j + 1] = local[j] * local[j + 1];
    }
    for (const btTransform& t : worldPose) sink += t.getOrigin().y();
  }
  void Rays() {
    const Vector3* arc = TheArcs().Of(frame);
    for (int i = 1; i <= kSegments; ++i) {
      const Vector3 prev = arc[i - 1], p = arc[i];
      const btVector3 from(prev.x, prev.y, prev.z), to(p.x, p.y, p.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_collisionFilterGroup = -1;
      cb.m_collisionFilterMask = static_cast<int>(kArcMask);
      world.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
  }
  // Step, then the touching pairs from the manifolds, diffed against the last step's.
  void Step() {
    world.stepSimulation(kDt, 0, kDt);
    contacts.After(dispatcher);
    ++frame;
    if (frame % kResetEvery == 0) Reset();
  }
  void Frame() {
    Transforms();
    Rays();
    Step();
  }
};

void BM_Bullet_AimingFrame(benchmark::State& state, BulletSetup setup) {
  BulletScene scene(setup);
  for (int i = 0; i < kWarmUp; ++i) scene.Frame();
  const int touchesBefore = scene.contacts.enters;
  Report report;
  for (auto _ : state) scene.Frame();
  report.Finish(state);
  state.counters["touch_pairs_per_frame"] =
      static_cast<double>(scene.contacts.enters - touchesBefore) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(scene.sink);
}
BENCHMARK_CAPTURE(BM_Bullet_AimingFrame, Configured, BulletSetup::Configured)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_Bullet_AimingFrame, Defaults, BulletSetup::Defaults)->ComputeStatistics("min", Min);

// ------------------------------------------------------------------------------------------------
// Each part alone, on either side, after the same warm-up.

template <class S, class... A>
void RaysPart(benchmark::State& state, bool oneByOne, A... setup) {
  S scene(setup...);
  if constexpr (requires { scene.oneByOne; }) scene.oneByOne = oneByOne;
  for (int i = 0; i < kWarmUp; ++i) scene.Rays(), scene.Step();
  Report report;
  for (auto _ : state) {
    scene.Rays();
    ++scene.frame;
  }
  report.Finish(state);
  state.counters["hits_per_frame"] = static_cast<double>(scene.hits) / static_cast<double>(state.iterations());
}

template <class S, class... A>
void StepPart(benchmark::State& state, A... setup) {
  S scene(setup...);
  for (int i = 0; i < kWarmUp; ++i) scene.Step();
  Report report;
  for (auto _ : state) scene.Step();
  report.Finish(state);
}

template <class S, class... A>
void TransformsPart(benchmark::State& state, A... setup) {
  S scene(setup...);
  for (int i = 0; i < kWarmUp; ++i) scene.Transforms();
  Report report;
  for (auto _ : state) {
    scene.Transforms();
    ++scene.frame;
  }
  report.Finish(state);
  benchmark::DoNotOptimize(scene.sink);
}

void BM_Engine_AimingRays(benchmark::State& state) { RaysPart<EngineScene>(state, false); }
void BM_Engine_AimingRaysOneByOne(benchmark::State& state) { RaysPart<EngineScene>(state, true); }
void BM_Engine_AimingStep(benchmark::State& state) { StepPart<EngineScene>(state); }
void BM_Engine_AimingTransforms(benchmark::State& state) { TransformsPart<EngineScene>(state); }
void BM_Bullet_AimingRays(benchmark::State& state, BulletSetup s) { RaysPart<BulletScene>(state, false, s); }
void BM_Bullet_AimingStep(benchmark::State& state, BulletSetup s) { StepPart<BulletScene>(state, s); }
void BM_Bullet_AimingTransforms(benchmark::State& state) { TransformsPart<BulletScene>(state); }
BENCHMARK(BM_Engine_AimingRays)->ComputeStatistics("min", Min);
BENCHMARK(BM_Engine_AimingRaysOneByOne)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_Bullet_AimingRays, Configured, BulletSetup::Configured)->ComputeStatistics("min", Min);
BENCHMARK(BM_Engine_AimingStep)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_Bullet_AimingStep, Configured, BulletSetup::Configured)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_Bullet_AimingStep, Defaults, BulletSetup::Defaults)->ComputeStatistics("min", Min);
BENCHMARK(BM_Engine_AimingTransforms)->ComputeStatistics("min", Min);
BENCHMARK(BM_Bullet_AimingTransforms)->ComputeStatistics("min", Min);

}  // namespace
