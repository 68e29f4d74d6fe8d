#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

TEST(Material, NamedPropertiesWithNeutralDefaults) {
  Material m("Line", ShaderKind::Line);
  EXPECT_FALSE(m.HasColor("_Color"));
  EXPECT_EQ(m.GetColor("_Color"), Color::white());
  EXPECT_EQ(m.GetVector("_PannerSpeed"), Vector4(0));
  const uint64_t v = m.Version();
  m.SetColor("_Color", Color::red());
  m.SetVector("_PannerSpeed", Vector4(2, 0, 0, 0));
  EXPECT_TRUE(m.HasColor("_Color"));
  EXPECT_EQ(m.GetColor("_Color"), Color::red());
  EXPECT_EQ(m.GetVector("_PannerSpeed").x, 2);
  EXPECT_GT(m.Version(), v);
  // Both tint properties reach the shader colour.
  m.SetColor("_BaseColor", Color(0.5f, 1, 1, 1));
  EXPECT_EQ(m.EffectiveColor(), Color(0.5f, 0, 0, 1));
}

class RendererMaterialTest : public test::EngineTest {};

// Tinting one object's instance leaves the shared material, and every other renderer, alone;
// changing the shared material reaches every renderer that has not made its own instance.
TEST_F(RendererMaterialTest, InstanceIsClonedOnFirstAccessOnly) {
  auto shared = MakeMaterial("Ball", Color::white());
  auto& a = *CreatePrimitive(PrimitiveType::Sphere, "A", shared).GetComponent<MeshRenderer>();
  auto& b = *CreatePrimitive(PrimitiveType::Sphere, "B", shared).GetComponent<MeshRenderer>();
  EXPECT_EQ(a.DrawMaterial(), shared.get());
  EXPECT_FALSE(a.HasMaterialInstance());

  Material& inst = a.Material();
  EXPECT_EQ(&a.Material(), &inst) << "the second access reuses the instance";
  EXPECT_NE(&inst, shared.get());
  EXPECT_EQ(inst.Name(), "Ball (Instance)");
  EXPECT_NE(inst.Id(), shared->Id());
  inst.SetColor("_BaseColor", Color::red());
  EXPECT_EQ(shared->GetColor("_BaseColor"), Color::white());
  EXPECT_EQ(a.DrawMaterial(), &inst);
  EXPECT_EQ(a.SharedMaterial().get(), &inst) << "after the clone the renderer's shared material is the instance";

  shared->SetColor("_BaseColor", Color::green());
  EXPECT_EQ(b.DrawMaterial()->EffectiveColor(), Color::green());
  EXPECT_EQ(a.DrawMaterial()->EffectiveColor(), Color::red());

  // Assigning a shared material again drops the instance; the next access clones anew.
  a.SetSharedMaterial(shared);
  EXPECT_FALSE(a.HasMaterialInstance());
  EXPECT_NE(&a.Material(), shared.get());
}

TEST_F(RendererMaterialTest, InstanceWithoutAnyMaterialIsADefault) {
  GameObject& go = GameObject::Create("Bare");
  auto& r = go.AddComponent<MeshRenderer>(PrimitiveType::Cube);
  EXPECT_EQ(r.DrawMaterial(), nullptr);
  r.Material().SetColor("_Color", Color::yellow());
  ASSERT_NE(r.DrawMaterial(), nullptr);
  EXPECT_EQ(r.DrawMaterial()->Shader(), ShaderKind::Lit);
}

}  // namespace
}  // namespace hr
