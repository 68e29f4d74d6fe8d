// Typed shortcuts on the real UI and rendering classes, and animation curves as eases.
#include "engine/tween/GraphicTweens.h"

#include "engine/math/AnimationCurve.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

class GraphicTweenTest : public EngineTest {
 protected:
  // Quarter seconds are exact in binary, so times add up without drift and the tests can compare
  // with EXPECT_FLOAT_EQ.
  void StepQuarter(int n = 1) { Step(n, 0.25f); }
};

TEST_F(GraphicTweenTest, ImageColourFadeAndFill) {
  auto& go = GameObject::Create("Image");
  auto& image = go.AddComponent<Image>();
  image.SetColor({1, 0, 0, 1});
  Tweens::ColorTo(image, {0, 0, 1, 1}, 1).SetEase(Ease::Linear);
  Tweens::FillAmount(image, 0, 1).SetEase(Ease::Linear);
  StepQuarter(2);
  EXPECT_FLOAT_EQ(image.GetColor().r, 0.5f);
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.5f);
  // Completes both one-second tweens first, so the fade starts from a settled blue and nothing
  // else writes the colour.
  StepQuarter(2);
  Tweens::Fade(image, 0, 0.5f).SetEase(Ease::Linear);
  StepQuarter(1);
  EXPECT_FLOAT_EQ(image.GetColor().a, 0.5f);
  // Blue is still 1 from the earlier tween, which shows that a fade writes alpha only.
  EXPECT_FLOAT_EQ(image.GetColor().b, 1);
  // Tied to the image: destroying it ends the tween quietly.
  Tween t = Tweens::Fade(image, 1, 1);
  DestroyImmediate(go);
  StepQuarter(1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(GraphicTweenTest, CanvasGroupAlpha) {
  auto& group = GameObject::Create("Group").AddComponent<CanvasGroup>();
  group.SetAlpha(0);
  Tweens::Fade(group, 1, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
  StepQuarter(1);
  EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
}

TEST_F(GraphicTweenTest, MaterialNamedColourOnTheInstanceOrTheSharedMaterial) {
  auto shared = MakeMaterial("Ball", Color::white());
  shared->SetColor("_BaseColor", Color::red());
  auto& a = GameObject::Create("A").AddComponent<Renderer>();
  auto& b = GameObject::Create("B").AddComponent<Renderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);
  // Tweening through the renderer works on its own material instance, whereas the later overload
  // that takes the material itself changes the shared one.
  Tweens::MaterialColorTo(a, "_BaseColor", Color::white(), 0.5f).SetEase(Ease::Linear);
  StepQuarter(2);
  EXPECT_EQ(a.Material().GetColor("_BaseColor"), Color::white());
  EXPECT_EQ(shared->GetColor("_BaseColor"), Color::red());  // only a's own instance changed
  Tweens::ColorTo(shared, "_BaseColor", Color{0, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
  // Half of the 0.5 s has passed, so red is midway between 1 and 0.
  StepQuarter(1);
  EXPECT_FLOAT_EQ(shared->GetColor("_BaseColor").r, 0.5f);
}

TEST_F(GraphicTweenTest, AnimationCurveServesAsAnEase) {
  float v = 0;
  // Keys are time and value. At half time the curve gives 1.5, so the tween from 0 to 10 reads 15:
  // a curve may overshoot the target before landing on it.
  const AnimationCurve overshoot({{0, 0}, {0.5f, 1.5f}, {1, 1}});
  Tweens::To([&] { return v; }, [&](const float& x) { v = x; }, 10.0f, 1.0f).SetEase(overshoot);
  StepQuarter(2);
  EXPECT_FLOAT_EQ(v, 15);
  StepQuarter(2);
  EXPECT_FLOAT_EQ(v, 10);
}

}  // namespace hr::test
