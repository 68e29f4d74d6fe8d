/*
 * Moves objects by writing their transform step by step: one component chases a goal computed from
 * another transform, the other adds a displacement scaled by delta time.
 */
#include "toolkit/core/helpers/Motion.h"

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Core::Helpers {

void FollowTarget::Follow() {
  hr::Transform* target = Target.Get();
  if (!target) return;
  const hr::Vector3 goal = target->Position() + (useLocalOffset ? target->TransformDirection(offset) : offset);
  hr::Transform& self = GetTransform();
  if (smoothTime <= 0) {
    // No smoothing: on the goal now (the spring's smallest smoothing time would still leave a
    // remainder of a tenth of a millimetre).
    self.SetPosition(goal);
    // Forgets the spring's speed, so a smoothTime raised later starts from rest.
    velocity = hr::Vector3(0.0f);
  } else {
    // The member velocity carries the spring's speed from one call to the next.
    self.SetPosition(hr::Mathf::SmoothDamp(self.Position(), goal, velocity, smoothTime, hr::Time::DeltaTime()));
  }
  // Rotation is copied whole, even while the position is still being smoothed.
  if (useRotation) self.SetRotation(target->Rotation());
}

// direction is not normalised, so its length scales the speed: speed 3 and direction (2, 0, 0)
// give 6 units per second, or 0.12 in a step of 0.02 seconds.
void Translation::Update() {
  GetTransform().SetPosition(GetTransform().Position() + speed * direction * hr::Time::DeltaTime());
}

}  // namespace CorvaneTools::Core::Helpers

static const bool kFollowModes = hr::reflect::RegisterEnum<CorvaneTools::Core::Helpers::FollowTarget::UpdateMode>(
    "UpdateMode", {{"Update", CorvaneTools::Core::Helpers::FollowTarget::UpdateMode::Update},
                   {"FixedUpdate", CorvaneTools::Core::Helpers::FollowTarget::UpdateMode::FixedUpdate},
                   {"LateUpdate", CorvaneTools::Core::Helpers::FollowTarget::UpdateMode::LateUpdate}});

HR_REFLECT(CorvaneTools::Core::Helpers::FollowTarget) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(mode);
  HR_FIELD(useRotation);
  HR_FIELD(Target);
  HR_FIELD(useLocalOffset);
  HR_FIELD(offset);
  HR_FIELD(smoothTime);
  HR_METHOD(Follow);
}
HR_REFLECT(CorvaneTools::Core::Helpers::Translation) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(speed);
  HR_FIELD(direction);
}
