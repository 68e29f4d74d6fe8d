// The lifecycle order, recorded by a component that appends "Callback:Name" to a shared list.
#include <functional>
#include <string>
#include <vector>

#include "tests/common/TestEngine.h"

namespace hr::test {

namespace {
// Shared by the recorders and the test bodies, which push their own marks such as "--" between the
// callbacks. A callback's place relative to a mark shows which call or frame produced it.
std::vector<std::string> g_calls;

// The tag is given separately from the object's name, so two recorders on one object can be told
// apart, as "P1" and "P2" are below.
class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("Enable"); }
  void Start() override { Rec("Start"); }
  void Update() override {
    if (recordUpdates) Rec("Update");
  }
  void OnDisable() override { Rec("Disable"); }
  void OnDestroy() override { Rec("Destroy"); }
  // Off unless a case sets it. Otherwise each stepped frame would add an "Update" entry, and the
  // expected lists would depend on how many frames a case steps.
  bool recordUpdates = false;

 private:
  void Rec(const char* what) { g_calls.push_back(std::string(what) + ":" + tag_); }
  std::string tag_;
};

using Calls = std::vector<std::string>;

// A parent P with a child C, each with a recorder, past Start and with the calls so far cleared.
GameObject& StartedParentWithChild(Engine& e) {
  auto& p = GameObject::Create("P");
  auto& c = GameObject::Create("C");
  c.GetTransform().SetParent(&p.GetTransform());
  p.AddComponent<Recorder>("P");
  c.AddComponent<Recorder>("C");
  // The step gets Start out of the way. Without it, a pending Start could turn up later among the
  // calls that a case wants to see.
  e.Step(0.016f);
  // Awake, Enable and Start of both recorders are dropped here, so an expected list begins with
  // what the case itself causes.
  g_calls.clear();
  return p;
}
}  // namespace

class LifecycleTest : public EngineTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so this empties the list before each
  // body runs and no entries carry over from the test before.
  LifecycleTest() { g_calls.clear(); }
  GameObject& Make(const std::string& name, Transform* parent = nullptr) {
    auto& go = GameObject::Create(name);
    if (parent) go.GetTransform().SetParent(parent, false);
    return go;
  }
};

// One scenario of the table below. The act starts with an empty call list, and expected is
// compared with the whole list, so an extra call fails the case just as a missing or misplaced one
// does.
struct LifecycleCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only characters
  // GoogleTest accepts there: no spaces or dashes.
  const char* name;
  std::function<void(Engine&)> act;
  Calls expected;
};
// GoogleTest finds this overload through the argument's namespace. Without it a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LifecycleScenario : public LifecycleTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleScenario, RecordsExpectedOrder) {
  GetParam().act(*engine);
  EXPECT_EQ(g_calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, LifecycleScenario,
    ::testing::Values(LifecycleCase{"AddToActiveRunsAwakeEnableAtOnceStartBeforeFirstUpdate",
                                    [](Engine& e) {
                                      auto& go = GameObject::Create("A");
                                      go.AddComponent<Recorder>("A").recordUpdates = true;
                                      // AddComponent has already run Awake and OnEnable by this
                                      // mark. Start is still owed and comes in the step below,
                                      // ahead of the first Update in the same frame.
                                      g_calls.push_back("--");
                                      e.Step(0.016f);
                                    },
                                    {"Awake:A", "Enable:A", "--", "Start:A", "Update:A"}},
                      LifecycleCase{"SceneBuiltInBatchAwakesAfterWholeHierarchyParentsFirst",
                                    [](Engine& e) {
                                      e.Scenes().RegisterBuilder("Level", [](Scene&) {
                                        auto& p = GameObject::Create("P");
                                        auto& c = GameObject::Create("C");
                                        // The child gets its recorder before it has a parent and
                                        // before P has any recorder, yet the expected list has P1
                                        // and P2 first. The order therefore follows the finished
                                        // hierarchy, then the order of components on one object,
                                        // and not the order of creation.
                                        c.AddComponent<Recorder>("C");
                                        c.GetTransform().SetParent(&p.GetTransform());
                                        p.AddComponent<Recorder>("P1");
                                        p.AddComponent<Recorder>("P2");
                                        // Expected ahead of every Awake: during a build,
                                        // AddComponent does not call Awake at once as it does
                                        // outside one.
                                        g_calls.push_back("built");
                                      });
                                      // Build index 2 must stand for "Level" in the engine's build
                                      // list, or the builder above would not run.
                                      e.Scenes().LoadSceneAsync(2, LoadSceneMode::Additive);
                                      // The load is spread over frames, so several are stepped to
                                      // reach both the build and the Start calls. Spare frames add
                                      // nothing, since Start comes once and updates are not
                                      // recorded.
                                      for (int i = 0; i < 5; ++i) e.Step(0.016f);
                                    },
                                    {"built", "Awake:P1", "Enable:P1", "Awake:P2", "Enable:P2", "Awake:C", "Enable:C",
                                     "Start:P1", "Start:P2", "Start:C"}},
                      LifecycleCase{"InactiveObjectGetsNothingUntilActivated",
                                    [](Engine& e) {
                                      auto& go = GameObject::Create("A");
                                      // Must come before AddComponent, which would otherwise run
                                      // Awake and OnEnable at once.
                                      go.SetActive(false);
                                      go.AddComponent<Recorder>("A");
                                      e.Step(0.016f);
                                      g_calls.push_back("--");
                                      // The calls missed while inactive are made up for now: Awake
                                      // and OnEnable, then Start.
                                      go.SetActive(true);
                                      e.Step(0.016f);
                                    },
                                    {"--", "Awake:A", "Enable:A", "Start:A"}},
                      LifecycleCase{"DisabledComponentIsAwakeButNotEnabledOrStarted",
                                    [](Engine& e) {
                                      auto& go = GameObject::Create("A");
                                      // The batch holds Awake and OnEnable back until EndBatch.
                                      // Without it AddComponent would call OnEnable before
                                      // SetEnabled(false) had a chance to prevent it.
                                      e.BeginBatch();
                                      auto& r = go.AddComponent<Recorder>("A");
                                      r.SetEnabled(false);
                                      // Awake runs here although the component is disabled,
                                      // because it depends on the object being active. OnEnable
                                      // and Start need the component enabled too.
                                      e.EndBatch();
                                      e.Step(0.016f);
                                      g_calls.push_back("--");
                                      // Start was not lost while the component was disabled; it
                                      // follows the first OnEnable. Awake is not repeated.
                                      r.SetEnabled(true);
                                      e.Step(0.016f);
                                    },
                                    {"Awake:A", "--", "Enable:A", "Start:A"}},
                      LifecycleCase{"DeactivatingParentDisablesSubtreeChildrenFirst",
                                    [](Engine& e) {
                                      auto& p = StartedParentWithChild(e);
                                      p.SetActive(false);
                                      g_calls.push_back("--");
                                      // Enabling goes the opposite way from disabling: the parent
                                      // first, then the child. Awake does not come again.
                                      p.SetActive(true);
                                    },
                                    {"Disable:C", "Disable:P", "--", "Enable:P", "Enable:C"}},
                      LifecycleCase{"DestroyIsDeferredToEndOfFrameChildrenFirst",
                                    [](Engine& e) {
                                      auto& p = StartedParentWithChild(e);
                                      // Watches the object without keeping it alive, so it turns
                                      // false once the object is really gone.
                                      Ref<GameObject> ref(&p);
                                      Destroy(&p);
                                      // Destroy has only marked the object, so this records
                                      // "live", and no callback has run yet. The step below
                                      // finishes C completely, with Disable and then Destroy,
                                      // before it turns to P.
                                      g_calls.push_back(ref ? "live" : "gone");
                                      e.Step(0.016f);
                                      g_calls.push_back(ref ? "live" : "gone");
                                    },
                                    {"live", "Disable:C", "Destroy:C", "Disable:P", "Destroy:P", "gone"}},
                      LifecycleCase{"DestroyNeverAwokenGetsNoDestroy",
                                    [](Engine& e) {
                                      auto& go = GameObject::Create("A");
                                      // The recorder never becomes active, so it never awakes.
                                      // OnDestroy is paired with Awake, and the expected list is
                                      // therefore empty.
                                      go.SetActive(false);
                                      go.AddComponent<Recorder>("A");
                                      DestroyImmediate(&go);
                                      e.Step(0.016f);
                                    },
                                    {}},
                      LifecycleCase{"ReparentUnderInactiveDisables",
                                    [](Engine& e) {
                                      auto& p = GameObject::Create("P");
                                      p.SetActive(false);
                                      auto& c = GameObject::Create("C");
                                      c.AddComponent<Recorder>("C");
                                      // Lets Start run before the move, so the Disable that
                                      // follows belongs to a component that is fully started.
                                      e.Step(0.016f);
                                      // C's own active flag does not change. It is disabled
                                      // because an inactive parent makes it inactive in the
                                      // hierarchy.
                                      c.GetTransform().SetParent(&p.GetTransform());
                                      g_calls.push_back("--");
                                      // Back at the root C is active again and gets OnEnable, but
                                      // no second Awake.
                                      c.GetTransform().SetParent(nullptr);
                                    },
                                    {"Awake:C", "Enable:C", "Start:C", "Disable:C", "--", "Enable:C"}},
                      LifecycleCase{"InstantiatedAtRunTimeDuringUpdateStartsNextFrame",
                                    [](Engine& e) {
                                      struct Spawner : Behaviour {
                                        void Update() override {
                                          // Spawns once only; otherwise the second step would
                                          // create another B and add its calls to the list.
                                          if (done) return;
                                          done = true;
                                          // Awake and OnEnable of B run right here, inside the
                                          // spawner's Update. Its Start is left for the next
                                          // frame, and so lands after the mark.
                                          GameObject::Create("B").AddComponent<Recorder>("B");
                                        }
                                        bool done = false;
                                      };
                                      GameObject::Create("S").AddComponent<Spawner>();
                                      e.Step(0.016f);
                                      g_calls.push_back("--");
                                      e.Step(0.016f);
                                    },
                                    {"Awake:B", "Enable:B", "--", "Start:B"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroying one component leaves its object in place. The reference then tests false, and using
// it throws instead of reaching into freed memory.
TEST_F(LifecycleTest, RefToDestroyedComponentIsNoneAndThrowsOnUse) {
  auto& go = GameObject::Create("A");
  Ref<Recorder> r(&go.AddComponent<Recorder>("A"));
  DestroyImmediate(r.Get());
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.WasDestroyed());
  EXPECT_THROW(r->Enabled(), NullReferenceException);
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
}

// The thrower is added first and throws in both frames. A count of 2 shows that an exception cuts
// short neither the rest of its frame nor the next one. The log entry joins the exception's type
// name and its message.
TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndNextComponentStillUpdates) {
  struct Thrower : Behaviour {
    void Update() override { throw IndexOutOfRangeException("index 3 of 2"); }
  };
  struct Counter : Behaviour {
    void Update() override { ++n; }
    int n = 0;
  };
  auto& go = GameObject::Create("A");
  go.AddComponent<Thrower>();
  auto& c = go.AddComponent<Counter>();
  Step(2);
  EXPECT_EQ(c.n, 2);
  EXPECT_TRUE(log.Contains(LogType::Exception, "IndexOutOfRangeException: index 3 of 2"));
}

TEST_F(LifecycleTest, DestroyImmediateInsideUpdateOfAnotherIsSafe) {
  struct Killer : Behaviour {
    Ref<GameObject> victim;
    void Update() override {
      // Removes a behaviour from the engine while the update loop is running, so the loop must
      // cope with entries vanishing under it. In later frames the reference is false and nothing
      // more happens.
      if (victim) DestroyImmediate(victim.Get());
    }
  };
  struct Counter : Behaviour {
    void Update() override { ++n; }
    int n = 0;
  };
  auto& a = GameObject::Create("A");
  auto& b = GameObject::Create("B");
  a.AddComponent<Killer>().victim = &b;
  // Held as a Ref because the counter is destroyed during the first step, after which a plain
  // reference would dangle.
  Ref<Counter> c(&b.AddComponent<Counter>());
  Step(3);
  EXPECT_FALSE(c);
}

// Passing true includes objects that are inactive; the default leaves them out, and activating the
// object makes the default search find it again.
TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
  auto& go = GameObject::Create("A");
  auto& r = go.AddComponent<Recorder>("A");
  go.SetActive(false);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(true), &r);
  go.SetActive(true);
  EXPECT_EQ(FindObjectOfType<Recorder>(), &r);
}

// The events arrive during the Send calls themselves, with no frame stepped. The flag picks the
// word: pause with true gives "pause", focus with false gives "blur".
TEST_F(LifecycleTest, ApplicationEventsReachLiveComponents) {
  struct App : Behaviour {
    void OnApplicationPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { calls.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { calls.push_back("quit"); }
    std::vector<std::string> calls;
  };
  auto& a = GameObject::Create("A").AddComponent<App>();
  engine->SendApplicationPause(true);
  engine->SendApplicationFocus(false);
  engine->SendApplicationQuit();
  EXPECT_EQ(a.calls, (std::vector<std::string>{"pause", "blur", "quit"}));
}

}  // namespace hr::test

namespace hr::test {
// Needs no fixture, since EngineTest would bring an engine of its own and TryCurrent could not
// become null at the end. Destroying the older engine must leave the newer one current, so a
// destructor may not clear the current engine unconditionally.
TEST(EngineLifetimeTest, DestroyingEnginesOutOfOrderLeavesAValidCurrent) {
  auto a = std::make_unique<Engine>();
  auto b = std::make_unique<Engine>();
  a.reset();  // the older one goes first
  EXPECT_EQ(Engine::TryCurrent(), b.get());
  b.reset();
  EXPECT_EQ(Engine::TryCurrent(), nullptr);
}
}  // namespace hr::test
