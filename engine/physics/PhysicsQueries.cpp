// Queries of PhysicsWorld: ray casts against the exact shapes of the colliders, candidates found by
// walking the broadphase trees.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/WorldImpl.h"

namespace hr {

// Walks the broadphase trees itself: the leaves' bounds are tested by Bullet's tree code, then the
// exact shape decides. No virtual call per candidate and no stack allocated per ray.
struct PhysicsWorld::Impl::RayQuery : btDbvt::ICollide {
  Vector3 origin, dir;
  float maxDistance;
  uint32_t mask;
  bool hitTriggers;
  bool all = false;
  // Closest hit
  ColliderEntry* best = nullptr;
  float bestT = 0;
  Vector3 bestNormal{0.0f};
  std::vector<RaycastHit>* hits = nullptr;

  void Process(const btDbvtNode* leaf) override {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* e = static_cast<ColliderEntry*>(obj->getUserPointer());
    if (!e || !(mask & (1u << e->layer)) || (e->trigger && !hitTriggers)) return;
    float t;
    Vector3 n;
    if (!RayShape(e->geom, origin, dir, maxDistance, t, n)) return;
    if (all) {
      hits->push_back({origin + dir * t, n, t, e->collider});
    } else if (!best || t < bestT || (t == bestT && e->id < best->id)) {
      best = e;
      bestT = t;
      bestNormal = n;
    }
  }
};

bool PhysicsWorld::Impl::PrepareRay(Vector3 origin, Vector3& direction, float& maxDistance, const char* where) {
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
    Log::Errorf("{}: origin ({}, {}, {}) or direction ({}, {}, {}) is not finite", where, origin.x, origin.y, origin.z,
                direction.x, direction.y, direction.z);
    return false;
  }
  const float len = glm::length(direction);
  if (len < 1e-12f || maxDistance <= 0) return false;
  direction /= len;
  maxDistance = std::min(maxDistance, kMaxRayDistance);
  return true;
}

PhysicsWorld::Impl::RayQuery PhysicsWorld::Impl::Query(Vector3 origin, Vector3 direction, float maxDistance,
                                                       uint32_t layerMask, QueryTriggerInteraction q) const {
  RayQuery query;
  query.origin = origin;
  query.dir = direction;
  query.maxDistance = maxDistance;
  query.mask = layerMask;
  query.hitTriggers =
      q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  return query;
}

void PhysicsWorld::Impl::Cast(RayQuery& q) {
  SyncOncePerFrame();
  // The tree's bounds test is strict; a little slack keeps surfaces exactly at the end of the ray,
  // or grazed by it, as candidates. The exact shape test decides.
  constexpr float kSlack = 1e-3f;
  const btVector3 from = ToBt(q.origin);
  const btVector3 to = ToBt(q.origin + q.dir * (q.maxDistance + kSlack));
  btVector3 inverse;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    inverse[i] = q.dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / q.dir[i];
    signs[i] = inverse[i] < 0.0;
  }
  const btVector3 slack(kSlack, kSlack, kSlack);
  for (const btDbvt& tree : broadphase.m_sets)
    tree.rayTestInternal(tree.m_root, from, to, inverse, signs, q.maxDistance + kSlack, -slack, slack, rayStack, q);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction q) {
  hit = RaycastHit{};
  if (!impl_->PrepareRay(origin, direction, maxDistance, "Physics.Raycast")) return false;
  Impl::RayQuery query = impl_->Query(origin, direction, maxDistance, layerMask, q);
  impl_->Cast(query);
  if (!query.best) return false;
  hit.point = origin + direction * query.bestT;
  hit.normal = query.bestNormal;
  hit.distance = query.bestT;
  hit.collider = query.best->collider;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> hits;
  if (!impl_->PrepareRay(origin, direction, maxDistance, "Physics.RaycastAll")) return hits;
  Impl::RayQuery query = impl_->Query(origin, direction, maxDistance, layerMask, q);
  query.all = true;
  query.hits = &hits;
  impl_->Cast(query);
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
  });
  return hits;
}

}  // namespace hr
