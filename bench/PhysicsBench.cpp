// Physics: the engine layer against Bullet called directly, on the same level-sized scene.
//  (a) 150 ray casts along an aiming arc, with a layer mask;
//  (b) one fixed step with 20 balls flying among ~30 boxes and 10 triggers, contacts diffed.
// The baseline also counts how often a 150-segment arc that must stop at a wall passes through it
// with Bullet's own ray test (the "touching" tolerance near a surface).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/BulletContacts.h"
#include "bench/LevelScene.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using hr::Quaternion;
using hr::Vector3;
using namespace bench_scene;

// The aiming arc number k: from the hand, up and forward among the boxes, landing on the ground
// near its 150th point when nothing is in the way; each arc a little different.
Vector3 ArcPoint(int k, int i) {
  const float angle = (30.0f + 2.0f * static_cast<float>(k % 16)) * hr::Mathf::Deg2Rad;
  const float up = 8.0f * (0.95f + 0.015f * static_cast<float>(k % 7));
  const float forward = up / std::tan(angle);
  const float t = static_cast<float>(i) * 0.012f;
  const float x = -6.0f + 0.8f * static_cast<float>(k % 16);
  return {x, 1.5f + up * t - 4.905f * t * t, forward * t};
}

// Casts arc after arc (one per iteration), segment by segment until a cast hits, and reports the
// hits and casts per arc. Every arc benchmark walks the same way, so their figures compare.
template <class Cast>
void CastArcs(benchmark::State& state, Cast cast) {
  int k = 0, hits = 0;
  int64_t casts = 0;
  for (auto _ : state) {
    Vector3 prev = ArcPoint(k, 0);
    for (int i = 1; i <= kSegments; ++i) {
      const Vector3 p = ArcPoint(k, i);
      ++casts;
      if (cast(prev, p)) {
        ++hits;
        break;
      }
      prev = p;
    }
    ++k;
  }
  state.counters["hits_per_arc"] = static_cast<double>(hits) / static_cast<double>(k);
  state.counters["casts_per_arc"] = static_cast<double>(casts) / static_cast<double>(k);
}

// ------------------------------------------------------------------------------------------------
// Engine layer

struct EngineScene {
  hr::Engine engine;
  hr::PhysicsWorld* world = nullptr;
  std::vector<hr::Rigidbody*> balls;
  Scene spec = MakeScene(true);

  EngineScene() {
    for (const BoxSpec& b : spec.boxes) {
      hr::GameObject& go = hr::GameObject::Create("Box");
      go.SetLayer(b.layer);
      go.GetTransform().SetPositionAndRotation(b.center, hr::Quat::Euler(0, b.yaw, 0));
      go.AddComponent<hr::BoxCollider>(hr::BoxColliderSettings{.size = b.size, .isTrigger = b.trigger});
      if (b.trigger) go.AddComponent<Counter>();
    }
    for (size_t i = 0; i < spec.balls.size(); ++i) {
      hr::GameObject& go = hr::GameObject::Create("Ball");
      go.AddComponent<hr::SphereCollider>(hr::SphereColliderSettings{.radius = 0.12f});
      balls.push_back(&go.AddComponent<hr::Rigidbody>(hr::RigidbodySettings{.mass = 0.6f}));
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
  struct Counter : hr::Component {
    int enters = 0;
    void OnTriggerEnter(hr::Collider&) override { ++enters; }
  };
};

void BM_Engine_ArcRaycasts(benchmark::State& state) {
  EngineScene scene;
  hr::PhysicsWorld& world = *scene.world;
  for (int i = 0; i < 10; ++i) world.OnFixedStep(kDt);  // the scene as it is in play
  CastArcs(state, [](Vector3 from, Vector3 to) {
    const Vector3 d = to - from;
    hr::RaycastHit hit;
    return hr::Physics::Raycast(from, d, hit, glm::length(d), kArcMask);
  });
}

BENCHMARK(BM_Engine_ArcRaycasts)->ComputeStatistics("min", Min);

// The same through the world directly, without the facade's engine lookup.
void BM_Engine_ArcRaycastsOnWorld(benchmark::State& state) {
  EngineScene scene;
  hr::PhysicsWorld& world = *scene.world;
  for (int i = 0; i < 10; ++i) world.OnFixedStep(kDt);  // the scene as it is in play
  CastArcs(state, [&world](Vector3 from, Vector3 to) {
    const Vector3 d = to - from;
    hr::RaycastHit hit;
    return world.Raycast(from, d, hit, glm::length(d), kArcMask, hr::QueryTriggerInteraction::UseGlobal);
  });
}

BENCHMARK(BM_Engine_ArcRaycastsOnWorld)->ComputeStatistics("min", Min);

void BM_Engine_FixedStep(benchmark::State& state) {
  EngineScene scene;
  int n = 0;
  for (auto _ : state) {
    if (++n % 100 == 0) scene.Reset();
    scene.world->OnFixedStep(kDt);
  }
}
BENCHMARK(BM_Engine_FixedStep)->ComputeStatistics("min", Min);

// ------------------------------------------------------------------------------------------------
// Bullet called directly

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
  Scene spec = MakeScene(true);

  BulletScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    for (const BoxSpec& b : spec.boxes) {
      auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2));
      auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape.get()));
      const Quaternion q = hr::Quat::Euler(0, b.yaw, 0);
      body->setWorldTransform(
          btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(b.center.x, b.center.y, b.center.z)));
      if (b.trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addRigidBody(body.get(), static_cast<int>(1u << b.layer), -1);
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
    for (size_t i = 0; i < spec.balls.size(); ++i) {
      auto shape = std::make_unique<btSphereShape>(0.12f);
      btVector3 inertia;
      shape->calculateLocalInertia(0.6f, inertia);
      auto body =
          std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.6f, nullptr, shape.get(), inertia));
      world.addRigidBody(body.get(), 1, -1);
      balls.push_back(body.get());
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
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
  // Step, then the touching pairs from the manifolds, diffed against the last step's.
  void Step() {
    world.stepSimulation(kDt, 0, kDt);
    contacts.After(dispatcher);
  }
};

void BM_Bullet_ArcRaycasts(benchmark::State& state) {
  BulletScene scene;
  for (int i = 0; i < 10; ++i) scene.Step();  // the scene as it is in play
  CastArcs(state, [&scene](Vector3 a, Vector3 b) {
    const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(kArcMask);
    scene.world.rayTest(from, to, cb);
    return cb.hasHit();
  });
}

BENCHMARK(BM_Bullet_ArcRaycasts)->ComputeStatistics("min", Min);

void BM_Bullet_FixedStep(benchmark::State& state) {
  BulletScene scene;
  int n = 0;
  for (auto _ : state) {
    if (++n % 100 == 0) scene.Reset();
    scene.Step();
  }
}
BENCHMARK(BM_Bullet_FixedStep)->ComputeStatistics("min", Min);

// ------------------------------------------------------------------------------------------------
// The pitfall: 150-segment arcs thrown at a wall 8 m away; how many pass through it without a hit.

struct ArcThroughWall {
  int arcs = 0, missedEngine = 0, missedBullet = 0;
};

ArcThroughWall MeasureArcsThroughWall() {
  ArcThroughWall r;
  hr::Engine engine;
  hr::GameObject& wall = hr::GameObject::Create("Wall");
  wall.GetTransform().SetPosition({0, 2, 8.25f});
  wall.AddComponent<hr::BoxCollider>(hr::BoxColliderSettings{.size = {6, 4, 0.5f}});
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  btBoxShape box(btVector3(3, 2, 0.25f));
  btCollisionObject obj;
  obj.setCollisionShape(&box);
  obj.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 8.25f)));
  world.addCollisionObject(&obj);
  for (int k = 0; k < 2000; ++k) {
    const float speed = 9.0f + 0.0023f * static_cast<float>(k), angle = 0.7f;
    auto P = [&](int i) {
      const float t = static_cast<float>(i) * 0.012f;
      return Vector3(0, 1 + std::sin(angle) * speed * t - 4.905f * t * t, std::cos(angle) * speed * t);
    };
    // Only arcs whose exact path crosses the wall's face count.
    const float tFace = 8.0f / (std::cos(angle) * speed);
    const float yFace = 1 + std::sin(angle) * speed * tFace - 4.905f * tFace * tFace;
    if (yFace <= 0.05f || yFace >= 3.95f || tFace > 149 * 0.012f) continue;
    ++r.arcs;
    bool engineHit = false, bulletHit = false;
    for (int i = 1; i < kSegments; ++i) {
      const Vector3 a = P(i - 1), b = P(i);
      if (!engineHit) engineHit = hr::Physics::Raycast(a, b - a, glm::length(b - a));
      if (!bulletHit) {
        btCollisionWorld::ClosestRayResultCallback cb(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z));
        world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        bulletHit = cb.hasHit();
      }
    }
    r.missedEngine += !engineHit;
    r.missedBullet += !bulletHit;
  }
  world.removeCollisionObject(&obj);
  return r;
}

void BM_ArcsPassingThroughAWall(benchmark::State& state) {
  ArcThroughWall r;
  for (auto _ : state) r = MeasureArcsThroughWall();
  state.counters["arcs"] = r.arcs;
  state.counters["missed_engine_pct"] = 100.0 * r.missedEngine / std::max(1, r.arcs);
  state.counters["missed_bullet_pct"] = 100.0 * r.missedBullet / std::max(1, r.arcs);
}
BENCHMARK(BM_ArcsPassingThroughAWall)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
// How much of a plain-Bullet ray cast is the broadphase walk alone.
namespace {
struct NoopRay : btBroadphaseRayCallback {
  int n = 0;
  bool process(const btBroadphaseProxy*) override {
    ++n;
    return true;
  }
};
void BM_Probe_BulletBroadphaseOnly(benchmark::State& state) {
  BulletScene scene;
  for (int i = 0; i < 10; ++i) scene.Step();
  int k = 0;
  NoopRay cb;
  for (auto _ : state) {
    Vector3 prev = ArcPoint(k, 0);
    for (int i = 1; i <= kSegments; ++i) {
      const Vector3 p = ArcPoint(k, i);
      const Vector3 d = glm::normalize(p - prev);
      for (int j = 0; j < 3; ++j) {
        cb.m_rayDirectionInverse[j] = d[j] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[j];
        cb.m_signs[j] = cb.m_rayDirectionInverse[j] < 0.0;
      }
      cb.m_lambda_max = glm::length(p - prev);
      scene.broadphase.rayTest(btVector3(prev.x, prev.y, prev.z), btVector3(p.x, p.y, p.z), cb);
      prev = p;
    }
    ++k;
  }
  state.counters["candidates_per_arc"] = static_cast<double>(cb.n) / k;
}
BENCHMARK(BM_Probe_BulletBroadphaseOnly);
}  // namespace
