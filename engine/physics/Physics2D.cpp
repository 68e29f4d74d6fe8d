/*
 * Finds overlapping 2D colliders by testing every pair at each fixed step and tells both sides
 * when an overlap begins or ends. Colliders join the world's list when enabled and leave it when
 * disabled. The set of touching id pairs is the memory between steps: a pair newly in it is an
 * enter, and one that drops out is an exit. Leaving the list ends a collider's pairs at once
 * instead of waiting for the next step. Pairs are erased or inserted before their callbacks run,
 * so the set is already up to date when receivers are called.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace hr {

namespace {

bool BoxBox(const BoxCollider2D& a, const BoxCollider2D& b) {
  const Vector2 d = glm::abs(a.WorldCenter() - b.WorldCenter());
  const Vector2 reach = a.WorldHalfSize() + b.WorldHalfSize();
  return d.x < reach.x && d.y < reach.y;
}

bool BoxCircle(const BoxCollider2D& box, const CircleCollider2D& circle) {
  const Vector2 centre = box.WorldCenter(), half = box.WorldHalfSize();
  const Vector2 c = circle.WorldCenter();
  // Clamping the circle's centre to the box gives the box point nearest to it. For a box at the
  // origin with half size 1 and a circle at (2, 0) of radius 1.5, that point is (1, 0) and 1 <
  // 2.25 is an overlap. A centre inside the box clamps to itself, giving distance 0.
  const Vector2 nearest = glm::clamp(c, centre - half, centre + half);
  const float r = circle.WorldRadius();
  const Vector2 d = c - nearest;
  return glm::dot(d, d) < r * r;
}

bool CircleCircle(const CircleCollider2D& a, const CircleCollider2D& b) {
  const Vector2 d = a.WorldCenter() - b.WorldCenter();
  const float r = a.WorldRadius() + b.WorldRadius();
  return glm::dot(d, d) < r * r;
}

}  // namespace

void Collider2D::OnEnable() { Physics2DWorld::Current().Add(*this); }
void Collider2D::OnDisable() {
  // Neither lookup creates anything, so a collider disabled when there is no engine or no 2D world
  // does nothing here. When its object is being destroyed, the pairs end without callbacks.
  if (Engine* e = Engine::TryCurrent())
    if (auto* world = e->GetSubsystem<Physics2DWorld>()) world->Remove(*this, !GetGameObject().IsBeingDestroyed());
}

Vector2 Collider2D::WorldCenter() const {
  // The offset goes through the whole transform, so rotating the object moves an offset box's
  // centre even though its sides stay axis-aligned.
  const Vector3 p = GetTransform().TransformPoint(Vector3(offset, 0));
  return {p.x, p.y};
}

Vector2 BoxCollider2D::WorldHalfSize() const {
  // The absolute values keep a mirrored object's extents positive: size 2 at scale -3 gives a half
  // size of 3.
  const Vector3 s = glm::abs(GetTransform().LossyScale());
  return glm::abs(size) * Vector2(s.x, s.y) * 0.5f;
}

bool BoxCollider2D::Overlaps(const Collider2D& other) const {
  // The shape pair is resolved by casting the other side. A collider type named in neither cast
  // never overlaps, so a new shape needs a branch in each existing Overlaps as well as its own.
  if (const auto* box = dynamic_cast<const BoxCollider2D*>(&other)) return BoxBox(*this, *box);
  if (const auto* circle = dynamic_cast<const CircleCollider2D*>(&other)) return BoxCircle(*this, *circle);
  return false;
}

float CircleCollider2D::WorldRadius() const {
  const Vector3 s = glm::abs(GetTransform().LossyScale());
  // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale (2,
  // 4) gives 2.
  return std::abs(radius) * std::max(s.x, s.y);
}

bool CircleCollider2D::Overlaps(const Collider2D& other) const {
  if (const auto* box = dynamic_cast<const BoxCollider2D*>(&other)) return BoxCircle(*box, *this);
  if (const auto* circle = dynamic_cast<const CircleCollider2D*>(&other)) return CircleCircle(*this, *circle);
  return false;
}

Physics2DWorld& Physics2DWorld::Current() { return Engine::Current().GetOrAddSubsystem<Physics2DWorld>(); }

void Physics2DWorld::Add(Collider2D& c) {
  // Drops dead entries and any earlier entry of the same collider, so adding it twice cannot make
  // it pair with itself.
  std::erase_if(colliders_, [&](const Ref<Collider2D>& r) { return !r || r.Get() == &c; });
  colliders_.emplace_back(&c);
}

void Physics2DWorld::Remove(Collider2D& c, bool notify) {
  std::erase_if(colliders_, [&](const Ref<Collider2D>& r) { return !r || r.Get() == &c; });
  // Its touching pairs end now; the others hear of it as an exit.
  const uint64_t id = c.GetInstanceID();
  // Gathered first because the loop below erases from touching_ while it works through them.
  std::vector<Pair> ended;
  for (const Pair& p : touching_)
    if (p.first == id || p.second == id) ended.push_back(p);
  for (const Pair& p : ended) {
    // Erased even when nobody is told, so the next fixed step does not find this pair and report
    // its exit again.
    touching_.erase(p);
    if (!notify) continue;
    const uint64_t otherId = p.first == id ? p.second : p.first;
    for (const Ref<Collider2D>& r : colliders_)
      if (Collider2D* other = r.Get(); other && other->GetInstanceID() == otherId) {
        Notify(*other, c, false);
        Notify(c, *other, false);
      }
  }
}

void Physics2DWorld::Notify(Collider2D& self, Collider2D& other, bool enter) {
  // Copied: a receiver may add or remove components.
  std::vector<Ref<Component>> receivers;
  for (Component* comp : self.GetGameObject().GetComponents<Component>())
    if (dynamic_cast<TriggerReceiver2D*>(comp)) receivers.emplace_back(comp);
  // The other collider is held by reference and tested before each call, since an earlier receiver
  // may have destroyed it.
  Ref<Collider2D> otherRef(&other);
  for (const Ref<Component>& r : receivers) {
    Component* comp = r.Get();
    if (!comp || !otherRef) continue;
    auto* receiver = dynamic_cast<TriggerReceiver2D*>(comp);
    SafeCall(enter ? "OnTriggerEnter2D" : "OnTriggerExit2D", [&] {
      if (enter)
        receiver->OnTriggerEnter2D(*otherRef);
      else
        receiver->OnTriggerExit2D(*otherRef);
    });
  }
}

void Physics2DWorld::OnFixedStep(float /*fixedDelta*/) {
  std::erase_if(colliders_, [](const Ref<Collider2D>& r) { return !r; });
  std::vector<Collider2D*> live;
  for (const Ref<Collider2D>& r : colliders_)
    if (Collider2D* c = r.Get(); c && c->IsActiveAndEnabled()) live.push_back(c);
  std::map<Pair, std::pair<Ref<Collider2D>, Ref<Collider2D>>> now;
  for (size_t i = 0; i < live.size(); ++i)
    for (size_t j = i + 1; j < live.size(); ++j) {
      Collider2D& a = *live[i];
      Collider2D& b = *live[j];
      // Two solid colliders and two colliders on one object are ruled out before the costlier
      // shape test.
      if ((!a.isTrigger && !b.isTrigger) || &a.GetGameObject() == &b.GetGameObject() || !a.Overlaps(b)) continue;
      const uint64_t ia = a.GetInstanceID(), ib = b.GetInstanceID();
      // The smaller id goes first so that a pair has one key whatever the list order: ids 7 and 3
      // become (3, 7). The two references keep list order, which is harmless because both sides
      // are notified.
      now[{std::min(ia, ib), std::max(ia, ib)}] = {Ref<Collider2D>(&a), Ref<Collider2D>(&b)};
    }
  // Exits first, then enters, each in a stable order.
  std::vector<Pair> ended;
  for (const Pair& p : touching_)
    if (!now.count(p)) ended.push_back(p);
  std::map<uint64_t, Collider2D*> byId;
  for (Collider2D* c : live) byId[c->GetInstanceID()] = c;
  for (const Pair& p : ended) {
    touching_.erase(p);
    auto a = byId.find(p.first), b = byId.find(p.second);
    // An ended pair with a side that is no longer live is dropped without callbacks; it has
    // already left touching_.
    if (a == byId.end() || b == byId.end()) continue;
    Notify(*a->second, *b->second, false);
    Notify(*b->second, *a->second, false);
  }
  for (auto& [pair, sides] : now) {
    // A failed insert means the pair was touching before this step, so a lasting overlap gives no
    // second enter.
    if (!touching_.insert(pair).second) continue;
    if (sides.first && sides.second) Notify(*sides.first, *sides.second, true);
    // Tested again because the first side's callbacks may have destroyed either collider.
    if (sides.first && sides.second) Notify(*sides.second, *sides.first, true);
  }
}

}  // namespace hr

// Only the values set on a component are listed; world centres and sizes are worked out from the
// transform on each call.
HR_REFLECT(hr::Collider2D) {
  HR_BASE(hr::Component);
  HR_FIELD(offset);
  HR_FIELD(isTrigger);
}
HR_REFLECT(hr::BoxCollider2D) {
  HR_BASE(hr::Collider2D);
  HR_FIELD(size);
}
HR_REFLECT(hr::CircleCollider2D) {
  HR_BASE(hr::Collider2D);
  HR_FIELD(radius);
}
