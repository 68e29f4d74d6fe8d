/*
 * Checks how templates and live hierarchies become objects in the scene. Most tests write small
 * JSON files into the fixture's temporary asset root, load a template and instantiate it, then
 * compare addresses to see which references were redirected into the copy and which still lead
 * outside. The Probe components record their lifecycle calls in one shared list, which the tests
 * read for order and clear when their own setup has added to it. The last part writes asset
 * references to JSON text and reads them back.
 */
#include "engine/reflect/Json.h"
#include "engine/reflect/JsonUtility.h"
#include "tests/engine/assets/AssetsFixture.h"

namespace hr {
namespace {

using assettest::Calls;
using assettest::Probe;
using assettest::Settings;

class InstantiateTest : public test::AssetsTest {
 protected:
  // A failed load is reported with the loader's own error and still returns null.
  Prefab* LoadPrefab(const char* path) {
    std::string error;
    Prefab* p = AssetStore::Current().LoadPrefab(path, error);
    EXPECT_NE(p, nullptr) << error;
    return p;
  }
};

// Internal references (the eye, the probe on it) and external ones (a resource, another template).
constexpr const char* kEnemy = R"({"root": {
  "id": 1, "name": "Enemy",
  "components": [{"type": "Probe", "fields": {
     "target": {"ref": "eye"}, "partner": {"ref": "eyeProbe"},
     "settings": {"asset": "GameSettings"}, "spawn": {"prefab": "prefabs/Ball"},
     "onHit": [{"target": {"ref": "eyeProbe"}, "method": "Hit"}]}}],
  "children": [{"id": "eye", "name": "Eye", "transform": {"localPosition": [0, 1, 0]},
                "components": [{"id": "eyeProbe", "type": "Probe", "fields": {"target": {"ref": 1}}}]}]
}})";

TEST_F(InstantiateTest, TwoCopiesOfATemplateAreIndependentAndPointIntoThemselves) {
  // The settings and the ball are written before the enemy that refers to them, so its external
  // references have something to resolve to.
  Write("resources/GameSettings.json", R"({"type": "Settings"})");
  Write("prefabs/Ball.json", R"({"root": {"name": "Ball"}})");
  Write("prefabs/Enemy.json", kEnemy);
  Prefab* enemy = LoadPrefab("prefabs/Enemy");
  ASSERT_NE(enemy, nullptr);
  GameObject* a = Instantiate(*enemy, Vector3(5, 0, 0), Quat::identity);
  GameObject* b = Instantiate(*enemy);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Name(), "Enemy(Clone)");
  EXPECT_EQ(a->GetTransform().Position(), Vector3(5, 0, 0));
  // Addresses are compared for each copy in turn, so a reference left pointing into the other copy
  // or the template fails.
  for (GameObject* copy : {a, b}) {
    Probe* top = copy->GetComponent<Probe>();
    GameObject& eye = copy->GetTransform().GetChild(0).GetGameObject();
    EXPECT_EQ(top->target.Get(), &eye);
    EXPECT_EQ(top->partner.Get(), eye.GetComponent<Probe>());
    // This reference runs upwards, from the child to the root that encloses it, and uses a numeric
    // id where the others use strings.
    EXPECT_EQ(eye.GetComponent<Probe>()->target.Get(), copy);
    EXPECT_EQ(top->settings.Get(), Resources::Load<Settings>("GameSettings")) << "external: the shared asset";
    EXPECT_EQ(top->spawn.Get(), LoadPrefab("prefabs/Ball"));
    // Each copy's event is invoked once. If both copies called the same eye probe, the second pass
    // would read 2 instead of 1.
    top->onHit.Invoke();
    EXPECT_EQ(eye.GetComponent<Probe>()->hits, 1) << "the copy's own event target";
  }
  // The template does not set speed, so b keeps the field's default of 1 when a is changed.
  a->GetComponent<Probe>()->speed = 9;
  EXPECT_EQ(b->GetComponent<Probe>()->speed, 1);
}

TEST_F(InstantiateTest, AwakeAndEnableRunInsideTheCallAfterTheWholeCopyExists) {
  Write("prefabs/Enemy.json", R"({"root": {"id": 1, "name": "Enemy",
    "components": [{"type": "Probe", "fields": {"target": {"ref": 2}}}],
    "children": [{"id": 2, "name": "Eye", "components": [{"type": "Probe"}]}]}})");
  GameObject* go = Instantiate(*LoadPrefab("prefabs/Enemy"));
  ASSERT_NE(go, nullptr);
  // Parents come before children, and each object is enabled right after its own Awake. The list
  // is read straight after the call, with no frame stepped in between.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"Awake:Enemy(Clone)", "Enable:Enemy(Clone)", "Awake:Eye", "Enable:Eye"}));
  // The root wakes before the child, yet it already sees the child's name through its target, so
  // objects and references must be complete before the first Awake.
  EXPECT_EQ(go->GetComponent<Probe>()->seenInAwake, "Eye");
}

TEST_F(InstantiateTest, AnInactiveCopyDoesNotWakeUp) {
  Write("prefabs/Sleeper.json", R"({"root": {"name": "Sleeper", "active": false, "components": [{"type": "Probe"}]}})");
  GameObject* go = Instantiate(*LoadPrefab("prefabs/Sleeper"));
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(Calls().empty());
  // Activation delivers the calls held back until now, Awake first and then Enable.
  go->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake:Sleeper(Clone)", "Enable:Sleeper(Clone)"}));
}

TEST_F(InstantiateTest, ALiveHierarchyIsClonedWithInternalReferencesRemapped) {
  GameObject& outside = GameObject::Create("Outside");
  GameObject& original = GameObject::Create("Root");
  GameObject& child = GameObject::Create("Child");
  child.GetTransform().SetParent(&original.GetTransform());
  child.GetTransform().SetLocalPosition({0, 2, 0});
  Probe& rp = original.AddComponent<Probe>();
  Probe& cp = child.AddComponent<Probe>();
  // This target lies outside the cloned hierarchy, while the two partner references and the event
  // target lie inside it. The copy has to treat the two kinds differently.
  rp.target = &outside;
  rp.partner = &cp;
  rp.speed = 7;
  cp.partner = &rp;
  cp.SetEnabled(false);
  rp.onHit.calls.push_back({Ref<Object>(&cp), "Hit", Json(2)});
  // Drops whatever the setup above recorded, so the list checked at the end holds the clone's
  // calls alone.
  Calls().clear();

  // Cloning a component copies the whole hierarchy of its object and returns the matching
  // component of the copy. The second argument becomes the new root's parent.
  Probe* copy = Instantiate(rp, &outside.GetTransform());
  ASSERT_NE(copy, nullptr);
  GameObject& croot = copy->GetGameObject();
  EXPECT_EQ(croot.Name(), "Root(Clone)");
  EXPECT_EQ(croot.GetTransform().Parent(), &outside.GetTransform());
  ASSERT_EQ(croot.GetTransform().ChildCount(), 1);
  GameObject& cchild = croot.GetTransform().GetChild(0).GetGameObject();
  EXPECT_EQ(cchild.GetTransform().LocalPosition(), Vector3(0, 2, 0));
  EXPECT_EQ(copy->speed, 7);
  EXPECT_EQ(copy->target.Get(), &outside) << "outside references are kept";
  EXPECT_EQ(copy->partner.Get(), cchild.GetComponent<Probe>());
  EXPECT_EQ(cchild.GetComponent<Probe>()->partner.Get(), copy);
  EXPECT_FALSE(cchild.GetComponent<Probe>()->Enabled());
  copy->onHit.Invoke();
  // The argument 2 stored with the event call is copied too: the cloned child counts 2 while the
  // original stays at 0.
  EXPECT_EQ(cchild.GetComponent<Probe>()->hits, 2);
  EXPECT_EQ(cp.hits, 0);
  // Only the root's name gains "(Clone)". The child was disabled before cloning, so it wakes but
  // has no Enable entry.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake:Root(Clone)", "Enable:Root(Clone)", "Awake:Child"}));
}

TEST_F(InstantiateTest, NestedTemplatesTakeOverridesAndExtras) {
  Write("prefabs/Ball.json", R"({"root": {"name": "Ball", "components": [{"type": "Probe", "fields": {"speed": 2}}],
    "children": [{"name": "Shadow", "components": [{"type": "Probe"}]}]}})");
  // The two balls refer to each other: the override inside 5 points forward to 7, which is listed
  // later, and the extra component on 7 points back to the shadow in 5. References therefore
  // cannot be resolved object by object while reading.
  Write("prefabs/Rack.json", R"({"root": {"name": "Rack", "children": [
    {"id": 5, "prefab": "prefabs/Ball", "name": "Left", "transform": {"localPosition": [-1, 0, 0]},
     "overrides": [{"component": "Probe", "fields": {"speed": 8}},
                   {"path": "Shadow", "active": false, "component": "Probe", "fields": {"target": {"ref": 7}}}]},
    {"id": 7, "prefab": "prefabs/Ball", "components": [{"type": "Probe", "fields": {"partner": {"ref": 5, "path": "Shadow"}}}]}
  ]}})");
  GameObject* rack = Instantiate(*LoadPrefab("prefabs/Rack"));
  ASSERT_NE(rack, nullptr);
  Transform* left = rack->GetTransform().Find("Left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->LocalPosition(), Vector3(-1, 0, 0));
  // The override replaces the template's 2 with 8 on this copy alone; the right ball is checked
  // for 2 below.
  EXPECT_EQ(left->GetGameObject().GetComponent<Probe>()->speed, 8);
  GameObject& shadow = left->Find("Shadow")->GetGameObject();
  EXPECT_FALSE(shadow.ActiveSelf());
  GameObject& right = rack->GetTransform().GetChild(1).GetGameObject();
  // A nested template given no name keeps the template's own, without the "(Clone)" that a root
  // gets.
  EXPECT_EQ(right.Name(), "Ball");
  EXPECT_EQ(shadow.GetComponent<Probe>()->target.Get(), &right);
  auto probes = right.GetComponents<Probe>();
  // Components listed beside a nested template are added to its own, not merged by type: index 0
  // is the template's probe, index 1 the extra one.
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->speed, 2) << "the template's own value";
  // The reference names the Shadow object by id and path, and a field of type Probe takes the
  // probe on it.
  EXPECT_EQ(probes[1]->partner.Get(), shadow.GetComponent<Probe>());
}

TEST_F(InstantiateTest, ATemplateThatContainsItselfIsAnErrorNotARecursion) {
  Write("prefabs/Loop.json", R"({"root": {"name": "Loop", "children": [{"prefab": "prefabs/Loop"}]}})");
  // Loading succeeds, since the helper would report a null; the cycle is found when the copy is
  // made.
  EXPECT_EQ(Instantiate(*LoadPrefab("prefabs/Loop")), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "the template 'prefabs/Loop' contains itself"));
  EXPECT_EQ(GameObject::Find("Loop"), nullptr) << "nothing is left behind";
}

TEST_F(InstantiateTest, ValidationListsEveryErrorOfEveryFile) {
  Write("resources/GameSettings.json", R"({"type": "Settings", "fields": {"lives": 1}})");
  Write("prefabs/Good.json", R"({"root": {"name": "Good", "components": [{"type": "Probe"}]}})");
  Write("scenes/Main.json", R"({"objects": [{"prefab": "prefabs/Good"}]})");
  // The valid files come first, so the three errors counted later can come only from the files
  // added after this.
  EXPECT_TRUE(ValidateAssets(root.Path()).empty());
  EXPECT_TRUE(Calls().empty()) << "checking runs no game code";

  Write("resources/Broken.json", R"({"type": "Settings", "fields": {"lives": "x"}})");
  Write("prefabs/Bad.json", R"({"root": {"name": "Bad", "components": [{"type": "Nope"}]}})");
  Write("scenes/Level.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": true}}]}]})");
  const auto errors = ValidateAssets(root.Path());
  // One faulty file in each folder gives one error each, in the order resources, prefabs, scenes.
  // The indices below rely on that order.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("Broken.json: asset 'Broken', field 'lives'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Bad.json: object 'Bad', component 'Nope'"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("Level.json: object 'A', component 'Probe', field 'speed'"), std::string::npos) << errors[2];
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

class AssetReferenceJsonTest : public test::AssetsTest {};

TEST_F(AssetReferenceJsonTest, AssetAndTemplateReferencesRoundTripByName) {
  Write("resources/GameSettings.json", R"({"type": "Settings"})");
  Write("prefabs/Ball.json", R"({"root": {"name": "Ball"}})");
  auto& p = GameObject::Create("P").AddComponent<assettest::Probe>();
  p.settings = Resources::Load<assettest::Settings>("GameSettings");
  std::string error;
  p.spawn = AssetStore::Current().LoadPrefab("prefabs/Ball", error);
  // Written by name, so the text holds no addresses and can be read into another component.
  const std::string text = JsonUtility::ToJson(p);
  // The fragment spans two neighbouring fields, so it also depends on their order and on compact
  // output without spaces.
  EXPECT_NE(text.find(R"("settings":{"asset":"GameSettings"},"spawn":{"prefab":"prefabs/Ball"})"), std::string::npos)
      << text;
  auto& q = GameObject::Create("Q").AddComponent<assettest::Probe>();
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, q, &error)) << error;
  // Equal pointers mean that reading the name back finds the same shared asset and does not create
  // a second one.
  EXPECT_EQ(q.settings.Get(), p.settings.Get());
  EXPECT_EQ(q.spawn.Get(), p.spawn.Get());
}

}  // namespace
}  // namespace hr
