// The build's settings assets: the build flavour (which switches the ad controller's logging and ads)
// and the scripting symbols record. Both are loaded by file name before the first scene.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

#include "toolkit/core/SingletonScriptableObject.h"

namespace CorvaneTools::Core::BuildHelpers {

enum class BuildType : int32_t { Development = 0, UA = 1, SoftLaunch = 2, Launch = 3 };

class BuildSetting : public SingletonScriptableObject<BuildSetting> {
 public:
  static constexpr SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{"BuildHelpersSetting"};

  BuildHelpers::BuildType BuildType = BuildHelpers::BuildType::Development;

  // Defined beside the type registration, so linking the class links its registration too.
  ~BuildSetting() override;
};

// The flavour this build runs as: the BuildSetting asset's, Development without one; but a player's
// build (not a development build, engine/platform/BuildFlavour.h) never runs as Development, so
// the tester tools cannot reach a player through a settings file: it runs as Launch instead.
BuildType CurrentBuildType();
// The rule above, given the asset's flavour and whether this is a development build.
BuildType EffectiveBuildType(BuildType configured, bool developmentBuild);

// Keeps its object only in the listed build flavours (Development by default): anywhere else the
// object goes before anything under it wakes, so a tool for testers (the inspector add-on) leaves
// no trace, not even a button, in a launch build.
class BuildTypeOnly : public hr::Behaviour {
 public:
  std::vector<BuildType> buildTypes{BuildType::Development};

  bool Allowed() const;
  void Awake() override;
};

// The record the build tools keep of the scripting symbols of each flavour; nothing reads it while
// the game runs, but it is a singleton asset like the others, so its resource resolves by name.
class ScriptingSymbolManaged : public SingletonScriptableObject<ScriptingSymbolManaged> {
 public:
  static constexpr SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{"ScriptingSymbolManaged"};

  ~ScriptingSymbolManaged() override;
};

}  // namespace CorvaneTools::Core::BuildHelpers
