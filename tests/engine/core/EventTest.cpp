/*
 * Checks how an Event adds, removes and calls its handlers, above all when the list changes or a
 * handler fails during a raise. Handlers append to a local vector or raise a counter, so a
 * comparison shows which ones ran and in what order. Handlers are removed either by the token Add
 * returns or by naming the same object and method again.
 */
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

namespace {
// Does not own the vector, which must outlive each Invoke. The two methods write different text,
// so the output tells them apart.
struct Receiver {
  std::vector<std::string>* out;
  std::string name;
  void On(int v) { out->push_back(name + std::to_string(v)); }
  void Other(int v) { out->push_back(name + "other" + std::to_string(v)); }
};
}  // namespace

class EventTest : public EngineTest {};

TEST_F(EventTest, MemberPairsCompareByIdentityAndRemoveTheLastMatch) {
  std::vector<std::string> out;
  Receiver a{&out, "a"}, b{&out, "b"};
  Event<int> e;
  e.Add(&a, &Receiver::On);
  e.Add(&b, &Receiver::On);
  e.Add(&a, &Receiver::Other);
  e.Add(&a, &Receiver::On);
  e.Remove(&a, &Receiver::On);  // made separately, still equal: removes the last one
  e.Invoke(1);
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "aother1"}));
}

TEST_F(EventTest, RaiseUsesSnapshotTakenWhenItBegan) {
  Event<> e;
  std::vector<std::string> out;
  // Declared before the first handler, which captures it by reference and reads it during the
  // raise, after the real token has been assigned.
  EventToken second = 0;
  e.Add([&] {
    out.push_back("first");
    e.Remove(second);                        // removal during raise: second still runs this time
    e.Add([&] { out.push_back("added"); });  // addition during raise: not called this time
  });
  second = e.Add([&] { out.push_back("second"); });
  e.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"first", "second"}));
  out.clear();
  // The first handler runs again and adds one more handler, which must wait as well, so "added"
  // appears once. Removing the spent token a second time has no effect.
  e.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventTest, ThrowingHandlerIsLoggedAndOthersRun) {
  Event<> e;
  int ran = 0;
  e.Add([] { throw KeyNotFoundException("missing key 'x'"); });
  e.Add([&] { ++ran; });
  e.Invoke();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains(LogType::Exception, "KeyNotFoundException: missing key 'x'"));
}

TEST_F(EventTest, HandlerOfDestroyedComponentIsSkipped) {
  struct C : Behaviour {
    int n = 0;
    void On() { ++n; }
  };
  Event<> e;
  auto& go = GameObject::Create("A");
  auto& c = go.AddComponent<C>();
  e.Add(&c, &C::On);
  e.Invoke();
  EXPECT_EQ(c.n, 1);
  // The event still holds the handler, so it has to notice by itself that the component is gone.
  DestroyImmediate(&go);
  e.Invoke();  // must not touch freed memory (ASan would say)
  Step();
  e.Invoke();
}

TEST_F(EventTest, EmptyEventIsSkipped) {
  Event<int> e;
  EXPECT_TRUE(e.Empty());
  e.Invoke(3);
  // A token that was never handed out is ignored, and an empty function is not stored: Add answers
  // with 0, which so stands for no handler.
  e.Remove(EventToken{42});
  EXPECT_EQ(e.Add(Event<int>::Fn{}), 0u);
}

}  // namespace hr::test
