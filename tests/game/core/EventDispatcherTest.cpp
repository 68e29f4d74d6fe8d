/*
 * Checks how EventDispatcher binds, orders, runs and unbinds handlers that are keyed by
 * enumeration values. Handlers append a tag to the shared list g_calls, and the tests compare it
 * with the expected sequence, which covers both which handlers ran and in what order. The list is
 * global, so both fixtures empty it in their constructors. Handlers come in two forms, shared
 * command objects and actions made from a receiver and a method or from a function. The last test
 * runs on an engine fixture because its receiver is a component that has to be destroyed.
 */
#include "game/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/EGlobal.h"
#include "tests/common/TestEngine.h"

namespace dispatcher_test {

std::vector<std::string> g_calls;

// Has two methods so that a test can pair the same receiver with different operations; the
// ".other" suffix tells them apart in g_calls. Actions are given the address of a local Listener,
// so it has to stay in scope while events are dispatched.
struct Listener {
  std::string name;
  void OnEvent() { g_calls.push_back(name); }
  void Other() { g_calls.push_back(name + ".other"); }
};

// The "cmd:" prefix keeps commands distinct from listeners in g_calls, even when the names are
// equal.
struct Command : ICommand {
  explicit Command(std::string n) : name(std::move(n)) {}
  void Execute() override { g_calls.push_back("cmd:" + name); }
  std::string name;
};

// First has the same numeric value as EGlobal::AppStart, which lets a test show that events are
// told apart by enumeration type as well as by value.
enum class OtherEvents { First = 0 };

class EventDispatcherTest : public hr::test::FreshProcessTest {
 protected:
  EventDispatcherTest() { g_calls.clear(); }
  using A = EventDispatcher::Action;
};

// No Bind precedes these calls, so Dispatch and all the unbinding forms meet an event with no
// entry and must simply return.
TEST_F(EventDispatcherTest, NothingBoundOrNoMapsYetDoesNothing) {
  EXPECT_NO_THROW(EventDispatcher::Dispatch(EGlobal::AppStart));
  Listener l{"l"};
  EXPECT_NO_THROW(EventDispatcher::UnBind(EGlobal::AppStart, A(&l, &Listener::OnEvent)));
  EXPECT_NO_THROW(EventDispatcher::UnBindAll(EGlobal::AppStart));
  EXPECT_NO_THROW(EventDispatcher::UnBindAll());
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventDispatcherTest, CommandsRunBeforeActionsEachInBindingOrder) {
  Listener a{"a"}, b{"b"};
  // Actions and commands are bound alternately (a, x, b, y), so the expected x, y, a, b can't come
  // from plain binding order.
  EventDispatcher::Bind(EGlobal::StartLevel, A(&a, &Listener::OnEvent));
  EventDispatcher::Bind(EGlobal::StartLevel, std::make_shared<Command>("x"));
  EventDispatcher::Bind(EGlobal::StartLevel, A(&b, &Listener::OnEvent));
  EventDispatcher::Bind(EGlobal::StartLevel, std::make_shared<Command>("y"));
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"cmd:x", "cmd:y", "a", "b"}));
}

TEST_F(EventDispatcherTest, ActionsCompareByReceiverAndOperation) {
  Listener a{"a"}, b{"b"};
  EventDispatcher::Bind(EGlobal::ScorePoint, A(&a, &Listener::OnEvent));
  EventDispatcher::Bind(EGlobal::ScorePoint, A(&a, &Listener::OnEvent));
  EventDispatcher::Bind(EGlobal::ScorePoint, A(&b, &Listener::OnEvent));
  EventDispatcher::Dispatch(EGlobal::ScorePoint);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "a", "b"}));

  // Made anew: the same receiver with another operation, another receiver, then the bound pair.
  EventDispatcher::UnBind(EGlobal::ScorePoint, A(&a, &Listener::Other));
  EventDispatcher::UnBind(EGlobal::ScorePoint, A(&b, &Listener::Other));
  // Two "a" bindings and one "b" are still there: a matching receiver with a different operation
  // is not a match.
  EXPECT_EQ(EventDispatcher::ActionCount(EGlobal::ScorePoint), 3u);
  // Removes one of the two equal bindings, taking the count from 3 to 2. If it removed all equal
  // ones, the next dispatch would give just "b".
  EventDispatcher::UnBind(EGlobal::ScorePoint, A(&a, &Listener::OnEvent));
  g_calls.clear();
  EventDispatcher::Dispatch(EGlobal::ScorePoint);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventDispatcherTest, ACommandBoundTwiceRunsTwiceAndUnbindsByIdentity) {
  auto c = std::make_shared<Command>("c");
  EventDispatcher::Bind(EGlobal::EndLevel, c);
  EventDispatcher::Bind(EGlobal::EndLevel, c);
  // The equal name doesn't matter, so both bindings of c survive and the first dispatch adds two
  // entries. Unbinding c itself then drops one of them, and the second dispatch adds the third
  // entry.
  EventDispatcher::UnBind(EGlobal::EndLevel, std::make_shared<Command>("c"));  // another object
  EventDispatcher::Dispatch(EGlobal::EndLevel);
  EventDispatcher::UnBind(EGlobal::EndLevel, c);
  EventDispatcher::Dispatch(EGlobal::EndLevel);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"cmd:c", "cmd:c", "cmd:c"}));
}

TEST_F(EventDispatcherTest, AHandlerBindingToTheSameEventSeesItRunInTheSameDispatch) {
  Listener late{"late"};
  EventDispatcher::Bind(EGlobal::ReadyToPlay, A(std::function<void()>([&] {
                          g_calls.push_back("first");
                          // Adds to the handler list while that list is being run, so the
                          // dispatcher must cope with it growing mid-pass. Another dispatch would
                          // bind "late" once more, as this handler stays bound.
                          EventDispatcher::Bind(EGlobal::ReadyToPlay, A(&late, &Listener::OnEvent));
                        })));
  EventDispatcher::Dispatch(EGlobal::ReadyToPlay);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(EventDispatcherTest, ANestedDispatchRunsToCompletionBeforeTheNextHandler) {
  Listener inner{"inner"}, after{"after"};
  EventDispatcher::Bind(EGlobal::EndLevel, A(&inner, &Listener::OnEvent));
  EventDispatcher::Bind(EGlobal::LevelSuccess, A(std::function<void()>([] {
                          g_calls.push_back("success");
                          // Re-enters the dispatcher from inside a handler; "inner" must land
                          // between "success" and "after".
                          EventDispatcher::Dispatch(EGlobal::EndLevel);
                        })));
  EventDispatcher::Bind(EGlobal::LevelSuccess, A(&after, &Listener::OnEvent));
  EventDispatcher::Dispatch(EGlobal::LevelSuccess);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"success", "inner", "after"}));
}

TEST_F(EventDispatcherTest, AThrowingHandlerStopsTheDispatch) {
  Listener after{"after"};
  EventDispatcher::Bind(EGlobal::StartPlaying,
                        A(std::function<void()>([] { throw hr::NullReferenceException("boom"); })));
  EventDispatcher::Bind(EGlobal::StartPlaying, A(&after, &Listener::OnEvent));
  // The exception reaches the caller of Dispatch unchanged, and the handler bound after the
  // throwing one doesn't run.
  EXPECT_THROW(EventDispatcher::Dispatch(EGlobal::StartPlaying), hr::NullReferenceException);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventDispatcherTest, UnBindAllTouchesOnlyThatEvent) {
  Listener a{"a"};
  EventDispatcher::Bind(EGlobal::CameraBlockShake, A(&a, &Listener::OnEvent));
  EventDispatcher::Bind(EGlobal::CameraBlockShake, std::make_shared<Command>("c"));
  EventDispatcher::Bind(EGlobal::ScorePoint, A(&a, &Listener::OnEvent));
  EventDispatcher::Bind(OtherEvents::First, A(&a, &Listener::Other));  // same value, other enumeration
  EventDispatcher::UnBindAll(EGlobal::CameraBlockShake);
  EventDispatcher::Dispatch(EGlobal::CameraBlockShake);
  EventDispatcher::Dispatch(EGlobal::ScorePoint);
  EventDispatcher::Dispatch(EGlobal::AppStart);  // value 0, like OtherEvents::First
  // The single "a" comes from ScorePoint. The cleared event lost its action and its command alike,
  // and AppStart did not pick up the handler bound to OtherEvents::First.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
  EventDispatcher::Dispatch(OtherEvents::First);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "a.other"}));
}

// A component destroyed without unbinding is skipped instead of being called after it is freed.
class Bound : public hr::Behaviour {
 public:
  void OnEvent() { g_calls.push_back("bound"); }
};

class DispatcherEngineTest : public hr::test::EngineTest {
 protected:
  DispatcherEngineTest() { g_calls.clear(); }
};

TEST_F(DispatcherEngineTest, ADestroyedReceiverIsSkipped) {
  Bound& b = hr::GameObject::Create("b").AddComponent<Bound>();
  EventDispatcher::Bind(EGlobal::EnterLevel, EventDispatcher::Action(&b, &Bound::OnEvent));
  EventDispatcher::Dispatch(EGlobal::EnterLevel);
  // The binding is left in place on purpose. From here b refers to a destroyed component and must
  // not be used; the second dispatch has to add nothing, so "bound" appears once.
  hr::DestroyImmediate(b.GetGameObject());
  Step();
  EventDispatcher::Dispatch(EGlobal::EnterLevel);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"bound"}));
}

}  // namespace dispatcher_test
