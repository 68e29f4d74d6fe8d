/*
 * Reflects the updater as a direct hr::Behaviour, leaving its intermediate singleton bases out of
 * the type registration.
 */
#include "toolkit/core/StateMachineUpdater.h"

#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Core::DesignPatterns::Helpers {
StateMachineUpdater::~StateMachineUpdater() = default;
}  // namespace CorvaneTools::Core::DesignPatterns::Helpers

HR_REFLECT(CorvaneTools::Core::DesignPatterns::Helpers::StateMachineUpdater) { HR_BASE(hr::Behaviour); }
