// Tween timing, loops, update kinds, control and lifetime, stepped through the real frame loop.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

// Each test gets a fresh fixture object, so value starts at 0 and calls starts empty. The tweens
// write into these members through lambdas that hold this, so a tween must not be stepped after
// its fixture is gone.
class TweenTest : public EngineTest {
 protected:
  // A float tween of `value`, linear unless set otherwise.
  Tween FloatTween(float to, float duration) {
    // Linear easing makes the expected value plain arithmetic: start + (to - start) * elapsed /
    // duration. A test that needs another curve calls SetEase again on the returned handle, and
    // the later call wins.
    return Tweens::To([this] { return value; }, [this](const float& v) { value = v; }, to, duration)
        .SetEase(Ease::Linear);
  }
  // Frames of exactly 0.25 s keep the arithmetic exact.
  void StepQuarter(int n = 1) { Step(n, 0.25f); }

  // Both ends of the tween meet here: the getter reads the start from it and the setter writes
  // each new value to it.
  float value = 0;
  // Callback names in the order they ran, so a test can check order as well as number.
  std::vector<std::string> calls;
};

TEST_F(TweenTest, ValueReachesItsEndExactlyAtTheDurationAndCompletesOnce) {
  int completes = 0;
  Tween t = FloatTween(10, 1).OnComplete([&] { ++completes; });
  // Two frames make 0.5 s of a 1 s tween, half way to 10.
  StepQuarter(2);
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_TRUE(t.IsPlaying());
  StepQuarter(2);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());  // killed on completion by default
  // Another full second of frames shows that a finished tween is not completed a second time.
  StepQuarter(4);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenMade) {
  Tween t = FloatTween(10, 1).SetDelay(0.5f);
  value = 6;  // changed before the delay ends
  // Two frames use up the 0.5 s delay exactly. The tween is then no longer delayed but has run for
  // no time, so value is still the 6 it starts from.
  StepQuarter(2);
  EXPECT_FLOAT_EQ(value, 6);
  EXPECT_FALSE(t.IsDelayed());
  StepQuarter(2);  // half way from 6 to 10
  EXPECT_FLOAT_EQ(value, 8);
}

TEST_F(TweenTest, YoyoLoopsGoThereAndBack) {
  int steps = 0;
  bool completed = false;
  // Each loop takes 1 s, so the whole tween lasts 2 s. The step callback runs at the end of each
  // loop, the last included, while the complete callback waits for the end of the whole.
  FloatTween(10, 1).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] { completed = true; });
  StepQuarter(4);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(steps, 1);
  // The fifth frame is 0.25 s into the way back: 10 - 2.5 = 7.5.
  StepQuarter(1);
  EXPECT_FLOAT_EQ(value, 7.5f);
  StepQuarter(3);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, YoyoWithAnEaseMirrorsTheCurveOnTheWayBack) {
  // InQuad squares the progress, so half way gives 0.5 * 0.5 = 0.25. On the way back the same
  // curve is run in reverse and passes 0.25 again; easing the return as a new movement from 1 to 0
  // would give 1 - 0.25 = 0.75.
  FloatTween(1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  StepQuarter(2);
  EXPECT_FLOAT_EQ(value, 0.25f);
  StepQuarter(4);  // 0.5 s into the way back
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  bool completed = false;
  Tween t = FloatTween(10, 0.5f).SetLoops(-1).OnComplete([&] { completed = true; });
  // 10.25 s over 0.5 s loops is 20.5 loops: 20 completed and the next one half done.
  StepQuarter(41);  // 10.25 s
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.CompletedLoops(), 20);
  EXPECT_FLOAT_EQ(value, 5);  // a restart loop begins again from the start
  // With a loop count of -1 there is no finite total, so the duration is reported as infinity.
  EXPECT_TRUE(std::isinf(t.Duration()));
}

TEST_F(TweenTest, EndlessIncrementalLoopsContinueFromWhereTheLastEnded) {
  FloatTween(360, 1).SetLoops(-1, LoopType::Incremental);
  // 2.5 s is two full loops and a half: 360 + 360 + 180 = 900. A restart loop would show 180 here.
  StepQuarter(10);
  EXPECT_FLOAT_EQ(value, 900);
}

TEST_F(TweenTest, ManualTweensAdvanceOnlyWhenStepped) {
  Tween t = FloatTween(10, 1).SetUpdate(UpdateType::Manual);
  // Two seconds of ordinary frames would finish a 1 s tween of the default kind; a manual one
  // stays at its start.
  StepQuarter(8);
  EXPECT_FLOAT_EQ(value, 0);
  Tweens::ManualUpdate(0.5f);
  EXPECT_FLOAT_EQ(value, 5);
  // Scaled tweens are not touched by a manual step.
  float other = 0;
  Tweens::To([&] { return other; }, [&](const float& v) { other = v; }, 1, 1);
  Tweens::ManualUpdate(0.5f);
  EXPECT_FLOAT_EQ(value, 10);
  // The two manual steps add up to the 1 s duration, so the second completes the tween and, as
  // with frame updates, kills it.
  EXPECT_FALSE(t.IsActive());
  EXPECT_FLOAT_EQ(other, 0);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroAndScaledOnesWait) {
  Time::SetTimeScale(0);
  float scaled = 0;
  Tweens::To([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1, 1);
  bool done = false;
  // SetUpdate(true) selects unscaled time, so four quarter frames still count as a full second
  // while the time scale is 0.
  FloatTween(10, 1).SetUpdate(true).OnComplete([&] { done = true; });
  StepQuarter(4);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_FLOAT_EQ(scaled, 0);
  // The scale is set through a static function, so it is put back to 1 before the test ends.
  Time::SetTimeScale(1);
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScale) {
  Time::SetTimeScale(0.5f);
  FloatTween(10, 1);
  // Four frames of 0.25 s at half speed give the tween 0.5 s, half its duration.
  StepQuarter(4);
  EXPECT_FLOAT_EQ(value, 5);
  Time::SetTimeScale(1);
}

TEST_F(TweenTest, KillWithoutCompletingStopsWhereItIs) {
  Tween t = FloatTween(10, 1).OnComplete([&] { calls.push_back("complete"); }).OnKill([&] { calls.push_back("kill"); });
  StepQuarter(1);
  t.Kill();
  StepQuarter(4);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
  EXPECT_FALSE(t.IsActive());
  t.Kill();  // a second kill does nothing
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndFirst) {
  Tween t = FloatTween(10, 1).OnComplete([&] { calls.push_back("complete"); }).OnKill([&] { calls.push_back("kill"); });
  StepQuarter(1);
  // The order matters to listeners: the value reaches its end and the complete callback runs
  // before the kill callback.
  t.Kill(true);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(TweenTest, KillBeforeTheFirstStepCanStillComplete) {
  // Never started: completing reads the start value and lands on the end.
  value = 4;
  FloatTween(10, 1).Kill(true);
  EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweenWithoutCallbacks) {
  auto& go = GameObject::Create("Mover");
  int callbacks = 0;
  // One counter serves the update, complete and kill callbacks, so a call from whichever of them
  // is noticed.
  auto count = [&] { ++callbacks; };
  Tween t = Tweens::Move(go.GetTransform(), {10, 0, 0}, 1).OnUpdate(count).OnComplete(count).OnKill(count);
  StepQuarter(1);
  // Drops the update counted in the first frame, leaving only what happens after the destroy
  // request.
  callbacks = 0;
  Destroy(go);
  StepQuarter(1);  // destroyed at the end of this frame
  StepQuarter(4);
  EXPECT_EQ(callbacks, 1);  // only the update of the frame the destroy was asked in
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(TweenSystem::Current()->ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetOfAManualOrPausedTweenIsDroppedToo) {
  auto& go = GameObject::Create("Mover");
  // An ordinary frame advances neither of these tweens, so a dead target has to be noticed without
  // stepping them.
  Tween manual = Tweens::Move(go.GetTransform(), {1, 0, 0}, 1).SetUpdate(UpdateType::Manual);
  Tween paused = Tweens::Scale(go.GetTransform(), 2, 1);
  paused.Pause();
  DestroyImmediate(go);
  StepQuarter(1);
  EXPECT_FALSE(manual.IsActive());
  EXPECT_FALSE(paused.IsActive());
  paused.Complete();  // safe on a dead target
  // No expectation follows: the test passes if stepping after both targets are gone simply
  // returns.
  Tweens::ManualUpdate(1);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  auto& a = GameObject::Create("A");
  auto& b = GameObject::Create("B");
  Tweens::Move(a.GetTransform(), {1, 0, 0}, 1);
  Tweens::Scale(a.GetTransform(), 2, 1);
  Tween other = Tweens::Move(b.GetTransform(), {1, 0, 0}, 1);
  EXPECT_TRUE(Tweens::IsTweening(a.GetTransform()));
  // The true completes the tweens before they are killed, which is why the scale reads 2 below.
  // The result counts the tweens stopped, here the move and the scale on A.
  EXPECT_EQ(Tweens::Kill(a.GetTransform(), true), 2);
  EXPECT_EQ(a.GetTransform().LocalScale(), Vector3(2));
  EXPECT_FALSE(Tweens::IsTweening(a.GetTransform()));
  EXPECT_TRUE(other.IsActive());
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  Tween t = FloatTween(10, 1);
  StepQuarter(1);
  t.Pause();
  // The second spent paused is not caught up later: one frame after Play the value is 5, not 10.
  StepQuarter(4);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  StepQuarter(1);
  EXPECT_FLOAT_EQ(value, 5);
}

TEST_F(TweenTest, KeptTweenPlaysBackwardsToItsStartAndRestarts) {
  bool rewound = false;
  // Without auto-kill the finished tween stays active, which PlayBackwards and Restart below
  // depend on.
  Tween t = FloatTween(10, 1).SetAutoKill(false).OnRewind([&] { rewound = true; });
  StepQuarter(4);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive());
  t.PlayBackwards();
  StepQuarter(1);
  EXPECT_FLOAT_EQ(value, 7.5f);
  EXPECT_TRUE(t.IsBackwards());
  // Three more frames bring the position from 0.75 s to 0. Reaching the start runs the rewind
  // callback and stops playback.
  StepQuarter(3);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_TRUE(rewound);
  EXPECT_FALSE(t.IsPlaying());
  // Restart also turns the direction forwards again, so two frames lead to 5.
  t.Restart();
  StepQuarter(2);
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_FALSE(t.IsBackwards());
}

TEST_F(TweenTest, RestartIncludesTheDelayAgain) {
  Tween t = FloatTween(10, 1).SetDelay(0.5f);
  // One second covers the 0.5 s delay and half of the movement.
  StepQuarter(4);
  EXPECT_FLOAT_EQ(value, 5);
  // The value returns to its start at once, before the delay runs again.
  t.Restart();
  EXPECT_FLOAT_EQ(value, 0);
  StepQuarter(2);
  EXPECT_FLOAT_EQ(value, 0);
  StepQuarter(1);
  EXPECT_FLOAT_EQ(value, 2.5f);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelayAndCanBeCancelled) {
  int runs = 0;
  Tweens::DelayedCall(0.5f, [&] { ++runs; });
  // Adding 100 rather than 1 makes a run of the cancelled call easy to tell from the other one.
  Tween cancelled = Tweens::DelayedCall(0.5f, [&] { runs += 100; });
  StepQuarter(1);
  cancelled.Kill();
  EXPECT_EQ(runs, 0);
  StepQuarter(1);
  EXPECT_EQ(runs, 1);
  StepQuarter(4);
  EXPECT_EQ(runs, 1);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstStep) {
  bool done = false;
  FloatTween(3, 0).OnComplete([&] { done = true; });
  // Even with no duration nothing happens while the tween is being made, so callbacks set in the
  // chain are in place before it completes.
  EXPECT_FALSE(done);
  StepQuarter(1);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenTest, BadDurationIsLoggedAndTreatedAsZero) {
  FloatTween(3, -1);
  // The error is logged when the tween is made, before a frame has run.
  EXPECT_TRUE(log.Contains(LogType::Error, "duration -1"));
  StepQuarter(1);
  EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenTest, IntTweenRoundsToTheNearestWhole) {
  int shown = 0;
  Tweens::To([&] { return shown; }, [&](const int& v) { shown = v; }, 10, 1).SetEase(Ease::Linear);
  Step(1, 0.13f);  // 1.3
  EXPECT_EQ(shown, 1);
  // 2.6 becomes 3, where cutting off the fraction would give 2.
  Step(1, 0.13f);  // 2.6
  EXPECT_EQ(shown, 3);
  Step(10, 0.25f);
  EXPECT_EQ(shown, 10);
}

TEST_F(TweenTest, CustomCurveDrivesTheProgress) {
  struct Curve {
    // The result is not clamped to 1: at 0.75 s the curve returns 1.5 and the value becomes 15,
    // past the end of 10.
    float Evaluate(float t) const { return t < 0.5f ? 0.0f : 1.5f; }  // overshoots
  };
  FloatTween(10, 1).SetEase(Curve{});
  StepQuarter(1);
  EXPECT_FLOAT_EQ(value, 0);
  StepQuarter(2);
  EXPECT_FLOAT_EQ(value, 15);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
  bool completed = false;
  FloatTween(10, 0.5f).OnUpdate([] { throw ArgumentException("bad update"); }).OnComplete([&] { completed = true; });
  StepQuarter(2);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(log.Contains(LogType::Exception, "bad update"));
}

TEST_F(TweenTest, ThrowingSetterKillsTheTweenSilently) {
  bool completed = false;
  // The first write throws, and a target that cannot be written ends the tween: the exception is
  // logged and the complete callback is not run.
  Tween t = Tweens::To([] { return 0.0f; }, [](const float&) { throw NullReferenceException("gone"); }, 1.0f, 1.0f)
                .OnComplete([&] { completed = true; });
  StepQuarter(4);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_TRUE(log.Contains(LogType::Exception, "gone"));
}

TEST_F(TweenTest, TweensMadeInsideACallbackStartOnTheNextStep) {
  Tween second;
  // The new tween does not advance in the frame that made it, so value is still 1 after the first
  // step. It then starts from 1 and is half way to 2 after 0.25 s.
  FloatTween(1, 0.25f).OnComplete([&] { second = FloatTween(2, 0.5f); });
  StepQuarter(1);
  EXPECT_FLOAT_EQ(value, 1);
  ASSERT_TRUE(second.IsActive());
  StepQuarter(1);
  EXPECT_FLOAT_EQ(value, 1.5f);
}

TEST_F(TweenTest, EmptyHandleIsSafe) {
  // A handle with no tween behind it accepts setters and controls as no-ops and reports a duration
  // of 0.
  Tween t;
  t.SetEase(Ease::InQuad).SetLoops(3).OnComplete([] {});
  t.Kill(true);
  t.Restart();
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t);
  EXPECT_EQ(t.Duration(), 0);
}

TEST_F(TweenTest, GotoJumpsWithoutCallbacks) {
  bool completed = false;
  Tween t = FloatTween(10, 1).SetLoops(2).OnComplete([&] { completed = true; });
  // 1.5 s is one whole loop and half of the next, so value is 5 with one loop completed. Without a
  // second argument the tween is left not playing.
  t.Goto(1.5f);
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_EQ(t.CompletedLoops(), 1);
  EXPECT_FALSE(t.IsPlaying());
  // Passing true lets it play on from there; one frame then brings 1.75 s to the full 2 s.
  t.Goto(1.75f, true);
  StepQuarter(1);
  EXPECT_TRUE(completed);
}

}  // namespace hr::test
