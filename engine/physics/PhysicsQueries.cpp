// Queries of PhysicsWorld: ray casts against the exact shapes of the colliders, candidates found by
// walking the broadphase trees (one walk for a run of neighbouring segments of a path).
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

  static ColliderEntry* EntryOf(const btDbvtNode* leaf) {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return static_cast<ColliderEntry*>(obj->getUserPointer());
  }
  bool Wants(const ColliderEntry* e) const { return e && (mask & (1u << e->layer)) && (!e->trigger || hitTriggers); }
  void Process(const btDbvtNode* leaf) override {
    ColliderEntry* e = EntryOf(leaf);
    if (Wants(e)) Consider(e);
  }
  // The exact shape decides.
  void Consider(ColliderEntry* e) {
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

bool PhysicsWorld::Impl::PrepareRay(Vector3 origin, Vector3& direction, float& maxDistance, const char* where,
                                    bool& reported) {
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
    if (reported) return false;
    reported = true;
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

namespace {

// The tree's bounds test is strict; a little slack keeps surfaces exactly at the end of the ray, or
// grazed by it, as candidates. The exact shape test decides.
constexpr float kSlack = 1e-3f;
// Path segments that share one broadphase walk.
constexpr int kRunLength = 16;

// A ray as Bullet's tree test takes it.
struct TreeRay {
  btVector3 from, to, inverse;
  unsigned int signs[3];
  btScalar lambdaMax;
  TreeRay(Vector3 origin, Vector3 dir, float maxDistance)
      : from(ToBt(origin)), to(ToBt(origin + dir * (maxDistance + kSlack))), lambdaMax(maxDistance + kSlack) {
    for (int i = 0; i < 3; ++i) {
      inverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
      signs[i] = inverse[i] < 0.0;
    }
  }
};

const btVector3 kSlackVector(kSlack, kSlack, kSlack);

}  // namespace

void PhysicsWorld::Impl::Cast(RayQuery& q) {
  SyncOncePerFrame();
  TreeRay r(q.origin, q.dir, q.maxDistance);
  for (const btDbvt& tree : broadphase.m_sets)
    tree.rayTestInternal(tree.m_root, r.from, r.to, r.inverse, r.signs, r.lambdaMax, -kSlackVector, kSlackVector,
                         rayStack, q);
}

void PhysicsWorld::Impl::GatherCandidates(const btVector3& lo, const btVector3& hi, uint32_t mask, bool hitTriggers) {
  pathCandidates.clear();
  RayQuery filter;
  filter.mask = mask;
  filter.hitTriggers = hitTriggers;
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    rayStack.resize(0);
    rayStack.push_back(tree.m_root);
    while (rayStack.size() > 0) {
      const btDbvtNode* node = rayStack[rayStack.size() - 1];
      rayStack.pop_back();
      if (!Intersect(node->volume, box)) continue;
      if (node->isinternal()) {
        rayStack.push_back(node->childs[0]);
        rayStack.push_back(node->childs[1]);
        continue;
      }
      ColliderEntry* e = RayQuery::EntryOf(node);
      // The bounds exactly as the tree walk of a single cast widens them.
      if (filter.Wants(e))
        pathCandidates.push_back({node->volume.Mins() - kSlackVector, node->volume.Maxs() - -kSlackVector, e});
    }
  }
}

int PhysicsWorld::Impl::CastRun(std::span<const Vector3> points, int first, int last, RayQuery& q, bool& reported) {
  for (int i = first; i <= last; ++i) {
    Vector3 origin = points[static_cast<size_t>(i)];
    Vector3 dir = points[static_cast<size_t>(i) + 1] - origin;
    float maxDistance = glm::length(dir);
    if (!PrepareRay(origin, dir, maxDistance, "Physics.RaycastPath", reported)) continue;
    q.origin = origin;
    q.dir = dir;
    q.maxDistance = maxDistance;
    q.best = nullptr;
    // The leaf test of a single cast's tree walk, on the run's candidates.
    const TreeRay r(origin, dir, maxDistance);
    for (const PathCandidate& c : pathCandidates) {
      const btVector3 bounds[2] = {c.lo, c.hi};
      btScalar tmin = 1;
      if (btRayAabb2(r.from, r.inverse, r.signs, bounds, tmin, 0, r.lambdaMax)) q.Consider(c.entry);
    }
    if (q.best) return i;
  }
  return -1;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction q) {
  hit = RaycastHit{};
  bool reported = false;
  if (!impl_->PrepareRay(origin, direction, maxDistance, "Physics.Raycast", reported)) return false;
  Impl::RayQuery query = impl_->Query(origin, direction, maxDistance, layerMask, q);
  impl_->Cast(query);
  if (!query.best) return false;
  hit.point = origin + direction * query.bestT;
  hit.normal = query.bestNormal;
  hit.distance = query.bestT;
  hit.collider = query.best->collider;
  return true;
}

int PhysicsWorld::RaycastPath(std::span<const Vector3> points, RaycastHit& hit, uint32_t layerMask,
                              QueryTriggerInteraction q) {
  hit = RaycastHit{};
  const int segments = static_cast<int>(points.size()) - 1;
  if (segments < 1) return -1;
  impl_->SyncOncePerFrame();
  Impl::RayQuery query = impl_->Query(Vector3(0.0f), Vector3(0.0f), 0, layerMask, q);
  bool reported = false;
  for (int first = 0; first < segments; first += kRunLength) {
    const int last = std::min(first + kRunLength, segments) - 1;
    // The run's bounds. Whatever a segment's tree test accepts lies within its ends' box widened by
    // twice the slack (once on the ray's end, once on the bounds); the rest of the margin covers
    // rounding. Segments with a non-finite end meet nothing and add nothing.
    Vector3 lo(Mathf::Infinity), hi(-Mathf::Infinity);
    for (int i = first; i <= last + 1; ++i)
      if (const Vector3& p = points[static_cast<size_t>(i)]; Finite(p)) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    if (lo.x > hi.x) {
      impl_->pathCandidates.clear();
      impl_->CastRun(points, first, last, query, reported);  // only to report them
      continue;
    }
    const Vector3 a = glm::abs(lo), b = glm::abs(hi);
    const float reach = std::max({a.x, a.y, a.z, b.x, b.y, b.z});
    const Vector3 margin(2 * kSlack + 1e-2f + 1e-5f * reach);
    impl_->GatherCandidates(ToBt(lo - margin), ToBt(hi + margin), layerMask, query.hitTriggers);
    const int k = impl_->CastRun(points, first, last, query, reported);
    if (k < 0) continue;
    hit.point = query.origin + query.dir * query.bestT;
    hit.normal = query.bestNormal;
    hit.distance = query.bestT;
    hit.collider = query.best->collider;
    return k;
  }
  return -1;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> hits;
  bool reported = false;
  if (!impl_->PrepareRay(origin, direction, maxDistance, "Physics.RaycastAll", reported)) return hits;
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
