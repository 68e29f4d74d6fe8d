// An object kept only in chosen build flavours: gone before its children wake everywhere else.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/BuildHelpers.h"

namespace {

using CorvaneTools::Core::BuildHelpers::BuildSetting;
using CorvaneTools::Core::BuildHelpers::BuildType;
using CorvaneTools::Core::BuildHelpers::BuildTypeOnly;

// Counts its wake-ups: a child that must never wake in a flavour its parent is not kept in.
class Waker : public hr::Behaviour {
 public:
  static inline int woken = 0;
  void Awake() override { ++woken; }
};

class BuildTypeOnlyTest : public hr::test::EngineTest {};

TEST_F(BuildTypeOnlyTest, KeepsItsObjectOnlyInTheListedFlavours) {
  struct Case {
    std::vector<BuildType> listed;
    bool hasSetting;
    BuildType current;
    bool kept;
  };
  const Case cases[] = {
      {{BuildType::Development}, true, BuildType::Development, true},
      {{BuildType::Development}, true, BuildType::Launch, false},
      {{BuildType::Development}, true, BuildType::UA, false},
      {{BuildType::Development, BuildType::UA}, true, BuildType::UA, true},
      {{BuildType::Development}, false, BuildType::Launch, true},  // no setting: a development build
      {{}, true, BuildType::Development, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<BuildSetting> setting;
    if (c.hasSetting) {
      setting = std::make_unique<BuildSetting>();
      setting->BuildType = c.current;
      setting->Initialize();
    }
    Waker::woken = 0;
    hr::GameObject* root = nullptr;
    {
      hr::Engine::Batch batch(*engine);  // as a template is instantiated: awake when it closes
      root = &hr::GameObject::Create("Tool");
      root->AddComponent<BuildTypeOnly>().buildTypes = c.listed;
      hr::GameObject::Create("Child").GetTransform().SetParent(&root->GetTransform(), false);
      root->GetTransform().Find("Child")->GetGameObject().AddComponent<Waker>();
    }
    const hr::Ref<hr::GameObject> ref(root);
    Step();
    EXPECT_EQ(static_cast<bool>(ref), c.kept) << static_cast<int>(c.current);
    EXPECT_EQ(Waker::woken, c.kept ? 1 : 0) << static_cast<int>(c.current);
    if (ref) engine->DestroyImmediate(root);
    BuildSetting::ResetStatics();
  }
}

// A player's build cannot be switched to the tester flavour by its settings file; every other flavour
// is the file's in both kinds of build.
TEST(BuildFlavourTest, APlayersBuildNeverRunsAsDevelopment) {
  using CorvaneTools::Core::BuildHelpers::EffectiveBuildType;
  struct Case {
    BuildType configured;
    bool developmentBuild;
    BuildType runsAs;
  };
  const Case cases[] = {
      {BuildType::Development, true, BuildType::Development},
      {BuildType::Development, false, BuildType::Launch},
      {BuildType::UA, false, BuildType::UA},
      {BuildType::UA, true, BuildType::UA},
      {BuildType::SoftLaunch, false, BuildType::SoftLaunch},
      {BuildType::Launch, true, BuildType::Launch},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EffectiveBuildType(c.configured, c.developmentBuild), c.runsAs)
        << static_cast<int>(c.configured) << (c.developmentBuild ? " in a development build" : " in a player's build");
}

}  // namespace
