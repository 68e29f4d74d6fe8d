// The frame loop: which behaviours each per-frame loop calls, and the order of subsystems.
#include <string>
#include <vector>

#include "tests/common/TestEngine.h"

namespace hr::test {
namespace {

struct OnlyLate : Behaviour {
  void LateUpdate() override { ++late; }
  int late = 0;
};
struct InheritsLate : OnlyLate {};
struct Plain : Behaviour {};
struct EveryCall : Behaviour {
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++update; }
  void LateUpdate() override { ++late; }
  int fixed = 0, update = 0, late = 0;
};

using FC = Behaviour::FrameCall;

bool Uses(const Behaviour& b, bool fixed, bool update, bool late) {
  return b.UsesFrameCall(FC::FixedUpdate) == fixed && b.UsesFrameCall(FC::Update) == update &&
         b.UsesFrameCall(FC::LateUpdate) == late;
}

class FrameLoopTest : public EngineTest {};

// A behaviour leaves the loops of the calls it does not override after their first run, and keeps
// those it overrides itself or inherits an override of.
TEST_F(FrameLoopTest, BehavioursStayOnlyInTheLoopsTheyUse) {
  auto& go = GameObject::Create("A");
  auto& plain = go.AddComponent<Plain>();
  auto& late = go.AddComponent<OnlyLate>();
  auto& inherits = go.AddComponent<InheritsLate>();
  auto& every = go.AddComponent<EveryCall>();
  auto& disabled = go.AddComponent<Plain>();
  disabled.SetEnabled(false);
  Step(3);  // 0.05 s: two fixed steps of 0.02
  EXPECT_TRUE(Uses(plain, false, false, false));
  EXPECT_TRUE(Uses(late, false, false, true));
  EXPECT_TRUE(Uses(inherits, false, false, true));
  EXPECT_TRUE(Uses(every, true, true, true));
  EXPECT_TRUE(Uses(disabled, true, true, true)) << "never called, so nothing is known of it yet";
  EXPECT_EQ(late.late, 3);
  EXPECT_EQ(inherits.late, 3);
  EXPECT_EQ(every.fixed, 2);
  EXPECT_EQ(every.update, 3);
  EXPECT_EQ(every.late, 3);
  // Leaving a loop is for good, through disabling and enabling again.
  late.SetEnabled(false);
  late.SetEnabled(true);
  Step(2);
  EXPECT_EQ(late.late, 5);
  EXPECT_TRUE(Uses(late, false, false, true));
}

// Behaviours left out of the update loop still start and run their routines.
TEST_F(FrameLoopTest, ABehaviourWithoutUpdateStillStartsAndRunsRoutines) {
  struct Starter : Behaviour {
    void Start() override {
      StartCoroutine([](int& n) -> Routine {
        for (;;) {
          ++n;
          co_await NextFrame;
        }
      }(steps));
    }
    int steps = 0;
  };
  auto& s = GameObject::Create("A").AddComponent<Starter>();
  Step(4);
  EXPECT_FALSE(s.UsesFrameCall(FC::Update));
  EXPECT_EQ(s.steps, 4);
}

struct Recording : Subsystem {
  Recording(std::vector<std::string>& out, std::string name, FrameOrder order)
      : out_(out), name_(std::move(name)), order_(order) {}
  FrameOrder Order() const override { return order_; }
  void OnInput() override { out_.push_back(name_); }
  std::vector<std::string>& out_;
  std::string name_;
  FrameOrder order_;
};
template <int N>
struct Slot : Recording {
  using Recording::Recording;
};

// Installed in any order, subsystems run in their frame-order slot; a shared slot keeps the
// order of installation.
TEST_F(FrameLoopTest, SubsystemsRunInFrameOrderWhateverTheOrderOfInstallation) {
  std::vector<std::string> calls;
  engine->GetOrAddSubsystem<Slot<0>>(calls, "shake", FrameOrder::CameraShake);
  engine->GetOrAddSubsystem<Slot<1>>(calls, "tweens", FrameOrder::Default);
  engine->GetOrAddSubsystem<Slot<2>>(calls, "input", FrameOrder::Input);
  engine->GetOrAddSubsystem<Slot<3>>(calls, "window", FrameOrder::Window);
  engine->GetOrAddSubsystem<Slot<4>>(calls, "assets", FrameOrder::Default);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"window", "input", "tweens", "assets", "shake"}));
}

}  // namespace
}  // namespace hr::test
