/*
 * Enter and exit notifications go through Relay, which tests the tag and allowInOut before it runs
 * callback, action and event list. The stay handler goes around Relay and tests the tag alone.
 * Pause and OnDisable share allowInOut and runningPauses_, the count of flips still to be undone.
 * The reflection blocks list the common fields once, under ContactRelay, and the derived relays
 * reach them through their base.
 */
#include "toolkit/core/helpers/ActionTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Core::Helpers {

// Flips the value it finds instead of assigning one. With allowInOut true and delay 1.5 it turns
// false, and 1.5 seconds later true again.
hr::Routine ContactRelay::Pause() {
  allowInOut = !allowInOut;
  ++runningPauses_;
  co_await hr::WaitForSeconds{delay};
  allowInOut = !allowInOut;
  --runningPauses_;
}

void ContactRelay::OnDisable() {
  // The pauses would otherwise die (or wait) with their flips half done and leave the relay shut.
  StopAllCoroutines();
  // An unfinished pause owes one flip: with runningPauses_ at 1 and allowInOut false, one pass
  // makes it true and the count 0. A coroutine still alive here would flip a second time.
  for (; runningPauses_ > 0; --runningPauses_) allowInOut = !allowInOut;
}

void ActionTrigger::OnTriggerEnter(hr::Collider& other) {
  Relay(other.Tag(), OnEnterTrigger, other, OnEnter, [&] { ActionOnEnter(other); });
}

void ActionTrigger::OnTriggerStay(hr::Collider& other) {
  if (!TagPasses(other.Tag())) return;
  OnStayTrigger.Invoke(other);
  ActionOnStay(other);
}

void ActionTrigger::OnTriggerExit(hr::Collider& other) {
  Relay(other.Tag(), OnExitTrigger, other, OnExit, [&] { ActionOnExit(other); });
}

void ActionTrigger2D::OnTriggerEnter2D(hr::Collider2D& other) {
  Relay(other.Tag(), OnEnterTrigger, other, OnEnter, [&] { ActionOnEnter(other); });
}

void ActionTrigger2D::OnTriggerExit2D(hr::Collider2D& other) {
  Relay(other.Tag(), OnExitTrigger, other, OnExit, [&] { ActionOnExit(other); });
}

// The transform's tag wins over the collider's. With neither, the result is the empty string,
// which passes only an empty tagFilter; it is static because a reference to it is returned.
const std::string& ActionCollision::TagOf(const hr::Collision& collision) {
  static const std::string none;
  if (hr::Transform* t = collision.transform.Get()) return t->Tag();
  if (hr::Collider* c = collision.collider.Get()) return c->Tag();
  return none;
}

void ActionCollision::OnCollisionEnter(const hr::Collision& collision) {
  if (IsActive) Relay(TagOf(collision), OnEnterCollider, collision, OnEnter, [&] { ActionOnEnter(collision); });
}

void ActionCollision::OnCollisionExit(const hr::Collision& collision) {
  if (IsActive) Relay(TagOf(collision), OnExitCollider, collision, OnExit, [&] { ActionOnExit(collision); });
}

void GenericTrigger::ActionOnEnter(hr::Collider& other) {
  if (DestroyOnEnter) hr::Destroy(other.GetGameObject());
}

void GenericTrigger2D::ActionOnEnter(hr::Collider2D& other) {
  if (DestroyOnEnter) hr::Destroy(other.GetGameObject());
}

}  // namespace CorvaneTools::Core::Helpers

HR_REFLECT(CorvaneTools::Core::Helpers::ContactRelay) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(OnEnter);
  HR_FIELD(OnExit);
  HR_FIELD(allowInOut);
  HR_FIELD(delay);
  HR_FIELD(tagFilter);
  HR_FIELD(waitDelay);
}
HR_REFLECT(CorvaneTools::Core::Helpers::ActionTrigger) { HR_BASE(CorvaneTools::Core::Helpers::ContactRelay); }
HR_REFLECT(CorvaneTools::Core::Helpers::ActionTrigger2D) { HR_BASE(CorvaneTools::Core::Helpers::ContactRelay); }
HR_REFLECT(CorvaneTools::Core::Helpers::GenericTrigger2D) {
  HR_BASE(CorvaneTools::Core::Helpers::ActionTrigger2D);
  HR_FIELD(DestroyOnEnter);
}
HR_REFLECT(CorvaneTools::Core::Helpers::ActionCollision) { HR_BASE(CorvaneTools::Core::Helpers::ContactRelay); }
HR_REFLECT(CorvaneTools::Core::Helpers::GenericTrigger) {
  HR_BASE(CorvaneTools::Core::Helpers::ActionTrigger);
  HR_FIELD(DestroyOnEnter);
}
HR_REFLECT(CorvaneTools::Core::Helpers::GenericCollision) { HR_BASE(CorvaneTools::Core::Helpers::ActionCollision); }
