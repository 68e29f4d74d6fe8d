/*
 * Caches the rigid bodies and colliders under the model and switches them as one group between
 * following the animator and obeying physics. Start gathers them and leaves the model animated;
 * SetRagdollActive gathers them itself when it is called earlier. The force, drag and velocity
 * calls walk the cached bodies, so limbs added later are missed until CollectLimbs runs again.
 * EnableProjection keeps no cache and looks up the joints on every call.
 */
#include "game/level/RagdollControl.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Renderer.h"

namespace {
// Kept squared so that the search can compare dot products without a square root.
constexpr float kNearLimbSqrDistance = 100;  // 10 units
}

void RagdollControl::Start() {
  CollectLimbs();
  SetRagdollActive(false, false);
}

void RagdollControl::CollectLimbs() {
  rBodies.clear();
  colliders.clear();
  for (hr::Rigidbody* rb : GetGameObject().GetComponentsInChildren<hr::Rigidbody>(true)) rBodies.emplace_back(rb);
  for (hr::Collider* c : GetGameObject().GetComponentsInChildren<hr::Collider>(true)) colliders.emplace_back(c);
  collected_ = true;
}

void RagdollControl::SetRagdollActive(bool value, bool forceTrigger) {
  // A call before Start would otherwise find empty lists and switch the animator alone.
  if (!collected_) CollectLimbs();
  active_ = value;
  if (anim) anim->SetEnabled(!value);
  // Switching off makes every collider a trigger whatever forceTrigger says; forceTrigger matters
  // only while switching on, where false gives solid limbs.
  for (const auto& c : colliders)
    if (c) c->SetIsTrigger(!value || forceTrigger);
  for (const auto& rb : rBodies)
    if (rb) {
      rb->SetIsKinematic(!value);
      rb->SetUseGravity(value);
    }
}

void RagdollControl::AddForce(hr::Vector3 center, float force, float radius) {
  for (const auto& rb : rBodies)
    if (rb) rb->AddExplosionForce(force, center, radius);
}

void RagdollControl::AddDirectionalForce(hr::Vector3 center, hr::Vector3 force) {
  hr::Rigidbody* target = nullptr;
  hr::Rigidbody* first = nullptr;
  // Starting at the limit makes one comparison do both the range check and the nearest search.
  // Limbs 12 and 4 units away give 144, which is rejected, and 16, which wins; a limb at exactly
  // 10 units does not count.
  float best = kNearLimbSqrDistance;
  for (const auto& ref : rBodies) {
    hr::Rigidbody* rb = ref.Get();
    if (!rb) continue;
    // Remembered so that the push still lands somewhere when no limb is in range.
    if (!first) first = rb;
    const hr::Vector3 d = rb->GetTransform().Position() - center;
    const float sqr = glm::dot(d, d);
    if (sqr < best) {
      best = sqr;
      target = rb;
    }
  }
  if (!target) target = first;
  if (target) target->AddForce(force);
}

void RagdollControl::AddDirectionalForce(hr::Vector3 force) {
  for (const auto& rb : rBodies)
    if (rb) rb->AddForce(force);
}

void RagdollControl::EnableProjection(bool value) {
  for (hr::CharacterJoint* j : GetGameObject().GetComponentsInChildren<hr::CharacterJoint>(true))
    j->SetEnableProjection(value);
}

void RagdollControl::SetDrag(float drag) {
  for (const auto& rb : rBodies)
    if (rb) rb->SetDrag(drag);
}

void RagdollControl::SetVelocity(hr::Vector3 value) {
  for (const auto& rb : rBodies)
    if (rb) rb->SetVelocity(value);
}

hr::Rigidbody* RagdollControl::GetClosestLimbBody(hr::Vector3 pos) const {
  hr::Rigidbody* best = nullptr;
  float bestSqr = 0;
  for (const auto& ref : rBodies) {
    hr::Rigidbody* rb = ref.Get();
    if (!rb) continue;
    const hr::Vector3 d = rb->GetTransform().Position() - pos;
    const float sqr = glm::dot(d, d);
    // The first live body is taken at any distance, as there is no range limit here; the strict
    // comparison then keeps the earlier of two equals.
    if (!best || sqr < bestSqr) {
      best = rb;
      bestSqr = sqr;
    }
  }
  return best;
}

// Content registration; the operations are methods so editor-bound events (a blocker's onBlock) can
// call them by name.
HR_REFLECT(RagdollControl) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(rnd);
  HR_FIELD(anim);
  HR_FIELD(rBodies);
  HR_FIELD(colliders);
  HR_FIELD(alwaysRenderSkinMesh);
  HR_METHOD(SetRagdollActive, {"value"}, {"forceTrigger", false});
  HR_METHOD(AddForce, {"center"}, {"force"}, {"radius"});
  // The overloads are registered under two names so that a lookup by name is unambiguous, and the
  // cast picks which one is meant.
  t.Method("AddDirectionalForceAt",
           static_cast<void (RagdollControl::*)(hr::Vector3, hr::Vector3)>(&RagdollControl::AddDirectionalForce),
           {"center", "force"});
  t.Method("AddDirectionalForce",
           static_cast<void (RagdollControl::*)(hr::Vector3)>(&RagdollControl::AddDirectionalForce), {"force"});
  HR_METHOD(EnableProjection, {"value"});
  HR_METHOD(SetDrag, {"drag"});
  HR_METHOD(SetVelocity, {"value"});
}
