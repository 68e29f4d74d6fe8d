// Contacts of PhysicsWorld: after a step, the touching pairs are read from Bullet's manifolds, diffed
// against the last step's, and delivered as trigger and collision callbacks to both sides.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/WorldImpl.h"

namespace hr {

namespace {

// Takes the velocity saved before the step, as the solver may already have changed the body's own
// by the time contacts are read. A collider without a body counts as standing still.
Vector3 VelocityOf(const ColliderEntry* e) { return e->body ? e->body->preStepVelocity : Vector3(0.0f); }

// The tag is tested before the cast because the user pointer is read as a ColliderEntry only for
// objects that carry it. Null sends the callers to Bullet's own per-object values.
const PhysicsMaterialSettings* MaterialOf(const btCollisionObject* o) {
  if (o->getUserIndex() != kColliderEntryTag) return nullptr;
  return &static_cast<const ColliderEntry*>(o->getUserPointer())->collider->EffectiveMaterial();
}

// Values are checked when set; the clamps keep a value changed behind the setters from reaching
// the solver as a negative friction or an energy-gaining bounce.
btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
  const PhysicsMaterialSettings* a = MaterialOf(o0);
  const PhysicsMaterialSettings* b = MaterialOf(o1);
  if (!a || !b) return std::clamp(o0->getFriction() * o1->getFriction(), btScalar(0), btScalar(10));
  const float f = CombineMaterialValue(a->frictionCombine, b->frictionCombine, a->friction, b->friction);
  // The finite test must come first, as max and clamp do not reliably remove a NaN. Friction may
  // exceed 1, so only its lower end is bounded here.
  return std::isfinite(f) ? std::max(f, 0.0f) : 0.0f;
}

btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
  const PhysicsMaterialSettings* a = MaterialOf(o0);
  const PhysicsMaterialSettings* b = MaterialOf(o1);
  if (!a || !b) return o0->getRestitution() * o1->getRestitution();
  const float r = CombineMaterialValue(a->bounceCombine, b->bounceCombine, a->bounciness, b->bounciness);
  // At most 1, so a bounce returns no more speed than it received; a value that is not finite
  // becomes no bounce.
  return std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// These hooks are Bullet globals, so they apply to every Bullet world in the process. That is why
// the callbacks also handle objects without the collider tag.
void physics_detail::InstallMaterialCombine() {
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

// False for a destroyed collider, whose reference is empty, and for a living one without an entry.
bool PhysicsWorld::Impl::InWorld(const Ref<Collider>& c) { return c && c->entry_; }

// Drops every pair of a collider id without making exit events. The partners are woken first,
// since a body asleep on top of this collider would otherwise stay hanging where its support used
// to be.
void PhysicsWorld::Impl::ForgetPairs(uint64_t id) {
  for (const LivePair& p : pairs) {
    if (p.key.a != id && p.key.b != id) continue;
    const Collider* other = p.key.a == id ? p.b : p.a;
    if (other->entry_ && other->entry_->object) other->entry_->object->activate(true);
  }
  std::erase_if(pairs, [id](const LivePair& p) { return p.key.a == id || p.key.b == id; });
}

void PhysicsWorld::Impl::CollectTouches() {
  touches.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    // Bullet keeps a manifold while two bounding boxes overlap, so one without contact points is
    // normal and is not a touch.
    if (count == 0) continue;
    auto* e0 = static_cast<ColliderEntry*>(m->getBody0()->getUserPointer());
    auto* e1 = static_cast<ColliderEntry*>(m->getBody1()->getUserPointer());
    if (!e0 || !e1) continue;
    const bool trigger = e0->trigger || e1->trigger;
    // Triggers report when either side has a body; collisions when either side is simulated.
    if (trigger ? !(e0->body || e1->body) : !((e0->body && e0->body->Dynamic()) || (e1->body && e1->body->Dynamic())))
      continue;
    // Bullet may list the two bodies in either order, but Diff needs one key for a pair. Ids 9 and
    // 4 give the key (4, 9) with the entries swapped to match, so ea always belongs to the smaller
    // id.
    const bool swap = e0->id > e1->id;
    Touch touch;
    touch.key = {swap ? e1->id : e0->id, swap ? e0->id : e1->id, trigger};
    touch.ea = swap ? e1 : e0;
    touch.eb = swap ? e0 : e1;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() >= kContactOffset) continue;
      // Bullet's normal points from body1 to body0.
      const Vector3 normal = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
      // The contact point is midway between the two surfaces, which may be slightly apart or sunk
      // into each other.
      const Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      touch.points[static_cast<size_t>(touch.count++)] = {point, normal, pt.getDistance()};
      if (touch.count == kMaxTouchPoints) break;
    }
    // When all points lie at or beyond the contact offset the pair is not touching, and a pair
    // from the last step will end in Diff.
    if (touch.count == 0) continue;
    touches.push_back(std::move(touch));
  }
  // Sorting brings a pair's duplicates together for the merge below and gives Diff the order it
  // walks in.
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  // Compound shapes may give a pair several manifolds: keep one entry a pair.
  auto last = std::unique(touches.begin(), touches.end(), [](Touch& x, Touch& y) {
    // The predicate also does the merging: before y is reported as a duplicate and dropped, its
    // points are moved into x, the entry that stays.
    if (x.key != y.key) return false;
    // Keep the deepest points when several manifolds of one pair hold more than fit.
    for (int k = 0; k < y.count; ++k) {
      if (x.count < kMaxTouchPoints) {
        x.points[static_cast<size_t>(x.count++)] = y.points[static_cast<size_t>(k)];
        continue;
      }
      // Separation is negative in penetration, so the largest value is the shallowest point. In a
      // full x whose shallowest is 0, a new point at -0.01 replaces it, while one at 0.02 is
      // dropped.
      auto shallowest = std::max_element(x.points.begin(), x.points.end(),
                                         [](const auto& p, const auto& q) { return p.separation < q.separation; });
      if (y.points[static_cast<size_t>(k)].separation < shallowest->separation)
        *shallowest = y.points[static_cast<size_t>(k)];
    }
    return true;
  });
  touches.erase(last, touches.end());
}

// Merges two lists sorted by key: this step's touches and the last step's pairs. With touches A, B
// and pairs A, C, A is in both and carries on, B is only in touches and enters, and C is only in
// pairs and exits. The surviving keys are appended in order, so the next call again finds pairs
// sorted.
void PhysicsWorld::Impl::Diff(std::vector<ContactEvent>& events) {
  std::vector<LivePair>& next = nextPairs;
  next.clear();
  size_t i = 0, j = 0;
  while (i < touches.size() || j < pairs.size()) {
    if (j == pairs.size() || (i < touches.size() && touches[i].key < pairs[j].key)) {
      Touch& t = touches[i++];
      ContactEvent& ev = events.emplace_back(EventType::Enter, t.key.trigger, t.ea->collider, t.eb->collider);
      if (!t.key.trigger) {
        ev.points = t.points;
        ev.count = t.count;
      }
      // Velocity of b as seen from a: with a at 2 and b at -1 along x this is -3. Deliver negates
      // it for b's side.
      ev.relativeVelocity = VelocityOf(t.eb) - VelocityOf(t.ea);
      next.push_back({t.key, t.ea->collider, t.eb->collider});
    } else if (i == touches.size() || pairs[j].key < touches[i].key) {
      const LivePair& p = pairs[j++];
      // A collider that has left the world has no entry to read, so its velocity counts as zero.
      const Vector3 va = p.a->entry_ ? VelocityOf(p.a->entry_) : Vector3(0.0f);
      const Vector3 vb = p.b->entry_ ? VelocityOf(p.b->entry_) : Vector3(0.0f);
      events.emplace_back(EventType::Exit, p.key.trigger, p.a, p.b).relativeVelocity = vb - va;
    } else {
      Touch& t = touches[i++];
      ++j;
      // Only triggers get a stay event; a lasting collision is carried into the next list in
      // silence.
      if (t.key.trigger) events.emplace_back(EventType::Stay, true, t.ea->collider, t.eb->collider);
      next.push_back({t.key, t.ea->collider, t.eb->collider});
    }
  }
  // Done before the callbacks run, so a collider removed by one is forgotten from the current
  // pairs. The old list's storage serves the next diff.
  pairs.swap(next);
}

void PhysicsWorld::Impl::Deliver(const ContactEvent& ev, const Ref<Collider>& self, const Ref<Collider>& other,
                                 bool flip) {
  Collider& me = *self;
  if (static_cast<int>(deliveries.size()) <= deliverDepth) deliveries.resize(static_cast<size_t>(deliverDepth) + 1);
  // Buffers are chosen by nesting depth, because a callback may start another delivery before this
  // one is finished.
  Delivery& scratch = deliveries[static_cast<size_t>(deliverDepth)];
  std::vector<Ref<Component>>& receivers = scratch.receivers;
  receivers.clear();
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    // Lowered in a destructor so that the early return in the receiver loop restores the depth
    // too.
    ~Depth() { --d; }
  } depth(deliverDepth);
  // The receivers are listed before any callback runs, as references, so a component destroyed by
  // an earlier one reads as null and is skipped.
  for (const auto& comp : me.GetGameObject().Components()) receivers.emplace_back(comp.get());
  Rigidbody* myBody = me.AttachedRigidbody();
  // A collider on a child object also reports to its body's object. The comparison stops
  // components from being called twice when both are the same object.
  if (myBody && &myBody->GetGameObject() != &me.GetGameObject())
    for (const auto& comp : myBody->GetGameObject().Components()) receivers.emplace_back(comp.get());

  // Filled in place: the contact list keeps its storage from one delivery to the next.
  Collision& collision = scratch.collision;
  collision.contacts.clear();
  if (!ev.trigger) {
    Collider& o = *other;
    collision.collider = other;
    Rigidbody* ob = o.AttachedRigidbody();
    collision.rigidbody = ob;
    // A compound body is reported as the body's object, not the child holding the shape;
    // collision.collider still names the exact collider.
    GameObject& og = ob ? ob->GetGameObject() : o.GetGameObject();
    collision.gameObject = og;
    collision.transform = &og.GetTransform();
    collision.relativeVelocity = flip ? -ev.relativeVelocity : ev.relativeVelocity;
    collision.contacts.assign(ev.points.begin(), ev.points.begin() + ev.count);
    // Stored normals point towards a, so they are turned round for b: each receiver sees normals
    // pointing towards itself.
    if (flip)
      for (ContactPoint& p : collision.contacts) p.normal = -p.normal;
  }
  for (const Ref<Component>& r : receivers) {
    Component* c = r.Get();
    if (!c) continue;
    if (!InWorld(self) || !InWorld(other)) return;  // switched off or destroyed by an earlier callback
    Collider& o = *other;
    switch (ev.type) {
      case EventType::Enter:
        if (ev.trigger)
          SafeCall("OnTriggerEnter", [&] { c->OnTriggerEnter(o); });
        else
          SafeCall("OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
        break;
      case EventType::Stay:
        SafeCall("OnTriggerStay", [&] { c->OnTriggerStay(o); });
        break;
      case EventType::Exit:
        if (ev.trigger)
          SafeCall("OnTriggerExit", [&] { c->OnTriggerExit(o); });
        else
          SafeCall("OnCollisionExit", [&] { c->OnCollisionExit(collision); });
        break;
    }
  }
}

void PhysicsWorld::Impl::Dispatch(const std::vector<ContactEvent>& events) {
  for (const ContactEvent& ev : events) {
    if (!InWorld(ev.a) || !InWorld(ev.b)) continue;
    Deliver(ev, ev.a, ev.b, false);
    // Checked again because a's callbacks may have disabled or destroyed either collider, in which
    // case b is not told.
    if (!InWorld(ev.a) || !InWorld(ev.b)) continue;
    Deliver(ev, ev.b, ev.a, true);
  }
  // Nothing held past the step: a destroyed collider's slot is not kept alive by the list.
  for (Delivery& d : deliveries) {
    d.receivers.clear();
    d.collision.collider = {};
    d.collision.rigidbody = {};
    d.collision.gameObject = {};
    d.collision.transform = {};
  }
}

void PhysicsWorld::Impl::DeliverContacts() {
  // A callback that runs another step comes back here one level deeper and fills its own list, not
  // the one being walked.
  if (static_cast<int>(eventLists.size()) <= dispatchDepth) eventLists.resize(static_cast<size_t>(dispatchDepth) + 1);
  std::vector<ContactEvent>& events = eventLists[static_cast<size_t>(dispatchDepth)];
  events.clear();
  Diff(events);
  // The pairs are already updated by now, so a step without events can stop here.
  if (events.empty()) return;
  ++dispatchDepth;
  Dispatch(events);
  --dispatchDepth;  // callbacks never throw out of SafeCall
  // Releases the collider references held by the events while keeping the list's storage.
  events.clear();
}

}  // namespace hr
