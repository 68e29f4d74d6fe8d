// Switches a character model between animated limbs (kinematic triggers that follow the animator)
// and physics-driven ones (solid bodies with gravity, held together by the model's joints), and
// pushes the limbs about. Its operations are there for editor-bound events, such as a blocker's
// onBlock making a defender tumble.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace hr {
class Animator;
class Collider;
class Renderer;
class Rigidbody;
}  // namespace hr

class RagdollControl : public hr::Behaviour {
 public:
  hr::Ref<hr::Renderer> rnd;  // the model's visible mesh
  hr::Ref<hr::Animator> anim;
  std::vector<hr::Ref<hr::Rigidbody>> rBodies;   // the limbs' bodies, collected when it starts
  std::vector<hr::Ref<hr::Collider>> colliders;  // the limbs' colliders, collected when it starts
  // Keep the model updating off screen while it is a ragdoll. The renderer has no off-screen
  // switch (it draws whatever is in view each frame), so this only records the wish.
  bool alwaysRenderSkinMesh = false;

  const std::vector<hr::Ref<hr::Rigidbody>>& LimbBodies() const { return rBodies; }
  const std::vector<hr::Ref<hr::Collider>>& LimbColliders() const { return colliders; }

  // Every collider and body in the model's hierarchy, inactive ones included.
  void CollectLimbs();
  // On: the animator stops, limbs become solid (triggers still with forceTrigger) bodies with gravity.
  // Off: the animator runs, limbs are kinematic triggers.
  void SetRagdollActive(bool value, bool forceTrigger = false);
  bool IsRagdollActive() const { return active_; }
  // An explosion of `force` at `center` reaching `radius` on every limb.
  void AddForce(hr::Vector3 center, float force, float radius);
  // `force` on the limb nearest `center` within 10 units, else on the first limb.
  void AddDirectionalForce(hr::Vector3 center, hr::Vector3 force);
  // `force` on every limb.
  void AddDirectionalForce(hr::Vector3 force);
  // Projection on or off for every character joint of the model.
  void EnableProjection(bool value);
  void SetDrag(float drag);
  void SetVelocity(hr::Vector3 value);
  // The limb body whose transform is nearest `pos` (the first of equals); null without bodies.
  hr::Rigidbody* GetClosestLimbBody(hr::Vector3 pos) const;

  void Start() override;

 private:
  bool collected_ = false;
  bool active_ = false;
};
