/*
 * Runs coroutines on a host behaviour and checks at which frame each part resumes. StartCoroutine
 * runs a routine up to its first wait; after that only Step moves it on, with a chosen frame
 * length, so the ends of waits can be counted in frames. The host's state decides the fate of its
 * routines: deactivating or destroying it ends them for good. Delayer and CustomLooper, which also
 * depend on a host or on being enabled, are tested the same way.
 */
#include <string>
#include <vector>

#include "engine/core/CustomLooper.h"
#include "engine/core/Delayer.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

namespace {
class Host : public Behaviour {};

// The coroutine keeps only the reference, so the caller's vector must outlive the routine.
Routine Waits(std::vector<std::string>& out) {
  out.push_back("start");
  co_await NextFrame;
  out.push_back("frame");
  co_await WaitForSeconds{0.5f};
  out.push_back("scaled");
  co_await WaitForSecondsRealtime{0.5f};
  out.push_back("real");
}
}  // namespace

class RoutineTest : public EngineTest {
 protected:
  // Members are initialised after the base class, so the engine already exists when this object is
  // created.
  Host& host = GameObject::Create("Host").AddComponent<Host>();
};

TEST_F(RoutineTest, FirstPartRunsAtOnceThenWaitsInOrder) {
  std::vector<std::string> out;
  Coroutine c = host.StartCoroutine(Waits(out));
  EXPECT_EQ(out, (std::vector<std::string>{"start"}));
  Step(1, 0.1f);
  EXPECT_EQ(out.back(), "frame");
  Step(4, 0.1f);  // 0.4 s scaled: not yet
  EXPECT_EQ(out.back(), "frame");
  // The wait began in the first frame, so this fifth frame after it brings the sum to 0.5 s and
  // ends it.
  Step(1, 0.1f);
  EXPECT_EQ(out.back(), "scaled");
  Step(5, 0.1f);
  EXPECT_EQ(out.back(), "real");
  EXPECT_FALSE(c.IsRunning());
}

TEST_F(RoutineTest, TimeScaleZeroStopsScaledWaitsButNotRealOnes) {
  bool scaled = false, real = false;
  Delayer::Delay(host, 0.2f, [&] { scaled = true; });
  Delayer::DelayRealTime(host, 0.2f, [&] { real = true; });
  Time::SetTimeScale(0);
  // Three seconds of real time pass while scaled time stands still, so only the real delay of 0.2
  // s can end.
  Step(30, 0.1f);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  // The scaled delay was held, not dropped: 0.3 s at normal speed is enough to finish its 0.2 s.
  Step(3, 0.1f);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, DeactivatingHostStopsRoutinesAndTheyDoNotResumeOnReactivation) {
  int ticks = 0;
  // The coroutine reaches its captures through the lambda object, so the lambda must be a named
  // local that outlives the routine, not a temporary.
  auto loop = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame;
    }
  };
  Coroutine c = host.StartCoroutine(loop());
  Step(2);
  // One tick inside StartCoroutine and one for each of the two frames.
  EXPECT_EQ(ticks, 3);
  host.GetGameObject().SetActive(false);
  EXPECT_FALSE(c.IsRunning());
  host.GetGameObject().SetActive(true);
  Step(2);
  EXPECT_EQ(ticks, 3);
}

// Refusal is reported by a handle that tests false and by a warning, not by an exception.
TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedWithWarning) {
  host.GetGameObject().SetActive(false);
  auto r = []() -> Routine { co_return; };
  EXPECT_FALSE(host.StartCoroutine(r()));
  EXPECT_TRUE(log.Contains(LogType::Warning, "inactive"));
}

TEST_F(RoutineTest, DestroyedHostKillsRoutineAndDelayedActionNeverRuns) {
  bool ran = false;
  Delayer::Delay(host, 0.1f, [&] { ran = true; });
  Destroy(&host.GetGameObject());
  // Twenty default frames last about 0.33 s, well past the 0.1 s delay, so the action would have
  // run if the routine had survived its host.
  Step(20);
  EXPECT_FALSE(ran);
  EXPECT_EQ(engine->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineAndPredicateAndFixedWaits) {
  std::vector<std::string> out;
  bool flag = false;
  auto inner = [&]() -> Routine {
    out.push_back("inner");
    co_await WaitForFixedUpdate{};
    out.push_back("fixed");
  };
  auto outer = [&]() -> Routine {
    // The inner routine starts at once, within StartCoroutine, and the outer one goes on only when
    // it has finished.
    co_await inner();
    out.push_back("after inner");
    co_await WaitUntil{[&] { return flag; }};
    out.push_back("flag");
  };
  host.StartCoroutine(outer());
  EXPECT_EQ(out, (std::vector<std::string>{"inner"}));
  // Frames as long as the fixed step of 0.02 s; after two of them a fixed update has certainly
  // come.
  Step(1, 0.02f);
  Step(1, 0.02f);
  EXPECT_EQ(out, (std::vector<std::string>{"inner", "fixed", "after inner"}));
  Step(3);
  EXPECT_EQ(out.size(), 3u);
  flag = true;
  Step(1);
  EXPECT_EQ(out.back(), "flag");
}

TEST_F(RoutineTest, RoutineStoppingItselfAndThrowingAreSafe) {
  int after = 0;
  auto selfStop = [&]() -> Routine {
    co_await NextFrame;
    // Stops the very routine that is making the call. It still runs on to its next wait, but is
    // not resumed from there, so after stays 0.
    host.StopAllCoroutines();
    co_await NextFrame;
    ++after;
  };
  auto thrower = []() -> Routine {
    co_await NextFrame;
    throw InvalidOperationException("boom");
  };
  host.StartCoroutine(selfStop());
  // On the same host, so the stop above may end it before it throws. The count is 0 either way,
  // and the logging is checked in a test of its own.
  host.StartCoroutine(thrower());
  Step(4);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(engine->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ThrowingRoutineIsLogged) {
  auto thrower = []() -> Routine {
    co_await NextFrame;
    throw InvalidOperationException("boom");
  };
  host.StartCoroutine(thrower());
  Step(2);
  EXPECT_TRUE(log.Contains(LogType::Exception, "InvalidOperationException: boom"));
}

TEST_F(RoutineTest, CustomLooperCallsAtItsFrequencyUntilDisabled) {
  struct Looper : CustomLooper {
    void ExecuteUpdate(float dt) override {
      ++calls;
      lastDt = dt;
    }
    int calls = 0;
    float lastDt = 0;
  };
  auto& go = GameObject::Create("L");
  // The object is inactive while the fields are set, so the loop starts with them in place when it
  // is activated.
  go.SetActive(false);
  auto& l = go.AddComponent<Looper>();
  l.autoStartLoop = true;
  l.updateFrequency = 10;
  go.SetActive(true);
  // The first call comes on activation, before any frame.
  EXPECT_EQ(l.calls, 1);
  // Ten calls a second make an interval of 0.1 s, or every second frame here. The looper is passed
  // that interval, not the 0.05 s of the frame.
  Step(10, 0.05f);  // 0.5 s → 5 more
  EXPECT_EQ(l.calls, 6);
  EXPECT_FLOAT_EQ(l.lastDt, 0.1f);
  l.SetEnabled(false);
  Step(10, 0.05f);
  EXPECT_EQ(l.calls, 6);
}

}  // namespace hr::test
