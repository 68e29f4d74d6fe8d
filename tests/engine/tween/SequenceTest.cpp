// Sequences: placement of appended, joined and inserted tweens and callbacks, loops, kills.
#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

// The members are the values being tweened. Linear easing makes each one equal to the fraction of
// its tween that has elapsed, so expected values can be read straight off the timeline.
class SequenceTest : public EngineTest {
 protected:
  // The lambdas hold v by reference, so it has to outlive the tween; the fixture's members do.
  Tween Linear(float& v, float to, float duration) {
    return Tweens::To([&v] { return v; }, [&v](const float& x) { v = x; }, to, duration).SetEase(Ease::Linear);
  }
  void StepQuarter(int n = 1) { Step(n, 0.25f); }

  float a = 0, b = 0, c = 0;
  std::vector<std::string> calls;
};

TEST_F(SequenceTest, JoinedTweensStartTogetherAndAppendedOnesFollow) {
  Sequence s = Tweens::CreateSequence();
  // This places a at 0 to 1 s, b at 0 to 0.5 s and c at 1 to 2 s. Join shares the start of the
  // tween appended before it, while Append goes to the end of the timeline.
  s.Append(Linear(a, 1, 1)).Join(Linear(b, 1, 0.5f)).Append(Linear(c, 1, 1));
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  StepQuarter(2);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FLOAT_EQ(c, 0);
  StepQuarter(4);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(c, 0.5f);
  // The sequence reaches its 2 s end and is released, since it finished with automatic killing
  // left on.
  StepQuarter(2);
  EXPECT_FLOAT_EQ(c, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, InsertedTweensAndCallbacksRunAtTheirTimes) {
  Sequence s = Tweens::CreateSequence();
  // The inserted tween stretches the timeline to 1 s, so the interval runs from there to 1.5 s and
  // "end" lands at 1.5 s, not at 0.5 s.
  s.AppendCallback([&] { calls.push_back("start"); })
      .Insert(0.5f, Linear(a, 1, 0.5f))
      .InsertCallback(0.75f, [&] { calls.push_back("0.75"); })
      .AppendInterval(0.5f)
      .AppendCallback([&] { calls.push_back("end"); });
  s.OnComplete([&] { calls.push_back("complete"); });
  StepQuarter(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
  EXPECT_FLOAT_EQ(a, 0);
  // At exactly 0.75 s the callback placed at that time has already run.
  StepQuarter(2);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "0.75"}));
  StepQuarter(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "0.75", "end", "complete"}));
}

TEST_F(SequenceTest, ChildrenReadTheirStartValuesWhenTheTimelineReachesThem) {
  Sequence s = Tweens::CreateSequence();
  // Were start values read at creation, the second tween would run from 0 to 0 and the final check
  // would see 0, not 5.
  s.Append(Linear(a, 10, 0.5f)).Append(Linear(a, 0, 0.5f));
  StepQuarter(2);
  EXPECT_FLOAT_EQ(a, 10);
  StepQuarter(1);
  EXPECT_FLOAT_EQ(a, 5);  // from 10, where the first child left it
}

TEST_F(SequenceTest, RestartLoopsReplayTheTimelineAndItsCallbacks) {
  int hits = 0;
  int childCompletes = 0;
  Sequence s = Tweens::CreateSequence();
  s.AppendCallback([&] { ++hits; }).Append(Linear(a, 1, 0.5f).OnComplete([&] { ++childCompletes; }));
  s.SetLoops(3);
  StepQuarter(1);
  EXPECT_FLOAT_EQ(a, 0.5f);
  // At 0.75 s the timeline is 0.25 s into its second pass, so the child is half way again.
  StepQuarter(2);  // into the second loop: the child starts over
  EXPECT_FLOAT_EQ(a, 0.5f);
  StepQuarter(3);
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(childCompletes, 3);
  EXPECT_FLOAT_EQ(a, 1);
}

TEST_F(SequenceTest, RestartReplaysFromTheStartWithItsCallbacks) {
  int starts = 0;
  Sequence s = Tweens::CreateSequence();
  // Without this the finished sequence would be killed, and there would be nothing left to
  // restart.
  s.AppendCallback([&] { ++starts; }).Append(Linear(a, 1, 1)).SetAutoKill(false);
  StepQuarter(5);
  EXPECT_TRUE(s.IsComplete());
  s.Restart();
  // Restart rewinds the value at once, before another step is taken.
  EXPECT_FLOAT_EQ(a, 0);
  StepQuarter(2);
  EXPECT_EQ(starts, 2);
  EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(SequenceTest, YoyoLoopRunsTheTimelineBackwards) {
  Sequence s = Tweens::CreateSequence();
  s.Append(Linear(a, 1, 0.5f)).Append(Linear(b, 1, 0.5f));
  s.SetLoops(2, LoopType::Yoyo);
  // 1.25 s is 0.25 s into the backward pass, which puts the timeline at 0.75 s: a still at its
  // end, b half undone.
  StepQuarter(5);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  StepQuarter(3);
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_FLOAT_EQ(b, 0);
}

TEST_F(SequenceTest, KillingTheSequenceStopsItsChildren) {
  Sequence s = Tweens::CreateSequence();
  Tween child = Linear(a, 1, 1);
  bool completed = false;
  s.Append(child).OnComplete([&] { completed = true; });
  StepQuarter(1);
  s.Kill();
  // A further second would have finished the child, so a staying at 0.25 shows that it died with
  // its parent.
  StepQuarter(4);
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_FALSE(child.IsActive());
  EXPECT_FALSE(completed);
}

TEST_F(SequenceTest, KillWithCompletionLandsEveryChildOnItsEnd) {
  Sequence s = Tweens::CreateSequence();
  s.Append(Linear(a, 1, 1)).Append(Linear(b, 2, 1)).AppendCallback([&] { calls.push_back("cb"); });
  // Called before any step, so even children that have not started are carried to their ends, and
  // the pending callback still runs.
  s.Kill(true);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"cb"}));
}

TEST_F(SequenceTest, ADestroyedChildTargetKillsTheSequenceSilently) {
  auto& go = GameObject::Create("Cover");
  bool completed = false;
  Sequence s = Tweens::CreateSequence();
  s.Append(Tweens::Scale(go.GetTransform(), 2, 1)).Join(Linear(a, 1, 1)).OnComplete([&] { completed = true; });
  StepQuarter(1);
  // Only the scale tween belongs to this object, yet the joined tween of a stops at 0.25 as well:
  // one lost target ends the whole sequence.
  DestroyImmediate(go);
  StepQuarter(4);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_FLOAT_EQ(a, 0.25f);
}

TEST_F(SequenceTest, RefusesTweensThatCannotJoin) {
  Tween started = Linear(a, 1, 1);
  StepQuarter(1);
  Sequence s = Tweens::CreateSequence();
  // The interval supplies the whole duration of 1, so a refused tween that was wrongly added would
  // show up in the length.
  s.AppendInterval(1).Append(started);
  EXPECT_TRUE(log.Contains(LogType::Error, "Sequence.Append: the tween is already in a sequence or has started"));
  Tween child = Linear(b, 1, 1);
  Sequence other = Tweens::CreateSequence();
  other.Append(child);
  // The child already belongs to the other sequence, and a tween can have only one parent.
  s.Join(child);
  EXPECT_EQ(s.Duration(), 1);
  other.Append(other);
  EXPECT_TRUE(log.Contains(LogType::Error, "cannot contain itself"));
  StepQuarter(1);  // `s` has now started
  s.Append(Linear(c, 1, 1));
  EXPECT_TRUE(log.Contains(LogType::Error, "the sequence has already started"));
  EXPECT_EQ(s.Duration(), 1);
}

TEST_F(SequenceTest, NestedSequencePlaysInsideItsParent) {
  Sequence inner = Tweens::CreateSequence();
  inner.Append(Linear(a, 1, 0.5f)).Append(Linear(b, 1, 0.5f));
  Sequence outer = Tweens::CreateSequence();
  outer.AppendInterval(0.5f).Append(inner);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  // At 0.75 s the inner sequence is 0.25 s in, because the interval delays it. Playing on its own
  // it would already have finished a.
  StepQuarter(3);
  EXPECT_FLOAT_EQ(a, 0.5f);
  StepQuarter(3);
  EXPECT_FLOAT_EQ(b, 1);
}

}  // namespace hr::test
