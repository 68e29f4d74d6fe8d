// The seven transition kinds: poses over time, curves, delays, clocks, and stopping.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Animator.h"
#include "tests/toolkit/menus/MenuFixture.h"

namespace CorvaneTools::Menus::test {

using namespace Transitions;

// Each test gets a fresh manager with one menu, A, and plays transitions straight on it, so a test
// sees the transition's own pose and end call. Counter() adds to one shared count, so a test that
// plays several transitions reads ended as a running total.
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

// There is no time step between Play and the checks: the end call and the final alpha must both
// happen inside Play itself, so a caller must be ready for its callback to run before Play
// returns.
TEST_F(TransitionTest, ZeroDurationFadeEndsInsidePlay) {
  auto fade = MakeFade(0, 0.2f, 0.7f);
  fade->Play(*menu, Counter());
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.7f);
}

// A curve that reaches 1.5: the alpha stops at its target, a move goes half again past its target.
TEST_F(TransitionTest, OvershootingCurveIsClampedForAlphaOnly) {
  // The curve holds 1.5 for the whole run, so any moment in mid-run shows the overshoot.
  // Unclamped, the fade from 0 to 0.8 would stand at 1.2.
  const hr::AnimationCurve overshoot = hr::AnimationCurve::Constant(0, 1, 1.5f);
  auto fade = MakeFade(1.0f, 0, 0.8f);
  fade->_curve = overshoot;
  fade->Play(*menu, {});
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.8f);

  // The fade is only half done here; playing the move on the same menu replaces it, so no waiting
  // is needed between the kinds.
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
  // Play applies the starting pose at once, before any step, so the menu does not show its old
  // alpha for the length of the delay.
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.1f);
  EXPECT_FLOAT_EQ(PositionOf(*menu).y, 100.0f);  // one body height up
  StepSeconds(0.15f);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.1f);
  EXPECT_LT(PositionOf(*menu).y, 100.0f);
  // 0.45 s in: the move ended at 0.25 s and holds its target, while the fade has not begun.
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(PositionOf(*menu).y, 0.0f);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.1f);
  StepSeconds(0.2f);  // 0.65 s: fading
  EXPECT_GT(AlphaOf(*menu), 0.1f);
  EXPECT_LT(AlphaOf(*menu), 0.9f);
  EXPECT_EQ(ended, 0);
  // 0.77 s in, just past the 0.75 s total; the end call comes once for both halves together.
  StepSeconds(0.12f);
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.9f);
}

// Only the scale is delayed. At 0.25 s the fade is complete but the scale, which started at 0.2 s,
// is still growing; the end call waits for the slower of the two.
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
  // Going back to the start pose has to reset both properties, or a replayed pop would begin at
  // full size or full alpha.
  t->SetToFrom(*menu);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.0f);
  EXPECT_EQ(menu->Body()->GetTransform().LocalScale(), hr::Vector3(0));
}

TEST_F(TransitionTest, MoveDownOneBodyHeightAndSetToToAgree) {
  auto move = std::make_shared<Move>();
  // Positions are in body sizes, with y pointing up: -1 on a body 100 high is -100. Play and
  // SetToTo have to land on the same place, as either may finish a menu's move.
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
  // With scaled time stopped the fade still ends, so menus can animate while the game is paused.
  // The wait makes no progress in a whole second and ends only after the scale is back at 1.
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
  // Unqualified Animator is the menu transition, through the using directive above; the engine's
  // component is written hr::Animator. No component exists here to take the parameter, yet the end
  // call must still come after the 0.5 s.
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
  // The setter is shared by the whole class and this lambda refers to a local string, so it is
  // cleared before the test returns.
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

// One parameter of each type on an animator below the menu: the transition sets the one it names.
TEST_F(TransitionTest, AnimatorSetsItsParameterOnTheMenusAnimatorByType) {
  auto controller = std::make_shared<hr::AnimatorController>();
  controller->name = "Params";
  controller->parameters = {{"f", hr::AnimatorParameterType::Float},
                            {"i", hr::AnimatorParameterType::Int},
                            {"b", hr::AnimatorParameterType::Bool},
                            {"t", hr::AnimatorParameterType::Trigger}};
  controller->states = {hr::AnimatorState{"Idle", {}, 1, true, {}, {}}};
  menu->GetGameObject().SetActive(true);  // as a show does before its transition
  hr::Animator& animator = menu->Body()->GetGameObject().AddComponent<hr::Animator>(controller);

  // The checks read the live component, and all cases share it, so values set by one case are
  // still there in the next.
  struct Case {
    Animator::ParameterTypes type;
    const char* name;
    std::function<bool()> isSet;
  };
  const Case cases[] = {
      {Animator::ParameterTypes::Float, "f", [&] { return animator.GetFloat("f") == 2.5f; }},
      {Animator::ParameterTypes::Int, "i", [&] { return animator.GetInteger("i") == 7; }},
      {Animator::ParameterTypes::Bool, "b", [&] { return animator.GetBool("b"); }},
      {Animator::ParameterTypes::Trigger, "t", [&] { return animator.GetTrigger("t"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = std::make_shared<Animator>();
    t->duration = 0;
    t->parameterType = c.type;
    t->parameterName = c.name;
    // All three values are filled in for each case, so only parameterType decides which one is
    // used.
    t->parameterValueFloat = 2.5f;
    t->parameterValueInt = 7;
    t->parameterValueBool = true;
    // Besides proving that Play made the change, this catches an earlier case that set a parameter
    // other than its own.
    EXPECT_FALSE(c.isSet());
    t->Play(*menu, Counter());
    EXPECT_TRUE(c.isSet());
  }
}

TEST_F(TransitionTest, AnimatorSkipsAnimatorsOnInactiveChildren) {
  menu->GetGameObject().SetActive(true);
  auto make = [&](const char* name, bool active) -> hr::Animator& {
    hr::GameObject& go = hr::GameObject::Create(name);
    go.GetTransform().SetParent(&menu->Body()->GetTransform(), false);
    go.SetActive(active);
    return go.AddComponent<hr::Animator>(hr::AnimatorController::ShowHide());
  };
  // The inactive child is created first, so a search that simply took the first animator below the
  // menu would pick the wrong one.
  hr::Animator& hidden = make("Inactive", false);
  hr::Animator& live = make("Active", true);
  auto t = std::make_shared<Animator>();
  t->parameterType = Animator::ParameterTypes::Bool;
  t->parameterName = "show";
  // parameterValueBool is left at its default, and the check on the live animator relies on that
  // being true.
  t->Play(*menu, {});
  EXPECT_TRUE(live.GetBool("show"));
  EXPECT_FALSE(hidden.GetBool("show"));
}

// A menu whose screen grows in and shrinks out through the built-in show/hide controller.
TEST_F(TransitionTest, MenuShownAndHiddenThroughTheShowHideController) {
  hr::Animator& animator = menu->Body()->GetGameObject().AddComponent<hr::Animator>(hr::AnimatorController::ShowHide());
  animator.unscaledTime = true;
  auto in = std::make_shared<Animator>();
  in->parameterType = Animator::ParameterTypes::Bool;
  in->parameterName = "show";
  in->parameterValueBool = true;
  // The copy keeps the type, name and duration, so the two transitions differ only in the value
  // they set.
  auto out = std::make_shared<Animator>(*in);
  out->parameterValueBool = false;
  menu->transitionIn = in;
  menu->transitionOut = out;
  const hr::Transform& body = menu->Body()->GetTransform();

  menu->Show();
  EXPECT_EQ(menu->State(), Menu::States::Show);
  StepSeconds(0.4f);
  EXPECT_EQ(menu->State(), Menu::States::Shown);
  EXPECT_EQ(animator.CurrentStateName(), "Shown");
  EXPECT_NEAR(body.LocalScale().x, 1.0f, 1e-4f);

  menu->Hide();
  StepSeconds(0.1f);
  EXPECT_EQ(menu->State(), Menu::States::Hide);
  EXPECT_LT(body.LocalScale().x, 1.0f);
  // 0.4 s after Hide the transition has ended, and only then is the menu's object switched off;
  // earlier would cut the shrink short.
  StepSeconds(0.3f);
  EXPECT_EQ(menu->State(), Menu::States::Hidden);
  EXPECT_FALSE(Active(*menu));
}

TEST_F(TransitionTest, ASecondRunOnTheSameMenuStopsTheFirstWithoutItsEnd) {
  int first = 0, second = 0;
  MakeFade(0.5f, 0, 1)->Play(*menu, [&] { ++first; });
  StepSeconds(0.25f);
  // The alpha has to have moved by now, or the test could pass without the first fade ever
  // running.
  const float mid = AlphaOf(*menu);
  EXPECT_GT(mid, 0.2f);
  MakeFade(0.5f, 1, 0)->Play(*menu, [&] { ++second; });
  // This goes well past the moment the first fade would have ended. A run left alive would call
  // its end and pull the alpha back towards 1.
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
  // 0.7 s in all, beyond the fade's 0.5 s: a run still alive would have raised the alpha from 0.3
  // and called its end.
  StepSeconds(0.5f);
  EXPECT_EQ(ended, 0);
  EXPECT_FLOAT_EQ(AlphaOf(*menu), 0.3f);
}

// A new run stops an earlier one only on the same menu. One transition object may run on several
// menus at once, so progress must be kept per menu.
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
  // The end call still comes, within Play, so a menu waiting for it is not stuck halfway through a
  // show or hide.
  MakeFade(0.25f)->Play(*menu, Counter());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "has no body"));
}

}  // namespace CorvaneTools::Menus::test
