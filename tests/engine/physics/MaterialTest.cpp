// Physics materials: how two colliders' values combine, a dropped ball's rebound against the
// restitution model, friction that stops or lets slide, and materials named by content files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/ContentLoader.h"
#include "engine/physics/PhysicsMaterial.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

namespace hr::test {
namespace {

using C = PhysicsMaterialCombine;

struct CombineCase {
  C a, b;
  float va, vb, expected;
};

// The mode of higher precedence decides, whichever side carries it.
const CombineCase kCombine[] = {
    {C::Average, C::Average, 0.2f, 0.8f, 0.5f},   {C::Minimum, C::Minimum, 0.2f, 0.8f, 0.2f},
    {C::Multiply, C::Multiply, 0.5f, 0.8f, 0.4f}, {C::Maximum, C::Maximum, 0.2f, 0.8f, 0.8f},
    {C::Average, C::Minimum, 0.2f, 0.8f, 0.2f},   {C::Minimum, C::Average, 0.2f, 0.8f, 0.2f},
    {C::Minimum, C::Multiply, 0.5f, 0.8f, 0.4f},  {C::Maximum, C::Multiply, 0.5f, 0.8f, 0.8f},
    {C::Average, C::Maximum, 0.2f, 0.8f, 0.8f},   {C::Multiply, C::Average, 0.0f, 0.8f, 0.0f},
};

TEST(PhysicsMaterialCombine, HigherPrecedenceModeDecides) {
  for (const CombineCase& c : kCombine) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.a) << " with " << static_cast<int>(c.b));
    EXPECT_FLOAT_EQ(CombineMaterialValue(c.a, c.b, c.va, c.vb), c.expected);
  }
}

class MaterialTest : public PhysicsTest {
 protected:
  // Drops a ball of radius 0.12 from `height` (its bottom above the ground) and returns the top of
  // its first rebound (bottom above the ground).
  float Rebound(float height, const PhysicsMaterialSettings& ball, const PhysicsMaterialSettings& ground) {
    engine->GetTimeState().fixedDeltaTime = 0.01f;
    GameObject& g = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    g.GetComponent<Collider>()->SetMaterial(ground);
    GameObject& b = Ball("Ball", {0, height + 0.12f, 0}, {.mass = 0.6f}, 0.12f);
    b.GetComponent<Collider>()->SetMaterial(ball);
    auto* rb = b.GetComponent<Rigidbody>();
    bool bounced = false;
    float top = -1;
    for (int i = 0; i < 400; ++i) {
      Fixed();
      const float v = rb->Velocity().y;
      if (!bounced && v > 0) bounced = true;
      if (bounced) top = std::max(top, b.GetTransform().Position().y - 0.12f);
      if (bounced && v < 0) break;
    }
    DestroyImmediate(&g);
    DestroyImmediate(&b);
    return top;
  }
};

// The restitution model: the ball leaves at e times its arrival speed, so it climbs back to e^2 of
// the drop.
TEST_F(MaterialTest, DroppedBallReboundsAsItsRestitutionSays) {
  struct Drop {
    float height, ballBounce, groundBounce;
    C mode;
  };
  const Drop drops[] = {
      {2.0f, 0.58f, 0.58f, C::Average},  // a basketball on the court
      {2.0f, 0.8f, 0.0f, C::Maximum},    // the ball's value wins
      {1.0f, 0.7f, 0.7f, C::Average},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(::testing::Message() << "drop " << d.height << " bounce " << d.ballBounce);
    const float e = CombineMaterialValue(d.mode, C::Average, d.ballBounce, d.groundBounce);
    const float expected = e * e * d.height;
    const float top =
        Rebound(d.height, {.bounciness = d.ballBounce, .bounceCombine = d.mode}, {.bounciness = d.groundBounce});
    EXPECT_NEAR(top, expected, 0.1f * expected);
  }
  // No bounciness: the ball stays down.
  EXPECT_LT(Rebound(2.0f, {}, {}), 0.02f);
}

// A box pushed along the ground stops after v^2 / (2 mu g) with the combined friction, or slides on
// when the combination gives none.
TEST_F(MaterialTest, SlidingBoxStopsAfterTheDistanceItsFrictionGives) {
  struct Slide {
    PhysicsMaterialSettings box, ground;
    float mu;  // combined
  };
  const Slide slides[] = {
      {{.friction = 0.2f}, {.friction = 0.6f}, 0.4f},
      {{.friction = 0.5f, .frictionCombine = C::Multiply}, {.friction = 0.8f}, 0.4f},
      {{.friction = 0.0f, .frictionCombine = C::Minimum}, {.friction = 0.9f}, 0.0f},
  };
  for (const Slide& sl : slides) {
    SCOPED_TRACE(::testing::Message() << "mu " << sl.mu);
    GameObject& g = Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    g.GetComponent<Collider>()->SetMaterial(sl.ground);
    GameObject& b = Box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    b.GetComponent<Collider>()->SetMaterial(sl.box);
    auto& rb = b.AddComponent<Rigidbody>(RigidbodySettings{.mass = 1});
    Fixed(5);  // settled on the ground
    rb.SetVelocity({3, 0, 0});
    Fixed(150);
    const float travelled = b.GetTransform().Position().x;
    if (sl.mu > 0)
      EXPECT_NEAR(travelled, 9.0f / (2 * sl.mu * 9.81f), 0.15f * 9.0f / (2 * sl.mu * 9.81f));
    else
      EXPECT_NEAR(rb.Velocity().x, 3.0f, 0.05f);
    DestroyImmediate(&g);
    DestroyImmediate(&b);
  }
}

// Content files give a collider its own settings inline or a shared material asset by name; a bad
// value is named with the object's path (or the asset's name) when the object wakes.
TEST_F(MaterialTest, ContentGivesMaterialsInlineOrAsSharedAssets) {
  TempDir root;
  Assets::SetRoot(root.Path());
  std::filesystem::create_directories(root.Path() / "resources");
  std::ofstream(root.Path() / "resources" / "Rubber.json")
      << R"({"type": "PhysicsMaterial", "fields": {"friction": 0.9, "bounciness": 0.8, "bounceCombine": "Maximum"}})";
  std::ofstream(root.Path() / "resources" / "Broken.json")
      << R"({"type": "PhysicsMaterial", "fields": {"bounciness": 3}})";
  InstallContentLoader(*engine);
  Scene& scene = engine->Scenes().CreateScene("FromFile");
  std::vector<std::string> errors;
  {
    Engine::Batch batch(*engine);
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
      {"name": "Inline", "components": [{"type": "SphereCollider", "fields": {
        "material": {"friction": 0.1, "bounciness": 0.5, "frictionCombine": "Minimum"}}}]},
      {"name": "SharedA", "components": [{"type": "BoxCollider", "fields": {"sharedMaterial": {"asset": "Rubber"}}}]},
      {"name": "SharedB", "components": [{"type": "BoxCollider", "fields": {"sharedMaterial": {"asset": "Rubber"}}}]},
      {"name": "BadInline", "components": [{"type": "BoxCollider", "fields": {"material": {"friction": -1}}}]},
      {"name": "BadShared", "components": [{"type": "BoxCollider", "fields": {"sharedMaterial": {"asset": "Broken"}}}]}
    ]})",
                              "test.json", scene, errors));
  }
  for (const auto& e : errors) ADD_FAILURE() << e;
  auto material = [](const char* name) {
    return GameObject::Find(name)->GetComponent<Collider>()->EffectiveMaterial();
  };
  EXPECT_EQ(material("Inline"),
            (PhysicsMaterialSettings{.friction = 0.1f, .bounciness = 0.5f, .frictionCombine = C::Minimum}));
  EXPECT_EQ(material("SharedA"),
            (PhysicsMaterialSettings{.friction = 0.9f, .bounciness = 0.8f, .bounceCombine = C::Maximum}));
  // One asset, shared: both colliders see the same object.
  EXPECT_EQ(GameObject::Find("SharedA")->GetComponent<Collider>()->SharedMaterial().Get(),
            GameObject::Find("SharedB")->GetComponent<Collider>()->SharedMaterial().Get());
  EXPECT_EQ(material("BadInline").friction, 0.0f);
  EXPECT_TRUE(log.Contains(LogType::Error, "BadInline"));
  EXPECT_EQ(material("BadShared").bounciness, 1.0f);
  EXPECT_TRUE(log.Contains(LogType::Error, "'Broken'"));
  Assets::SetRoot({});
}

}  // namespace
}  // namespace hr::test
