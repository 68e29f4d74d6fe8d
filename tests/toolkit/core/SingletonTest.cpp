/*
 * Exercises the singleton base classes through small subclasses that differ mainly in their
 * attribute, and through two settings types loaded by resource name. Tests add components by hand
 * or ask for Instance(), step the engine so that pending removals take place, then check which
 * instance and which objects are left. The last two tests write a JSON resource, set the asset
 * root, register types and only then run the start-up pass. The reflection blocks at the end stand
 * outside the namespace and list the fields an asset can fill.
 */
#include "toolkit/core/Singleton.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetRoot.h"
#include "engine/reflect/Reflect.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/SingletonAutoInitialize.h"
#include "toolkit/core/SingletonRegistry.h"
#include "toolkit/core/SingletonScriptableObject.h"

namespace singleton_test {

using CorvaneTools::Core::Singleton;
using Attr = CorvaneTools::Core::SingletonAttribute;

// No attribute: Enable, Ignore, Enable, Component.
class Auto : public Singleton<Auto> {};

class Manual : public Singleton<Manual> {
 public:
  // Argument order: persistence across scenes, reaction to a second instance, creation on access,
  // and what is destroyed with a loser.
  static constexpr Attr singletonAttribute{Attr::DontDestroyOnLoadMode::Disable, Attr::MultipleInstanceMode::Ignore,
                                           Attr::AutoCreateMode::Disable, Attr::DestroyMode::GameObject};
  // Static, so the count can still be read after the component that raised it is gone.
  static inline int uninstantiated = 0;
  void OnUninstantiate() override { ++uninstantiated; }
};

class Replacing : public Singleton<Replacing> {
 public:
  // With Replace the newcomer wins, the reverse of Manual's Ignore.
  static constexpr Attr singletonAttribute{Attr::DontDestroyOnLoadMode::Enable, Attr::MultipleInstanceMode::Replace,
                                           Attr::AutoCreateMode::Disable, Attr::DestroyMode::GameObject};
};

// Ignore with Destroy = Component: a newcomer loses only its component.
class ComponentOnly : public Singleton<ComponentOnly> {
 public:
  static constexpr Attr singletonAttribute{Attr::DontDestroyOnLoadMode::Disable, Attr::MultipleInstanceMode::Ignore,
                                           Attr::AutoCreateMode::Disable, Attr::DestroyMode::Component};
};

class Made : public CorvaneTools::Core::SingletonAutoInitialize<Made> {};

class Settings : public CorvaneTools::Core::SingletonScriptableObject<Settings> {
 public:
  // Has to match the stem of the file the tests write, resources/TestSettings.json.
  static constexpr CorvaneTools::Core::SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{
      "TestSettings"};
  // The default differs from the 42 in the test's file, so reading 42 proves that the file was
  // applied.
  int32_t value = 1;
};

class Missing : public CorvaneTools::Core::SingletonScriptableObject<Missing> {
 public:
  // No test writes a resource of this name, so the lookup has to come back empty.
  static constexpr CorvaneTools::Core::SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{
      "NoSuchResource"};
};

class SingletonTest : public hr::test::EngineTest {
 protected:
  // The counter is static and would carry over from one test to the next; the fixture is built
  // anew for each test, which makes this the place to reset it.
  SingletonTest() { Manual::uninstantiated = 0; }
  int CountNamed(const std::string& name) {
    int n = 0;
    for (hr::GameObject* g : engine->AllGameObjects(true)) n += g->Name() == name;
    return n;
  }
};

TEST_F(SingletonTest, AutoCreatedInstanceIsMadeOnceOnAnObjectNamedAfterTheType) {
  Auto* a = Auto::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetGameObject().Name(), "singleton_test.Auto");
  EXPECT_EQ(Auto::Instance(), a);
  EXPECT_EQ(CountNamed("singleton_test.Auto"), 1);
  // The object count above would miss a second component added to the same object; this check
  // catches it.
  EXPECT_EQ(a->GetGameObject().GetComponents<Auto>().size(), 1u);
  EXPECT_EQ(a->GetGameObject().GetScene(), &engine->Scenes().DontDestroyOnLoadScene());
}

TEST_F(SingletonTest, WithoutAutoCreateAnAccessFindsNothingAndCreatesNothing) {
  // Counts objects of any name, so a stray one is noticed whatever it is called.
  const size_t before = engine->AllGameObjects(true).size();
  EXPECT_EQ(Manual::Instance(), nullptr);
  EXPECT_EQ(engine->AllGameObjects(true).size(), before);
}

TEST_F(SingletonTest, AnAccessFindsAComponentAlreadyInTheScene) {
  Manual& placed = hr::GameObject::Create("placed").AddComponent<Manual>();
  EXPECT_EQ(Manual::Instance(), &placed);
}

TEST_F(SingletonTest, IgnoreDestroysTheNewcomerAsTheDestroyModeSays) {
  Manual& first = hr::GameObject::Create("first").AddComponent<Manual>();
  // Held by Ref because the object itself goes away and a Ref can be tested afterwards. A plain
  // reference is enough for c2, whose object survives.
  hr::Ref<hr::GameObject> second = hr::GameObject::Create("second");
  second->AddComponent<Manual>();
  ComponentOnly& c1 = hr::GameObject::Create("c1").AddComponent<ComponentOnly>();
  hr::GameObject& c2 = hr::GameObject::Create("c2");
  c2.AddComponent<ComponentOnly>();
  Step();
  EXPECT_EQ(Manual::Instance(), &first);
  EXPECT_FALSE(second);  // the whole object
  EXPECT_EQ(ComponentOnly::Instance(), &c1);
  EXPECT_FALSE(c2.IsDestroyed());  // only the component
  EXPECT_EQ(c2.GetComponent<ComponentOnly>(), nullptr);
}

TEST_F(SingletonTest, ASceneLoadedWithASecondInstanceLosesTheNewcomersObject) {
  Manual& first = hr::GameObject::Create("first").AddComponent<Manual>();
  hr::Ref<hr::GameObject> loaded;
  // The builder runs during the load, not here. It writes to loaded by reference, so that variable
  // has to outlive the steps below.
  engine->Scenes().RegisterBuilder("Level", [&](hr::Scene&) {
    loaded = hr::GameObject::Create("second");
    loaded->AddComponent<Manual>();
  });
  // Additive, so that the scene holding first stays: Manual is not persistent and first has to be
  // there when the newcomer arrives.
  engine->Scenes().LoadSceneAsync("Level", hr::LoadSceneMode::Additive);
  Step(6);
  // Asks for a destroyed object rather than just an empty Ref, since loaded also starts out empty
  // and would look the same if the builder had not run.
  ASSERT_TRUE(loaded.WasDestroyed());
  EXPECT_EQ(Manual::Instance(), &first);
}

TEST_F(SingletonTest, ReplaceDestroysTheCurrentInstanceAndAdoptsTheNewcomer) {
  hr::Ref<hr::GameObject> first = hr::GameObject::Create("first");
  first->AddComponent<Replacing>();
  Replacing& second = hr::GameObject::Create("second").AddComponent<Replacing>();
  // The newcomer has to be the instance already, before a frame has run; the old object's removal
  // is checked only after the step.
  EXPECT_EQ(Replacing::Instance(), &second);
  Step();
  EXPECT_FALSE(first);
  EXPECT_EQ(Replacing::Instance(), &second);
}

TEST_F(SingletonTest, DestroyingTheInstanceCallsOnUninstantiateOnceAndTheNextAccessSearchesAgain) {
  Manual& first = hr::GameObject::Create("first").AddComponent<Manual>();
  ASSERT_EQ(Manual::Instance(), &first);
  Manual& spare = hr::GameObject::Create("spare").AddComponent<Manual>();  // ignored: destroyed
  Step();
  hr::DestroyImmediate(first);
  // One, although two Manual components are gone by now: the ignored spare was not the instance,
  // so its removal does not count.
  EXPECT_EQ(Manual::uninstantiated, 1);
  EXPECT_FALSE(Manual::HasInstance());
  (void)spare;
  Manual& third = hr::GameObject::Create("third").AddComponent<Manual>();
  EXPECT_EQ(Manual::Instance(), &third);
  EXPECT_EQ(Manual::uninstantiated, 1);
}

TEST_F(SingletonTest, AfterQuitNothingIsCreatedOrReplaced) {
  Auto* a = Auto::Instance();
  ASSERT_NE(a, nullptr);
  // Quit has to come before the destruction. Otherwise the access below would simply create a new
  // Auto, as its default attribute allows.
  engine->SendApplicationQuit();
  hr::DestroyImmediate(a->GetGameObject());
  const size_t before = engine->AllGameObjects(true).size();
  EXPECT_EQ(Auto::Instance(), nullptr);
  EXPECT_EQ(engine->AllGameObjects(true).size(), before);
  EXPECT_TRUE(Auto::ApplicationIsQuitting());
}

TEST_F(SingletonTest, InstantiateForcesCreationEvenWithoutAutoCreate) {
  hr::GameObject& host = hr::GameObject::Create("host");
  // An explicit request overrides AutoCreateMode::Disable, and the component goes onto the given
  // host instead of a new object.
  Manual* m = Manual::Instantiate(nullptr, &host);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(&m->GetGameObject(), &host);
}

TEST_F(SingletonTest, StartUpMakesAutoInitialisedComponentsAndLoadsSettingsAssets) {
  hr::test::TempDir assets;
  std::filesystem::create_directories(assets.Path() / "resources");
  { std::ofstream(assets.Path() / "resources" / "TestSettings.json") << R"({"value": 42})"; }
  // The file is complete by now: the temporary stream closed at the end of its own statement.
  hr::Assets::SetRoot(assets.Path());
  using namespace CorvaneTools::Core;
  SingletonRegistry::RegisterAutoInitialize<Made>();
  SingletonRegistry::RegisterAutoInitialize<Made>();  // twice is once
  SingletonRegistry::RegisterScriptableObject<Settings>();
  SingletonRegistry::RegisterScriptableObject<Missing>();
  SingletonRegistry::RunBeforeSceneLoad(*engine);

  ASSERT_NE(Made::Instance(), nullptr);
  EXPECT_EQ(CountNamed("singleton_test.Made"), 1);
  EXPECT_EQ(Made::Instance()->GetGameObject().GetScene(), &engine->Scenes().DontDestroyOnLoadScene());
  ASSERT_NE(Settings::Instance(), nullptr);
  EXPECT_EQ(Settings::Instance()->value, 42);
  // A missing resource gives a null instance and, as the error count below shows, is not logged as
  // an error.
  EXPECT_EQ(Missing::Instance(), nullptr);
  EXPECT_EQ(log.Count(hr::LogType::Error), 0);
}

TEST_F(SingletonTest, AMalformedSettingsAssetIsReportedWithItsFileAndLeavesNoInstance) {
  hr::test::TempDir assets;
  std::filesystem::create_directories(assets.Path() / "resources");
  { std::ofstream(assets.Path() / "resources" / "TestSettings.json") << R"({"value": "high"})"; }
  hr::Assets::SetRoot(assets.Path());
  CorvaneTools::Core::SingletonRegistry::RegisterScriptableObject<Settings>();
  CorvaneTools::Core::SingletonRegistry::RunBeforeSceneLoad(*engine);
  // A string in an integer field rejects the whole asset; there is no half-loaded instance
  // carrying the default 1.
  EXPECT_EQ(Settings::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "TestSettings.json"));
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "'value'"));
}

}  // namespace singleton_test

HR_REFLECT(singleton_test::Settings) { HR_FIELD(value); }
HR_REFLECT(singleton_test::Missing) {}
