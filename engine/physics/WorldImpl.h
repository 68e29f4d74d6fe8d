// The inside of PhysicsWorld, shared by its three parts: bodies and sync (PhysicsWorld.cpp), contacts
// (PhysicsContacts.cpp) and queries (PhysicsQueries.cpp). Internal to the physics module: the only
// header besides the .cpp files that includes Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ComponentSupport.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/JointSet.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hr {

namespace physics_detail {

struct BodyEntry;

struct ColliderEntry {
  Collider* collider = nullptr;
  uint64_t id = 0;
  BodyEntry* body = nullptr;  // the body that moves it, or none (static)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCompoundShape> compound;  // only when the centre is off the origin
  std::unique_ptr<btRigidBody> object;
  WorldShape geom;       // exact shape for queries, as of the last sync
  uint64_t version = 0;  // transform version the simulation has seen
  Vector3 scale{1.0f};   // lossy scale baked into the shape
  int layer = 0;
  bool trigger = false;
  bool Primary() const;
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  uint64_t id = 0;
  ColliderEntry* primary = nullptr;  // the collider whose object is the simulated body
  std::unique_ptr<btSphereShape> placeholderShape;
  std::unique_ptr<btRigidBody> placeholder;  // the body when no collider on its object is enabled
  uint64_t version = 0;                      // transform version, placeholder only
  Vector3 preStepVelocity{0.0f};
  Vector3 prevPosition{0.0f}, curPosition{0.0f};
  Quaternion prevRotation{1, 0, 0, 0}, curRotation{1, 0, 0, 0};
  bool hasPose = false;
  btRigidBody* Body() const { return primary ? primary->object.get() : placeholder.get(); }
  bool Dynamic() const;
};

inline bool ColliderEntry::Primary() const { return body && body->primary == this; }
inline bool BodyEntry::Dynamic() const { return !rb->IsKinematic(); }

constexpr float kContactOffset = 0.01f;  // a manifold point closer than this counts as touching
constexpr float kMaxRayDistance = 1e5f;

// Marks the Bullet objects whose user pointer is a ColliderEntry (other Bullet worlds in the
// process, and placeholders, carry none).
constexpr int kColliderEntryTag = 0x48524345;

// Makes Bullet combine friction and restitution of a new contact point through the colliders'
// materials. Process-wide (Bullet's hooks are); objects without an entry combine as Bullet does.
void InstallMaterialCombine();

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

struct PairKey {
  uint64_t a = 0, b = 0;  // collider ids, a < b
  bool trigger = false;
  auto operator<=>(const PairKey&) const = default;
};

constexpr int kMaxTouchPoints = 4;  // a Bullet manifold holds at most four

struct Touch {
  PairKey key;
  ColliderEntry* ea = nullptr;                       // id key.a
  ColliderEntry* eb = nullptr;                       // id key.b
  std::array<ContactPoint, kMaxTouchPoints> points;  // normals from b towards a
  int count = 0;
};

struct LivePair {
  PairKey key;
  Collider* a = nullptr;
  Collider* b = nullptr;
};

enum class EventType { Enter, Stay, Exit };

struct ContactEvent {
  ContactEvent(EventType t, bool isTrigger, Ref<Collider> ca, Ref<Collider> cb)
      : type(t), trigger(isTrigger), a(std::move(ca)), b(std::move(cb)) {}
  EventType type;
  bool trigger;
  Ref<Collider> a, b;
  std::array<ContactPoint, kMaxTouchPoints> points;  // normals from b towards a; enter only
  int count = 0;
  Vector3 relativeVelocity{0.0f};  // of b relative to a
};

}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliderMap;
  std::unordered_map<const Rigidbody*, std::unique_ptr<BodyEntry>> bodyMap;
  std::vector<ColliderEntry*> colliders;  // by id: every walk goes in creation order
  std::vector<BodyEntry*> bodies;         // by id
  std::array<uint32_t, kLayerCount> masks;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  std::vector<LivePair> pairs;  // touching after the last step, sorted by key
  std::vector<Touch> touches;   // scratch
  uint64_t syncedFrame = ~0ull;
  JointSet joints;

  Impl();
  ~Impl();

  // Bodies and sync
  void MakeShape(ColliderEntry& e, const Transform& t);
  void AddToWorld(btRigidBody& o, int layer);
  void Destroy(ColliderEntry& e);
  // Stores a dynamic body's velocities in its component before its Bullet body goes away.
  static void CaptureVelocity(BodyEntry& b);
  void SetupDynamic(btRigidBody& o, const Rigidbody& rb);
  void Build(ColliderEntry& e);
  void RebuildCollider(ColliderEntry& e);
  bool ResizeSphere(ColliderEntry& e, const Transform& t);
  void DestroyPlaceholder(BodyEntry& b);
  void BuildPlaceholder(BodyEntry& b);
  // The first enabled collider on the body's own object, in component order.
  static ColliderEntry* ChoosePrimary(const BodyEntry& b);
  void RebuildBody(BodyEntry& b);
  static BodyEntry* FindBodyFor(const Collider& c);
  template <class T>
  static void InsertById(std::vector<T*>& list, T* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item, [](T* a, T* b) { return a->id < b->id; });
    list.insert(it, item);
  }
  void Sync();
  void ApplyForces(float dt);
  void WriteBack();
  void Step(float dt);
  void SyncOncePerFrame();

  // Contacts
  // Drops the pairs of a collider leaving the world, waking what rested on it so it can fall.
  void ForgetPairs(uint64_t id);
  void CollectTouches();
  // Appends the enter, stay and exit events of this step's touches against the last step's.
  void Diff(std::vector<ContactEvent>& events);
  void Deliver(const ContactEvent& ev, const Ref<Collider>& self, const Ref<Collider>& other, bool flip);
  void Dispatch(const std::vector<ContactEvent>& events);
  // Diff, then Dispatch: the contact part of a step.
  void DeliverContacts();
  static bool InWorld(const Ref<Collider>& c);
  // Storage reused from step to step, so a step in steady state allocates nothing. Event lists and
  // delivery scratch go one a nesting level, should a callback ever step the world; deques, so
  // growing keeps references to the outer levels valid.
  struct Delivery {
    std::vector<Ref<Component>> receivers;
    Collision collision;
  };
  std::deque<Delivery> deliveries;
  int deliverDepth = 0;
  std::deque<std::vector<ContactEvent>> eventLists;
  int dispatchDepth = 0;
  std::vector<LivePair> nextPairs;

  // Queries
  struct RayQuery;
  btAlignedObjectArray<const btDbvtNode*> rayStack;
  // A collider a run of path segments may meet: its broadphase bounds widened by the ray slack.
  struct PathCandidate {
    btVector3 lo, hi;
    ColliderEntry* entry;
  };
  std::vector<PathCandidate> pathCandidates;  // scratch
  // False for a ray that meets nothing; a non-finite one is logged unless `reported` already is.
  bool PrepareRay(Vector3 origin, Vector3& direction, float& maxDistance, const char* where, bool& reported);
  RayQuery Query(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction q) const;
  void Cast(RayQuery& q);
  // The colliders in the mask whose broadphase bounds overlap [lo, hi], into pathCandidates.
  void GatherCandidates(const btVector3& lo, const btVector3& hi, uint32_t mask, bool hitTriggers);
  // Segments first..last of the path against pathCandidates; the first that meets one, or -1.
  int CastRun(std::span<const Vector3> points, int first, int last, RayQuery& q, bool& reported);
};

}  // namespace hr
