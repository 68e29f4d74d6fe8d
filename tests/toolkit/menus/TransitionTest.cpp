// The seven transition kinds: poses over time, curves, delays, clocks, and stopping.
#include <gtest/gtest.h>

#include "tests/toolkit/menus/MenuFixture.h"

namespace CorvaneTools::Menus::test {

using namespace Transitions;

class TransitionTest : public MenuTest {
 protected:
  TransitionTest() {
    MakeManager({{"A"}});
    menu = menus[0];
  }
  Menu* menu = nullptr;
  int ended = 0;
  OnEnd Counter() {
    return [this] { ++ended; };
  }
};

TEST_F(TransitionTest, ZeroDurationFadeEndsInsidePlay) {
  auto fade = MakeFade(0, 0.2f, 0.7f);
  fade->Play(*menu, Counter());
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.7f);
}

// A curve that reaches 1.5: the alpha stops at its target, a move goes half again past its target.
TEST_F(TransitionTest, OvershootingCurveIsClampedForAlphaOnly) {
  const hr::AnimationCurve overshoot = hr::AnimationCurve::Constant(0, 1, 1.5f);
  auto fade = MakeFade(1.0f, 0, 0.8f);
  fade->_curve = overshoot;
  fade->Play(*menu, {});
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.8f);

  auto move = std::make_shared<Move>();
  move->_duration = 1.0f;
  move->_curve = overshoot;
  move->_to = {1, 0};
  move->Play(*menu, {});
  StepSeconds(0.5f);
  EXPECT_NEAR(PositionOf(*menu).x, 300.0f, 1e-3f);  // 1.5 x a 200-wide body

  auto scale = std::make_shared<Scale>();
  scale->_duration = 1.0f;
  scale->_curve = overshoot;
  scale->_from = {0, 0, 0};
  scale->_to = {1, 1, 1};
  scale->Play(*menu, {});
  StepSeconds(0.5f);
  EXPECT_NEAR(menu->Body()->GetTransform().LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(TransitionTest, MoveAndFadeKeepsAlphaDuringItsDelayWhileMoving) {
  auto t = std::make_shared<MoveAndFade>();
  auto& p = t->_moveFadeProperties;
  p.FromAlpha = 0.1f;
  p.ToAlpha = 0.9f;
  p.FadeDelay = 0.5f;
  p.FadeDuration = 0.25f;
  p.MoveDelay = 0;
  p.MoveDuration = 0.25f;
  p.FromPosition = {0, 1};
  p.ToPosition = {0, 0};
  EXPECT_FLOAT_EQ(p.TotalDuration(), 0.75f);
  t->Play(*menu, Counter());
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.1f);
  EXPECT_FLOAT_EQ(PositionOf(*menu).y, 100.0f);  // one body height up
  StepSeconds(0.15f);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.1f);
  EXPECT_LT(PositionOf(*menu).y, 100.0f);
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(PositionOf(*menu).y, 0.0f);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.1f);
  StepSeconds(0.2f);  // 0.65 s: fading
  EXPECT_GT(AlphaOf(*menu), 0.1f);
  EXPECT_LT(AlphaOf(*menu), 0.9f);
  EXPECT_EQ(ended, 0);
  StepSeconds(0.12f);
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.9f);
}

TEST_F(TransitionTest, PopScalesAndFadesWithSeparateDelays) {
  auto t = std::make_shared<Pop>();
  t->_popProperties.ScaleDelay = 0.2f;
  t->Play(*menu, Counter());
  EXPECT_EQ(menu->Body()->GetTransform().LocalScale(), hr::Vector3(0));
  StepSeconds(0.25f);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 1.0f);
  EXPECT_LT(menu->Body()->GetTransform().LocalScale().x, 1.0f);
  StepSeconds(0.25f);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(menu->Body()->GetTransform().LocalScale(), hr::Vector3(1));
  t->SetToFrom(*menu);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.0f);
  EXPECT_EQ(menu->Body()->GetTransform().LocalScale(), hr::Vector3(0));
}

TEST_F(TransitionTest, MoveDownOneBodyHeightAndSetToToAgree) {
  auto move = std::make_shared<Move>();
  move->_to = {0, -1};
  move->Play(*menu, Counter());
  StepSeconds(0.3f);
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(PositionOf(*menu).y, -100.0f);
  move->SetToFrom(*menu);
  EXPECT_FLOAT_EQ(PositionOf(*menu).y, 0.0f);
  move->SetToTo(*menu);
  EXPECT_FLOAT_EQ(PositionOf(*menu).y, -100.0f);
}

TEST_F(TransitionTest, AnimatedKindsRunOnRealTimeAndWaitOnScaledTime) {
  hr::Time::SetTimeScale(0);
  MakeFade(0.25f)->Play(*menu, Counter());
  StepSeconds(0.3f);
  EXPECT_EQ(ended, 1);
  auto wait = std::make_shared<Wait>();
  wait->Play(*menu, Counter());
  StepSeconds(1.0f);
  EXPECT_EQ(ended, 1);
  hr::Time::SetTimeScale(1);
  StepSeconds(0.3f);
  EXPECT_EQ(ended, 2);
}

TEST_F(TransitionTest, AnimatorWithoutControllerStillWaitsItsDuration) {
  auto t = std::make_shared<Animator>();
  t->duration = 0.5f;
  t->parameterName = "Open";
  t->Play(*menu, Counter());
  StepSeconds(0.4f);
  EXPECT_EQ(ended, 0);
  StepSeconds(0.2f);
  EXPECT_EQ(ended, 1);
}

TEST_F(TransitionTest, AnimatorSetsItsParameterThroughTheInstalledSetter) {
  std::string seen;
  Animator::Setter() = [&](Menu&, const Animator& a) {
    seen = a.parameterName;
    return true;
  };
  auto t = std::make_shared<Animator>();
  t->parameterName = "Open";
  t->Play(*menu, {});
  Animator::Setter() = nullptr;
  EXPECT_EQ(seen, "Open");
}

TEST_F(TransitionTest, ASecondRunOnTheSameMenuStopsTheFirstWithoutItsEnd) {
  int first = 0, second = 0;
  MakeFade(0.5f, 0, 1)->Play(*menu, [&] { ++first; });
  StepSeconds(0.25f);
  const float mid = AlphaOf(*menu);
  EXPECT_GT(mid, 0.2f);
  MakeFade(0.5f, 1, 0)->Play(*menu, [&] { ++second; });
  StepSeconds(1.0f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.0f);
}

TEST_F(TransitionTest, SetToFromStopsTheRunningTransition) {
  auto fade = MakeFade(0.5f, 0.3f, 1);
  fade->Play(*menu, Counter());
  StepSeconds(0.2f);
  fade->SetToFrom(*menu);
  StepSeconds(0.5f);
  EXPECT_EQ(ended, 0);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.3f);
}

TEST_F(TransitionTest, DifferentMenusShareOneAsset) {
  RecordingMenu& other = MakeMenu({"B"}, &MenuManager::Instance()->GetTransform());
  auto fade = MakeFade(0.25f);
  fade->Play(*menu, Counter());
  fade->Play(other, Counter());
  StepSeconds(0.3f);
  EXPECT_EQ(ended, 2);
}

TEST_F(TransitionTest, MissingBodyIsLoggedAndEndsAtOnce) {
  menu->body = nullptr;
  MakeFade(0.25f)->Play(*menu, Counter());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "has no body"));
}

}  // namespace CorvaneTools::Menus::test
