/*
 * Checks how a basket answers a score: which particle effect it plays, whether it shakes, when it
 * shows a pooled points label, and that Reduce starts its scale tween. The fixture builds one
 * Basket with its shaker and scaler; each test adds the effects and the label template it needs as
 * children of that basket. Loaded supplies the ball that the score calls take, and Playing reads
 * back which effect was started. Labels are followed through the pool that Spawnery keeps for the
 * template's object. The last test drives a Spinner on an object of its own.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/level/Basket.h"
#include "game/level/ShotPointsDisplay.h"
#include "game/level/Spinner.h"
#include "game/screens/ScaleTween.h"
#include "game/screens/Shaker.h"
#include "tests/common/ExpectNear.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

using hr::test::ExpectNear;

class BasketTest : public LevelTest {
 protected:
  BasketTest() {
    hr::GameObject& go = hr::GameObject::Create("Basket");
    // The basket stands away from the origin, so a label placed by its local offset (0, 4, 0)
    // instead of its world position would fail the position check.
    go.GetTransform().SetPosition({0, 0, 6});
    basket = &go.AddComponent<Basket>();
    basket->shaker = &go.AddComponent<Brightkit::Shaker>();
    basket->scaler = &go.AddComponent<Brightkit::ScaleTween>();
  }
  // count effects under the basket, small to big.
  void Effects(std::vector<hr::Ref<hr::ParticleSystem>>& into, int count) {
    into.clear();
    for (int i = 0; i < count; ++i) {
      hr::GameObject& fx = hr::GameObject::Create("Fx" + std::to_string(i));
      fx.GetTransform().SetParent(&basket->GetTransform(), false);
      into.push_back(&fx.AddComponent<hr::ParticleSystem>());
    }
  }
  // Gives the index of the one playing effect, -1 when none plays and -2 when several do, so a
  // comparison with an index also proves that no other effect was started.
  static int Playing(const std::vector<hr::Ref<hr::ParticleSystem>>& fx) {
    int which = -1, n = 0;
    for (size_t i = 0; i < fx.size(); ++i)
      if (fx[i]->IsPlaying()) which = static_cast<int>(i), ++n;
    return n == 1 ? which : (n == 0 ? -1 : -2);
  }
  // The label template under the basket: a world-space text with its scale tween.
  ShotPointsDisplay& LabelTemplate() {
    hr::GameObject& go = hr::GameObject::Create("Points");
    go.GetTransform().SetParent(&basket->GetTransform(), false);
    go.GetTransform().SetLocalPosition({0, 4, 0});
    auto& label = go.AddComponent<ShotPointsDisplay>();
    hr::GameObject& textGo = hr::GameObject::Create("Text");
    textGo.GetTransform().SetParent(&go.GetTransform(), false);
    label.text = &textGo.AddComponent<hr::Text>();
    label.scaler = &go.AddComponent<Brightkit::ScaleTween>();
    label.lifetime = 0.8f;
    // Hidden only after its parts are wired. The basket gets this object as a template, so a label
    // that becomes visible must be a pooled copy.
    go.SetActive(false);
    basket->pointDisplayRef = &label;
    return label;
  }
  // The type has to be set before PrepareBall, because the ball handed back is the one found in
  // lastBall right afterwards.
  Ball& Loaded(Ball::BallType type) {
    static Shooter* shooter = nullptr;
    shooter = &MakeShooter();
    shooter->SetBallToShoot(type);
    shooter->PrepareBall();
    return *shooter->lastBall;
  }
  Basket* basket = nullptr;
};

// One row of the rate table. The rate is limited to 0..1 and scaled by count - 1, and a half goes
// to the even neighbour: 0.375 of 5 gives 1.5 and index 2, while 0.625 of 5 gives 2.5 and also
// index 2. An empty array gives -1.
struct RateCase {
  float rate;
  int count;
  int index;
};

TEST_F(BasketTest, EffectsByRateRoundHalvesToTheEvenIndex) {
  const RateCase cases[] = {
      {0, 5, 0},        {1, 5, 4},      {0.5f, 5, 2}, {0.125f, 5, 0}, {0.375f, 5, 2},
      {0.625f, 5, 2},   {0.875f, 5, 4}, {0.3f, 5, 1}, {0.5f, 2, 0},   {0.5f, 4, 2},
      {1.0f / 6, 4, 0}, {-3, 5, 0},     {7, 5, 4},    {0.99f, 1, 0},  {0.5f, 0, -1},
  };
  for (const RateCase& c : cases)
    EXPECT_EQ(Basket::IndexForRate(c.rate, c.count), c.index) << c.rate << " of " << c.count;

  Effects(basket->scoreFx, 3);
  Effects(basket->moneyFx, 4);
  basket->PlayScoreFXByRate(1);
  EXPECT_EQ(Playing(basket->scoreFx), 2) << "the last one";
  // New effects for every check: one started earlier could still be playing, and Playing would
  // then report -2.
  Effects(basket->scoreFx, 3);
  basket->PlayScoreFX(9);
  EXPECT_EQ(Playing(basket->scoreFx), 2) << "an index beyond the array plays the last";
  Effects(basket->scoreFx, 3);
  basket->PlayScoreFX(-2);
  EXPECT_EQ(Playing(basket->scoreFx), 0);
  // Four effects at rate 0.5 give 0.5 * 3 = 1.5, which rounds to index 2.
  basket->PlayMoneyFXByRate(0.5f);
  EXPECT_EQ(Playing(basket->moneyFx), 2);
  // No effects at all: nothing to play, nothing thrown.
  basket->scoreFx.clear();
  basket->PlayScoreFX(0);
  basket->PlayScoreFXByRate(0.5f);
  EXPECT_EQ(log.Count(hr::LogType::Error), 0);
}

TEST_F(BasketTest, AScoreCelebratesBySizeAndLabelsOnlyBallsWorthMoreThanOne) {
  ShotPointsDisplay& templ = LabelTemplate();
  Effects(basket->scoreFx, 2);
  Ball& plain = Loaded(Ball::BallType::Default);
  basket->OnScore(plain);
  EXPECT_EQ(Playing(basket->scoreFx), 0);
  EXPECT_TRUE(basket->shaker->IsShaking());
  EXPECT_EQ(Spawnery::PoolOf(templ.GetGameObject()), nullptr) << "no label for a ball worth 1";

  Effects(basket->scoreFx, 2);
  Ball& bonus = Loaded(Ball::BallType::Bonus);
  ASSERT_EQ(bonus.scorePoints, 2);
  basket->OnScore(bonus);
  EXPECT_EQ(Playing(basket->scoreFx), 1);
  // The pool exists only from the first label on; the plain ball above left PoolOf at null.
  const auto* pool = Spawnery::PoolOf(templ.GetGameObject());
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->inUse.size(), 1u);
  hr::GameObject* label = pool->inUse.front().Get();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->ActiveSelf());
  EXPECT_EQ(label->GetComponentInChildren<hr::Text>()->GetText(), "x2");
  ExpectNear(label->GetTransform().Position(), templ.GetTransform().Position());
  EXPECT_FALSE(templ.GetGameObject().ActiveSelf()) << "the template itself stays hidden";
  // After its lifetime (real time) it shrinks, and half a second later it is back in the pool.
  StepFor(0.85f);
  EXPECT_TRUE(label->ActiveSelf());
  EXPECT_TRUE(label->GetComponent<Brightkit::ScaleTween>()->tween.IsPlaying());
  // 0.85 + 0.55 = 1.4 s in all, just past the 0.8 s lifetime plus the half second of shrinking.
  StepFor(0.55f);
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_TRUE(pool->inUse.empty());
}

TEST_F(BasketTest, TheMinigameScoreAndTheOutroUseTheWidgets) {
  Effects(basket->scoreFx, 3);
  Effects(basket->moneyFx, 3);
  Ball& ball = Loaded(Ball::BallType::Default);
  // The first rate picks the score effect (0.5 * 2 = index 1), the second the money effect (1 * 2
  // = index 2). Different values show that the two are not mixed up.
  basket->OnScoreForMinigame(ball, 0.5f, 1);
  EXPECT_EQ(Playing(basket->scoreFx), 1);
  EXPECT_EQ(Playing(basket->moneyFx), 2);
  EXPECT_TRUE(basket->shaker->IsShaking());
  basket->Reduce();
  EXPECT_TRUE(basket->scaler->tween.IsPlaying());
}

TEST_F(BasketTest, TheSpinnerEasesToItsSpeedAndComesToRestWhereAsked) {
  hr::GameObject& go = hr::GameObject::Create("Spun");
  auto& spinner = go.AddComponent<Spinner>();
  spinner.DesiredSpeed = 360;
  spinner.smoothValue = 0.5f;
  // Switched off first so that the next call is a real change to enabled, made after DesiredSpeed
  // is set.
  spinner.SetEnabled(false);
  spinner.SetEnabled(true);  // enabling starts free spin at the desired speed
  EXPECT_TRUE(spinner.freeSpin);
  EXPECT_EQ(spinner.Speed(), 360);
  spinner.DesiredSpeed = 120;
  Step();
  EXPECT_FLOAT_EQ(spinner.Speed(), 240);  // half the gap closed
  // Each step halves the gap, so 20 more bring 120 down to about 0.0001, within the tolerance.
  Step(20);
  EXPECT_NEAR(spinner.Speed(), 120, 1e-3f);
  // Turning about up: told to stop at 90 degrees, it turns on until it is there and stops.
  spinner.eulerDeltaTreshold = 2.5f;
  spinner.stopRotationTo = true;
  spinner.StopRotationTo({0, 90, 0});
  Step(240);
  EXPECT_EQ(spinner.Speed(), 0);
  EXPECT_NEAR(hr::Mathf::DeltaAngle(go.GetTransform().LocalEulerAngles().y, 90), 0, 2.5f);
  const float at = go.GetTransform().LocalEulerAngles().y;
  Step(30);
  EXPECT_EQ(go.GetTransform().LocalEulerAngles().y, at) << "stays at rest while stopRotationTo is set";
  // Without Enable it does nothing at all.
  spinner.Enable = false;
  // The same off and on that started the free spin above; with the Enable field cleared it must
  // leave the angle exactly as it was.
  spinner.SetEnabled(false);
  spinner.SetEnabled(true);
  Step(10);
  EXPECT_EQ(go.GetTransform().LocalEulerAngles().y, at);
}

}  // namespace
}  // namespace leveltest
