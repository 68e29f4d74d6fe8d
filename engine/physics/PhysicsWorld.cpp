/*
 * Keeps a Bullet world in step with the engine's colliders and rigidbodies. A component registered
 * here gets an entry owned by a map and listed by id. A body is simulated through the Bullet
 * object of one collider on its own game object, or through a small placeholder when there is
 * none, while its other colliders follow as kinematic objects. Transform versions tell Sync what
 * moved since the simulation last looked, so code here that writes a transform must store the new
 * version as well. Bullet objects are replaced on a rebuild, with velocities carried across in the
 * component.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/HeapCounter.h"
#include "engine/core/Log.h"
#include "engine/physics/WorldImpl.h"

namespace hr {

PhysicsWorld::Impl::Impl() {
  // Bit b of masks[a] is set while layers a and b may touch. Every change here is made to both
  // rows, so the table stays symmetric.
  masks.fill(kAllLayers);
  world.setGravity(ToBt(gravity));
  // Static colliders rarely move: their bounds are refreshed when they do, not every step.
  world.setForceUpdateAllAabbs(false);
  // Every penetration is pushed out by the split impulse, never by added velocity: a bouncing ball
  // leaves with the speed its bounciness gives, not with extra from how deep it sank in one step.
  world.getSolverInfo().m_splitImpulse = true;
  world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  InstallMaterialCombine();
  // The query scratch starts at the depth Bullet's own ray walk starts with, so the first deep walk
  // of a running game does not grow it mid-frame.
  rayStack.reserve(128);
  pathCandidates.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world holds raw pointers, and the maps that own the objects are destroyed before it.
  // Taking the objects out here keeps the world's own destructor from reaching freed memory.
  for (ColliderEntry* e : colliders)
    if (e->object) world.removeRigidBody(e->object.get());
  for (BodyEntry* b : bodies)
    if (b->placeholder) world.removeRigidBody(b->placeholder.get());
}

// --- building -------------------------------------------------------------------------------

void PhysicsWorld::Impl::MakeShape(ColliderEntry& e, const Transform& t) {
  const Vector3 lossy = t.LossyScale();
  const Vector3 s = glm::abs(lossy);
  // The signed scale is stored, not its absolute value, because Sync compares it with the
  // transform's signed scale to decide whether the shape is still right.
  e.scale = lossy;
  e.compound.reset();
  Collider* c = e.collider;
  if (auto* box = dynamic_cast<BoxCollider*>(c)) {
    // Bullet takes half extents: size (2, 1, 1) at scale (1, -2, 1) gives (1, 1, 0.5). The floor
    // keeps a box with a zero size or scale from degenerating.
    const Vector3 h = glm::max(box->Size() * s * 0.5f, Vector3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(ToBt(h));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one.
    shape->setMargin(std::max(1e-4f, std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z}))));
    e.shape = std::move(shape);
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 1) becomes
    // 1.
    e.shape = std::make_unique<btSphereShape>(std::max(1e-4f, sphere->Radius() * std::max({s.x, s.y, s.z})));
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
    const int d = cap->Direction();
    // The two axes other than the capsule's own scale its radius, and the larger one wins.
    const float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    const float r = std::max(1e-4f, cap->Radius() * across);
    // Height() spans the whole capsule, while Bullet wants only the part between the cap centres:
    // height 2 with radius 0.5 gives 1. A capsule shorter than its two caps ends at 0, which is a
    // sphere.
    const float h = std::max(0.0f, cap->Height() * s[d] - 2 * r);
    if (d == 0)
      e.shape = std::make_unique<btCapsuleShapeX>(r, h);
    else if (d == 2)
      e.shape = std::make_unique<btCapsuleShapeZ>(r, h);
    else
      e.shape = std::make_unique<btCapsuleShape>(r, h);
  } else if (dynamic_cast<PlaneCollider*>(c)) {
    // Infinite: the centre's offset along the normal is the plane's constant, not a compound child.
    e.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), c->Center().y * lossy.y);
    return;
  } else {
    e.shape = std::make_unique<btSphereShape>(0.5f);
  }
  // The signed scale moves the centre to the mirrored side under a negative scale: centre x 1 at
  // scale x -2 lands at -2.
  const Vector3 offset = c->Center() * lossy;
  if (offset != Vector3(0.0f)) {
    // The compound shifts the shape while the Bullet object's origin stays on the transform's
    // position, so poses copy across without correction. It refers to the child by raw pointer;
    // the entry owns both.
    e.compound = std::make_unique<btCompoundShape>(false, 1);
    e.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)), e.shape.get());
  }
}

void PhysicsWorld::Impl::AddToWorld(btRigidBody& o, int layer) {
  // The layer is the object's single group bit. Bullet's default filter needs each object's group
  // in the other's mask, and it reads both when the object is added, so a later change to masks
  // needs a re-add.
  world.addRigidBody(&o, static_cast<int>(1u << layer), static_cast<int>(masks[layer]));
}

// Goes from user to used: the world lets go of the object, the object of its shape, and the
// compound of its child. Another order would leave a pointer to freed memory on the way. An entry
// that was not built yet passes through unharmed.
void PhysicsWorld::Impl::Destroy(ColliderEntry& e) {
  if (e.object) world.removeRigidBody(e.object.get());
  e.object.reset();
  e.compound.reset();
  e.shape.reset();
}

void PhysicsWorld::Impl::CaptureVelocity(BodyEntry& b) {
  btRigidBody* o = b.Body();
  // Asks the Bullet object rather than the component, whose kinematic setting may already have
  // changed. A kinematic object leaves the stored velocities alone, so they are still there when
  // the body turns dynamic.
  if (!o || o->isStaticOrKinematicObject()) return;
  b.rb->velocity_ = FromBt(o->getLinearVelocity());
  b.rb->angularVelocity_ = FromBt(o->getAngularVelocity());
}

// Gives a freshly made dynamic object the velocities kept in the component, which is how motion
// survives a rebuild. Runs after the object joins the world, since joining may set its gravity
// too.
void PhysicsWorld::Impl::SetupDynamic(btRigidBody& o, const Rigidbody& rb) {
  o.setGravity(rb.UseGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
  o.setLinearVelocity(ToBt(rb.velocity_));
  o.setAngularVelocity(ToBt(rb.angularVelocity_));
  o.activate(true);
}

// Replaces the entry's Bullet object and shape from the component's present state. The caller must
// have set e.body and the body's primary, as these decide between dynamic, kinematic and static,
// and must have captured the velocity if it is to be kept.
void PhysicsWorld::Impl::Build(ColliderEntry& e) {
  Destroy(e);
  Collider& c = *e.collider;
  const Transform& t = c.GetTransform();
  MakeShape(e, t);
  btCollisionShape* shape = e.compound ? static_cast<btCollisionShape*>(e.compound.get()) : e.shape.get();
  // Only the primary collider carries the body's mass. Another collider of the same body gets mass
  // 0 and is moved by its transform.
  const Rigidbody* rb = e.Primary() ? e.body->rb : nullptr;
  const bool dynamic = rb && !rb->IsKinematic();
  const float mass = dynamic ? rb->Mass() : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  // What Bullet's own combining would see; contacts between colliders combine through the materials.
  const PhysicsMaterialSettings& material = c.EffectiveMaterial();
  info.m_friction = material.friction;
  info.m_restitution = material.bounciness;
  e.object = std::make_unique<btRigidBody>(info);
  btRigidBody& o = *e.object;
  o.setUserIndex(kColliderEntryTag);
  const btTransform pose = PoseOf(t);
  o.setWorldTransform(pose);
  // With both poses equal, Bullet sees no movement from the origin to the starting place and
  // derives no velocity from it.
  o.setInterpolationWorldTransform(pose);
  int flags = o.getCollisionFlags();
  if (!dynamic) flags |= e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // Must be set before the object joins the world, because Bullet hands its gravity to a dynamic
  // object at that moment and again on each setGravity unless this flag is present.
  if (dynamic && !rb->UseGravity()) o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // A sphere's inertia is the same about every axis: it has no gyroscopic torque to integrate.
  if (dynamic && !e.compound && dynamic_cast<SphereCollider*>(&c))
    o.setFlags(o.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  // Moved by their transform: kept awake so they keep raising contacts.
  if (e.body && !dynamic) o.setActivationState(DISABLE_DEACTIVATION);
  // The entry is heap-allocated and owned by colliderMap, so this address stays good while the map
  // grows.
  o.setUserPointer(&e);
  e.layer = c.GetGameObject().Layer();
  e.trigger = c.IsTrigger();
  AddToWorld(o, e.layer);
  if (dynamic) SetupDynamic(o, *rb);
  // Marks the transform as seen, so the next Sync does not take the pose just built for a move.
  e.version = t.Version();
  e.geom = c.ComputeWorldShape();
}

void PhysicsWorld::Impl::RebuildCollider(ColliderEntry& e) {
  // Build destroys the object that holds the live velocity, so it is read first. Colliders that
  // are not primary have no velocity of their own to keep.
  if (e.Primary()) CaptureVelocity(*e.body);
  Build(e);
}

// A centred sphere that only changed size (a ball squashing in a hand) is resized where it is:
// rebuilding would allocate a shape and a body on every frame of the animation.
bool PhysicsWorld::Impl::ResizeSphere(ColliderEntry& e, const Transform& t) {
  auto* sphere = dynamic_cast<SphereCollider*>(e.collider);
  // With an offset centre the compound would need rebuilding too, so false sends the caller to the
  // full rebuild.
  if (!sphere || e.compound || !e.object || sphere->Center() != Vector3(0.0f)) return false;
  const Vector3 lossy = t.LossyScale();
  const Vector3 s = glm::abs(lossy);
  auto& shape = static_cast<btSphereShape&>(*e.shape);
  shape.setUnscaledRadius(std::max(1e-4f, sphere->Radius() * std::max({s.x, s.y, s.z})));
  e.scale = lossy;
  btRigidBody& o = *e.object;
  if (e.Primary() && e.body->Dynamic()) {
    // Inertia grows with the square of the radius, so a dynamic body needs new mass properties or
    // it would spin as if it still had the old size.
    const float mass = e.body->rb->Mass();
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(mass, inertia);
    o.setMassProps(mass, inertia);
    o.updateInertiaTensor();
  }
  // Pose, bounds, version and query shape are still old here; Sync goes on to refresh them.
  return true;
}

void PhysicsWorld::Impl::DestroyPlaceholder(BodyEntry& b) {
  if (b.placeholder) world.removeRigidBody(b.placeholder.get());
  b.placeholder.reset();
  b.placeholderShape.reset();
}

// Makes a body that has no usable collider still fall, take forces and report a velocity. The
// small sphere serves to give it an inertia.
void PhysicsWorld::Impl::BuildPlaceholder(BodyEntry& b) {
  DestroyPlaceholder(b);
  const Rigidbody& rb = *b.rb;
  const bool dynamic = !rb.IsKinematic();
  const float mass = dynamic ? rb.Mass() : 0.0f;
  b.placeholderShape = std::make_unique<btSphereShape>(0.05f);
  btVector3 inertia(0, 0, 0);
  if (dynamic) b.placeholderShape->calculateLocalInertia(mass, inertia);
  b.placeholder = std::make_unique<btRigidBody>(
      btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, b.placeholderShape.get(), inertia));
  btRigidBody& o = *b.placeholder;
  const Transform& t = rb.GetTransform();
  o.setWorldTransform(PoseOf(t));
  o.setInterpolationWorldTransform(PoseOf(t));
  if (!dynamic) {
    o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    o.setActivationState(DISABLE_DEACTIVATION);
  } else if (!rb.UseGravity()) {
    o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  }
  world.addRigidBody(&o, 0, 0);  // touches nothing; rays skip it (no entry)
  if (dynamic) SetupDynamic(o, rb);
  b.version = t.Version();
}

// The test on the entry's body skips colliders that are not in the world or not yet assigned to
// this body, so callers set both links before asking.
ColliderEntry* PhysicsWorld::Impl::ChoosePrimary(const BodyEntry& b) {
  for (const auto& comp : b.rb->GetGameObject().Components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->entry_ && c->entry_->body == &b) {
      if (b.Dynamic() && dynamic_cast<PlaneCollider*>(c)) continue;  // no mass: it cannot be the body
      return c->entry_;
    }
  // Null tells RebuildBody to make a placeholder.
  return nullptr;
}

// Chooses the primary again and rebuilds what the choice affects. Velocity is captured while the
// old Bullet body still exists, and goes into the new one through SetupDynamic.
void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
  CaptureVelocity(b);
  ColliderEntry* np = ChoosePrimary(b);
  ColliderEntry* old = b.primary;
  DestroyPlaceholder(b);
  // Set before any Build, since Build asks Primary() to choose the mass and flags. A former
  // primary is then rebuilt as a follower without mass.
  b.primary = np;
  if (old && old != np) Build(*old);
  if (np)
    Build(*np);
  else
    BuildPlaceholder(b);
}

BodyEntry* PhysicsWorld::Impl::FindBodyFor(const Collider& c) {
  // Starts at the collider's own object and climbs, so the nearest registered body wins: with
  // bodies on both a parent and a grandparent, the parent's moves the collider.
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
    for (const auto& comp : t->GetGameObject().Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->entry_) return rb->entry_;
  return nullptr;
}

// --- the step -------------------------------------------------------------------------------

void PhysicsWorld::Impl::Sync() {
  for (ColliderEntry* e : colliders) {
    const Transform& t = e->collider->GetTransform();
    const uint64_t v = t.Version();
    const int layer = e->collider->GetGameObject().Layer();
    // The usual way out: nothing is done for a collider whose transform and layer are as the
    // simulation last saw them.
    if (v == e->version && layer == e->layer) continue;
    // A new layer needs new filter bits, and so a re-add. For a new scale ResizeSphere is tried
    // first and does its work inside this condition; only when it refuses is the collider rebuilt.
    if (layer != e->layer || (t.LossyScale() != e->scale && !ResizeSphere(*e, t))) {
      RebuildCollider(*e);
      continue;
    }
    // Reparented under (or away from) a body: it moves with its new body from now on.
    if (!e->Primary())
      if (BodyEntry* nb = FindBodyFor(*e->collider); nb != e->body) {
        e->body = nb;
        Build(*e);
        continue;
      }
    btRigidBody& o = *e->object;
    const btTransform pose = PoseOf(t);
    o.setWorldTransform(pose);
    if (e->Primary() && e->body->Dynamic()) {
      o.setInterpolationWorldTransform(pose);  // a teleport: no velocity from it
      o.activate(true);
    } else if (!e->body) {
      o.setInterpolationWorldTransform(pose);
    }
    // Kinematic ones keep their old interpolation pose, so Bullet derives their velocity from the move.
    world.updateSingleAabb(&o);
    e->version = v;
    // Queries use this exact shape, so it has to follow the pose given to Bullet.
    e->geom = e->collider->ComputeWorldShape();
  }
  for (BodyEntry* b : bodies) {
    // A body with a primary was already handled through that collider in the loop above.
    if (b->primary) continue;
    const Transform& t = b->rb->GetTransform();
    if (t.Version() == b->version) continue;
    b->placeholder->setWorldTransform(PoseOf(t));
    // A dynamic placeholder was teleported, so it gains no velocity from the jump. A kinematic one
    // keeps its old interpolation pose, from which Bullet works out its velocity.
    if (b->Dynamic()) b->placeholder->setInterpolationWorldTransform(PoseOf(t));
    b->version = t.Version();
  }
}

void PhysicsWorld::Impl::ApplyForces(float dt) {
  for (BodyEntry* b : bodies) {
    Rigidbody& rb = *b->rb;
    btRigidBody& o = *b->Body();
    if (!b->Dynamic()) {
      // Forces do not move a kinematic body. They are dropped here so they cannot pile up and all
      // act at once when it turns dynamic.
      rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3(0.0f);
      rb.pendingAngularAcceleration_ = rb.pendingAngularChange_ = Vector3(0.0f);
      rb.pendingTorque_ = rb.pendingTorqueImpulse_ = Vector3(0.0f);
      b->preStepVelocity = FromBt(o.getLinearVelocity());
      continue;
    }
    const bool pushed = rb.pendingAcceleration_ != Vector3(0.0f) || rb.pendingVelocityChange_ != Vector3(0.0f) ||
                        rb.pendingAngularAcceleration_ != Vector3(0.0f) || rb.pendingAngularChange_ != Vector3(0.0f) ||
                        rb.pendingTorque_ != Vector3(0.0f) || rb.pendingTorqueImpulse_ != Vector3(0.0f);
    // Bullet does not integrate a sleeping body, so a push has to wake it before the isActive test
    // below.
    if (pushed) o.activate(true);
    Vector3 v = FromBt(o.getLinearVelocity()) + rb.pendingAcceleration_ * dt + rb.pendingVelocityChange_;
    Vector3 w = FromBt(o.getAngularVelocity()) + rb.pendingAngularAcceleration_ * dt + rb.pendingAngularChange_;
    // Drag acts after the pending changes, so they are damped in the same step. Drag 2 at dt 0.02
    // multiplies the velocity by 1 / 1.04, about 0.96, and even a huge drag cannot reverse its
    // direction.
    if (rb.settings_.drag > 0) v *= 1.0f / (1.0f + rb.settings_.drag * dt);
    if (rb.settings_.angularDrag > 0) w *= 1.0f / (1.0f + rb.settings_.angularDrag * dt);
    if (o.isActive()) {
      o.setLinearVelocity(ToBt(v));
      o.setAngularVelocity(ToBt(w));
    }
    // Torques go through Bullet because their effect depends on the body's inertia. They follow
    // setAngularVelocity, which would otherwise overwrite what the torque impulse adds.
    if (rb.pendingTorque_ != Vector3(0.0f)) o.applyTorque(ToBt(rb.pendingTorque_));
    if (rb.pendingTorqueImpulse_ != Vector3(0.0f)) o.applyTorqueImpulse(ToBt(rb.pendingTorqueImpulse_));
    rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3(0.0f);
    rb.pendingAngularAcceleration_ = rb.pendingAngularChange_ = Vector3(0.0f);
    rb.pendingTorque_ = rb.pendingTorqueImpulse_ = Vector3(0.0f);
    b->preStepVelocity = v;
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (BodyEntry* b : bodies) {
    // A kinematic body is driven by its transform, so there is nothing to write back.
    if (!b->Dynamic()) continue;
    btRigidBody& o = *b->Body();
    Transform& t = b->rb->GetTransform();
    const bool interpolate = b->rb->Interpolation() == RigidbodyInterpolation::Interpolate;
    if (!o.isActive()) {
      if (interpolate) {
        // Ends the blend for a body that fell asleep: with both poses equal, OnRender shows the
        // resting pose whatever its alpha.
        b->prevPosition = b->curPosition;
        b->prevRotation = b->curRotation;
      }
      continue;
    }
    const btTransform& pose = o.getWorldTransform();
    const Vector3 p = FromBt(pose.getOrigin());
    const Quaternion q = FromBt(pose.getRotation());
    if (interpolate) {
      // On the first step there is no earlier pose, so both ends get the new one; otherwise the
      // body would be drawn sliding in from the world origin.
      b->prevPosition = b->hasPose ? b->curPosition : p;
      b->prevRotation = b->hasPose ? b->curRotation : q;
      b->curPosition = p;
      b->curRotation = q;
      b->hasPose = true;
    }
    t.SetPositionAndRotation(p, q);
    if (b->primary) {
      // Recording the version after the write keeps the next Sync from treating the simulation's
      // own result as a teleport.
      b->primary->version = t.Version();
      b->primary->geom = b->primary->collider->ComputeWorldShape();
    } else {
      b->version = t.Version();
    }
  }
}

void PhysicsWorld::Impl::Step(float dt) {
  if (colliders.empty() && bodies.empty()) return;
  // Sync goes first, as it may replace the Bullet bodies that forces are applied to. Contact
  // callbacks go last, when the poses are written back and the loops over the entry lists are
  // finished, because a callback may remove entries.
  Sync();
  ApplyForces(dt);
  joints.BeforeStep(world);
  // Zero substeps makes Bullet advance by exactly dt in one step, leaving the engine's fixed step
  // in charge of the timing.
  world.stepSimulation(dt, 0, dt);
  joints.AfterStep(world);
  WriteBack();
  CollectTouches();
  DeliverContacts();
}

void PhysicsWorld::Impl::SyncOncePerFrame() {
  Engine* e = Engine::TryCurrent();
  const uint64_t frame = e ? e->GetTimeState().frameCount : 0;
  // syncedFrame starts at the largest value, so the first call gets through. A transform moved
  // after this frame's sync is seen at the next step, or sooner through SyncTransforms.
  if (frame == syncedFrame) return;
  syncedFrame = frame;
  Sync();
}

namespace {
// The last engine asked for and its world: the facade is called per ray, a hundred times a frame.
// Cleared when that world goes away, so a new engine at the same address looks it up afresh.
Engine* g_cachedEngine = nullptr;
PhysicsWorld* g_cachedWorld = nullptr;

bool LayerPairInRange(int a, int b) { return a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount; }
}  // namespace

namespace {
// Bullet allocates through malloc, not operator new: its allocations are reported to the heap
// counter so "a step allocates nothing" covers the simulation too.
void* CountedBulletAlloc(size_t size) {
  heap::NoteLibraryAllocation();
  return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }

// The allocator hooks are process-wide and must be in place before Impl's Bullet members allocate,
// so that memory is freed by the partner of the function that gave it. The static makes this
// happen once, however many worlds there are.
std::unique_ptr<PhysicsWorld::Impl> MakeImpl() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(&CountedBulletAlloc, &BulletFree);
    return true;
  }();
  (void)installed;
  return std::make_unique<PhysicsWorld::Impl>();
}
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(MakeImpl()) {}
PhysicsWorld::~PhysicsWorld() {
  if (g_cachedWorld == this) g_cachedEngine = nullptr, g_cachedWorld = nullptr;
  // Components that outlive the world must not point into it.
  for (ColliderEntry* e : impl_->colliders) e->collider->entry_ = nullptr;
  // Without an entry, the accessors here fall back on the values stored in the component.
  for (BodyEntry* b : impl_->bodies) b->rb->entry_ = nullptr;
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  if (g_cachedEngine != &engine) {
    g_cachedWorld = &engine.GetOrAddSubsystem<PhysicsWorld>();
    g_cachedEngine = &engine;
  }
  return *g_cachedWorld;
}

void PhysicsWorld::OnFixedStep(float fixedDelta) { impl_->Step(fixedDelta); }

void PhysicsWorld::OnRender() {
  const TimeState& ts = Engine::Current().GetTimeState();
  if (ts.fixedDeltaTime <= 0) return;
  // How far the frame lies past the last fixed step: time 1.01, fixed time 1.00 and step 0.02 give
  // 0.5, halfway between the previous and current poses. The picture therefore trails the
  // simulation by up to one step.
  const float alpha = Mathf::Clamp01(static_cast<float>((ts.time - ts.fixedTime) / ts.fixedDeltaTime));
  for (BodyEntry* b : impl_->bodies) {
    if (!b->hasPose || !b->Dynamic() || b->rb->Interpolation() != RigidbodyInterpolation::Interpolate) continue;
    Transform& t = b->rb->GetTransform();
    t.SetPositionAndRotation(glm::mix(b->prevPosition, b->curPosition, alpha),
                             glm::slerp(b->prevRotation, b->curRotation, alpha));
    // Shown, not simulated: the next step must not take it for a teleport.
    if (b->primary)
      b->primary->version = t.Version();
    else
      b->version = t.Version();
  }
}

void PhysicsWorld::OnGameObjectDestroying(GameObject& go) {
  // Colliders leave before the body, or removing the body would first rebuild them as static or as
  // followers of a body further up.
  for (const auto& comp : go.Components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->entry_) Remove(*c);
  for (const auto& comp : go.Components())
    if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->entry_) Remove(*rb);
}

void PhysicsWorld::ApplySettings(const PhysicsSettings& s) {
  SetGravity(s.gravity);
  SetQueriesHitTriggers(s.queriesHitTriggers);
  // Starts again from all layers touching, so pairs ignored earlier do not outlast the new
  // settings.
  impl_->masks.fill(kAllLayers);
  for (auto [a, b] : s.ignoreLayerCollisions) {
    if (!LayerPairInRange(a, b)) {
      Log::Errorf("Physics settings: layer pair ({}, {}) is out of range 0..31; ignored", a, b);
      continue;
    }
    impl_->masks[a] &= ~(1u << b);
    impl_->masks[b] &= ~(1u << a);
  }
  // The masks reach Bullet when an object is added, so every collider is rebuilt to pick up its
  // row.
  for (ColliderEntry* e : impl_->colliders) impl_->RebuildCollider(*e);
}

Vector3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
  if (!Finite(g)) {
    Log::Errorf("Physics.gravity: ({}, {}, {}) is not finite; kept ({}, {}, {})", g.x, g.y, g.z, impl_->gravity.x,
                impl_->gravity.y, impl_->gravity.z);
    return;
  }
  impl_->gravity = g;
  impl_->world.setGravity(ToBt(g));
  // Bullet passes the new gravity to awake bodies only; sleeping ones get it here, and wake.
  for (BodyEntry* b : impl_->bodies)
    if (b->Dynamic() && b->rb->UseGravity()) {
      b->Body()->setGravity(ToBt(g));
      b->Body()->activate(true);
    }
}

bool PhysicsWorld::QueriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!LayerPairInRange(layer1, layer2)) {
    Log::Errorf("Physics.IgnoreLayerCollision: layers ({}, {}) must be in 0..31", layer1, layer2);
    return;
  }
  auto& m = impl_->masks;
  const uint32_t before1 = m[layer1], before2 = m[layer2];
  if (ignore) {
    // Ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. For a layer paired with
    // itself, both lines clear the same bit.
    m[layer1] &= ~(1u << layer2);
    m[layer2] &= ~(1u << layer1);
  } else {
    m[layer1] |= 1u << layer2;
    m[layer2] |= 1u << layer1;
  }
  // A repeated call ends here, since the rebuild below would wake every dynamic body on the two
  // layers.
  if (m[layer1] == before1 && m[layer2] == before2) return;
  // Re-adding gives the broadphase the new filter and lets it find (or drop) the pairs again.
  for (ColliderEntry* e : impl_->colliders)
    if (e->layer == layer1 || e->layer == layer2) impl_->RebuildCollider(*e);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (!LayerPairInRange(layer1, layer2)) {
    Log::Errorf("Physics.GetIgnoreLayerCollision: layers ({}, {}) must be in 0..31", layer1, layer2);
    return false;
  }
  return (impl_->masks[layer1] & (1u << layer2)) == 0;
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->bodies.size()); }

void PhysicsWorld::Add(Collider& c) {
  if (c.entry_) return;
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *owned;
  e.collider = &c;
  e.id = c.GetInstanceID();
  // ChoosePrimary recognises a collider by its entry, so this link and e.body must be in place
  // before RebuildBody runs.
  c.entry_ = &e;
  impl_->colliderMap[&c] = std::move(owned);
  Impl::InsertById(impl_->colliders, &e);
  e.body = Impl::FindBodyFor(c);
  // A collider on the body's own object may become its primary, so the body chooses again. One on
  // a child cannot, and leaves the body as it is.
  if (e.body && &e.body->rb->GetGameObject() == &c.GetGameObject()) impl_->RebuildBody(*e.body);
  // Still without an object when RebuildBody did not run or chose another collider; it is then
  // built as a follower or as static.
  if (!e.object) impl_->Build(e);
}

void PhysicsWorld::Remove(Collider& c) {
  ColliderEntry* e = c.entry_;
  if (!e) return;
  BodyEntry* body = e->body;
  const bool primary = e->Primary();
  // Must come before Destroy, which takes away the object holding the body's velocity.
  if (primary) Impl::CaptureVelocity(*body);
  impl_->Destroy(*e);
  impl_->ForgetPairs(e->id);
  // Cleared before RebuildBody, so that ChoosePrimary cannot pick the collider that is leaving.
  c.entry_ = nullptr;
  std::erase(impl_->colliders, e);
  if (primary) {
    // Keeps RebuildBody from building the old primary again. With neither primary nor placeholder,
    // its own capture finds no object and leaves the velocity saved above intact.
    body->primary = nullptr;
    impl_->RebuildBody(*body);
  }
  // Frees the entry, so it waits until nothing uses e any more.
  impl_->colliderMap.erase(&c);
}

void PhysicsWorld::Rebuild(Collider& c) {
  if (c.entry_) impl_->RebuildCollider(*c.entry_);
}

void PhysicsWorld::Add(Rigidbody& rb) {
  if (rb.entry_) return;
  for (Rigidbody* other : rb.GetGameObject().GetComponents<Rigidbody>())
    if (other != &rb && other->entry_) {
      Log::Errorf("{}: the object already has a Rigidbody; this one is not simulated", rb.DebugPath());
      return;
    }
  auto owned = std::make_unique<BodyEntry>();
  BodyEntry& b = *owned;
  b.rb = &rb;
  b.id = rb.GetInstanceID();
  rb.entry_ = &b;
  impl_->bodyMap[&rb] = std::move(owned);
  Impl::InsertById(impl_->bodies, &b);
  // Colliders below it now move with it.
  std::vector<ColliderEntry*> moved;
  for (ColliderEntry* e : impl_->colliders)
    if (BodyEntry* nb = Impl::FindBodyFor(*e->collider); nb != e->body) {
      if (e->Primary()) {
        Impl::CaptureVelocity(*e->body);
        e->body->primary = nullptr;  // a body further up loses a collider: it gets a placeholder below
        impl_->Destroy(*e);
        impl_->BuildPlaceholder(*e->body);
      }
      e->body = nb;
      moved.push_back(e);
    }
  // Chooses the primary among the colliders just assigned. The loop below relies on that choice
  // and rebuilds the rest as followers.
  impl_->RebuildBody(b);
  for (ColliderEntry* e : moved)
    if (!e->Primary()) impl_->Build(*e);
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  BodyEntry* b = rb.entry_;
  if (!b) return;
  // A body leaving the world (deactivated, say, on its way back to a pool) comes back at rest.
  rb.velocity_ = rb.angularVelocity_ = Vector3(0.0f);
  rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3(0.0f);
  rb.pendingAngularAcceleration_ = rb.pendingAngularChange_ = Vector3(0.0f);
  rb.pendingTorque_ = rb.pendingTorqueImpulse_ = Vector3(0.0f);
  impl_->DestroyPlaceholder(*b);
  // Cleared before the colliders look for a body again, so FindBodyFor passes over this one.
  rb.entry_ = nullptr;
  std::erase(impl_->bodies, b);
  b->primary = nullptr;
  for (ColliderEntry* e : impl_->colliders)
    if (e->body == b) {
      e->body = Impl::FindBodyFor(*e->collider);
      impl_->Build(*e);  // static, or moved by a body further up
    }
  // Frees the entry that b points to, after the last collider has let go of it.
  impl_->bodyMap.erase(&rb);
}

void PhysicsWorld::Rebuild(Rigidbody& rb) {
  if (rb.entry_) impl_->RebuildBody(*rb.entry_);
}

Vector3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
  if (!rb.entry_) return rb.velocity_;
  return FromBt(rb.entry_->Body()->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, Vector3 v) {
  // Kept even when the body is kinematic or outside the world: SetupDynamic applies it once a
  // dynamic object is built.
  rb.velocity_ = v;
  if (!rb.entry_ || !rb.entry_->Dynamic()) return;
  btRigidBody& o = *rb.entry_->Body();
  o.setLinearVelocity(ToBt(v));
  // A sleeping body would keep the new velocity without moving.
  o.activate(true);
}

Vector3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) const {
  if (!rb.entry_) return rb.angularVelocity_;
  return FromBt(rb.entry_->Body()->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, Vector3 w) {
  rb.angularVelocity_ = w;
  if (!rb.entry_ || !rb.entry_->Dynamic()) return;
  btRigidBody& o = *rb.entry_->Body();
  o.setAngularVelocity(ToBt(w));
  o.activate(true);
}

// Gives the simulated pose, which differs from the transform while OnRender shows a blend. On
// false, the outputs are left untouched.
bool PhysicsWorld::BodyPose(const Rigidbody& rb, Vector3& position, Quaternion& rotation) const {
  if (!rb.entry_) return false;
  const btTransform& pose = rb.entry_->Body()->getWorldTransform();
  position = FromBt(pose.getOrigin());
  rotation = FromBt(pose.getRotation());
  return true;
}

Rigidbody* Collider::AttachedRigidbody() const { return entry_ && entry_->body ? entry_->body->rb : nullptr; }

JointSet& PhysicsWorld::Joints() { return impl_->joints; }

// The pointer is good only until the next rebuild, which a layer, scale or primary change can
// cause, so fetch it again rather than keep it.
btRigidBody* physics_detail::SimulatedBody(const Rigidbody& rb) { return rb.entry_ ? rb.entry_->Body() : nullptr; }

void PhysicsWorld::Wake(Rigidbody& rb) {
  if (rb.entry_ && rb.entry_->Dynamic()) rb.entry_->Body()->activate(true);
}

}  // namespace hr
