/*
 * Answers a component's queries through its owning game object, and reports enabled changes to the
 * current engine, which runs the callbacks.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

namespace hr {

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
const std::string& Component::Tag() const { return gameObject_->Tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (!CanBeDisabled() || enabled_ == enabled) return;
  // The flag is stored even without an owner or during teardown; only the engine call is skipped.
  enabled_ = enabled;
  if (gameObject_ && !destroying_) Engine::Current().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
  // awake_ is set just before Awake runs, so this can already be true inside Awake.
  return gameObject_ && !destroying_ && gameObject_->ActiveInHierarchy() && (enabled_ || !CanBeDisabled()) && awake_;
}

const char* Component::TypeName() const { return TypeNameOf(typeid(*this)); }

std::string Component::DebugPath() const {
  return (gameObject_ ? gameObject_->Path() : std::string("?")) + " (" + TypeName() + ")";
}

}  // namespace hr
