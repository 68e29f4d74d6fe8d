/*
 * Keeps one replaceable copy function for the process, which Clone runs through SafeCall, logging
 * an error when no copy results.
 */
#include "toolkit/core/Instantiator.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace CorvaneTools::Core {

namespace {

// Components and children are not copied.
hr::GameObject* StandInClone(hr::GameObject& original, hr::Transform* parent) {
  hr::GameObject& copy = hr::GameObject::Create(original.Name() + "(Clone)");
  copy.SetLayer(original.Layer());
  copy.SetTag(original.Tag());
  copy.GetTransform().SetLocalScale(original.GetTransform().LocalScale());
  copy.GetTransform().SetPositionAndRotation(original.GetTransform().Position(), original.GetTransform().Rotation());
  if (parent) copy.GetTransform().SetParent(parent, true);
  if (!original.ActiveSelf()) copy.SetActive(false);
  return &copy;
}

CloneFunction& Current() {
  // A function-local static is built on first use, so code running during static initialization
  // still finds a usable function.
  static CloneFunction fn = StandInClone;
  return fn;
}

}  // namespace

void SetCloneFunction(CloneFunction clone) { Current() = clone ? std::move(clone) : CloneFunction(StandInClone); }

hr::GameObject* Clone(hr::GameObject& original, hr::Transform* parent) {
  // Stays null unless the copy function returns an object, so one check covers each failure.
  hr::GameObject* copy = nullptr;
  hr::SafeCall("Instantiate", [&] { copy = Current()(original, parent); });
  if (!copy) hr::Log::Errorf("Instantiate: could not copy '{}'", original.Path());
  return copy;
}

}  // namespace CorvaneTools::Core

namespace {
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("Clone function", [] { CorvaneTools::Core::SetCloneFunction(nullptr); });
}  // namespace
