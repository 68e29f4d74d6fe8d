/*
 * Registers the build flavour enum and the two settings records for reflection, and anchors the
 * records' destructors beside that registration.
 */
#include "toolkit/core/BuildHelpers.h"

#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Core::BuildHelpers {

BuildSetting::~BuildSetting() = default;
ScriptingSymbolManaged::~ScriptingSymbolManaged() = default;

namespace {
// The bool exists so that registration runs during static initialization; a new BuildType value
// needs its own name pair here.
[[maybe_unused]] const bool kEnumRegistered =
    hr::reflect::RegisterEnum<BuildType>("BuildType", {{"Development", BuildType::Development},
                                                       {"UA", BuildType::UA},
                                                       {"SoftLaunch", BuildType::SoftLaunch},
                                                       {"Launch", BuildType::Launch}});
}  // namespace

}  // namespace CorvaneTools::Core::BuildHelpers

HR_REFLECT(CorvaneTools::Core::BuildHelpers::BuildSetting) { HR_FIELD(BuildType); }
HR_REFLECT(CorvaneTools::Core::BuildHelpers::ScriptingSymbolManaged) {}
