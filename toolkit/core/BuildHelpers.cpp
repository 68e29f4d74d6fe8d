/*
 * Works out which flavour the running build counts as and removes objects not meant for it. Awake
 * asks Allowed, which looks up CurrentBuildType in the object's own list. CurrentBuildType reads
 * the settings asset anew on each call and passes its value through EffectiveBuildType.
 */
#include "toolkit/core/BuildHelpers.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/BuildFlavour.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Core::BuildHelpers {

BuildSetting::~BuildSetting() = default;
ScriptingSymbolManaged::~ScriptingSymbolManaged() = default;

// Only the Development setting is ever changed: outside a development build it gives Launch, while
// UA gives UA in both kinds of build.
BuildType EffectiveBuildType(BuildType configured, bool developmentBuild) {
  return configured == BuildType::Development && !developmentBuild ? BuildType::Launch : configured;
}

BuildType CurrentBuildType() {
  const BuildSetting* s = BuildSetting::Instance();
  return EffectiveBuildType(s ? s->BuildType : BuildType::Development, hr::IsDevelopmentBuild());
}

// An empty list matches no flavour, so Awake then removes the object in every build.
bool BuildTypeOnly::Allowed() const {
  return std::find(buildTypes.begin(), buildTypes.end(), CurrentBuildType()) != buildTypes.end();
}

void BuildTypeOnly::Awake() {
  if (Allowed()) return;
  // Deactivated first, so nothing below wakes (no panel, no listener) before the object goes.
  GetGameObject().SetActive(false);
  hr::Engine::Current().Destroy(&GetGameObject());
}

namespace {
// The initializer does the registering, as a side effect at static initialization; the bool itself
// is never read.
[[maybe_unused]] const bool kEnumRegistered =
    hr::reflect::RegisterEnum<BuildType>("BuildType", {{"Development", BuildType::Development},
                                                       {"UA", BuildType::UA},
                                                       {"SoftLaunch", BuildType::SoftLaunch},
                                                       {"Launch", BuildType::Launch}});
}  // namespace

}  // namespace CorvaneTools::Core::BuildHelpers

HR_REFLECT(CorvaneTools::Core::BuildHelpers::BuildSetting) { HR_FIELD(BuildType); }
HR_REFLECT(CorvaneTools::Core::BuildHelpers::ScriptingSymbolManaged) {}
HR_REFLECT(CorvaneTools::Core::BuildHelpers::BuildTypeOnly) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(buildTypes);
}
