// Contact relays: the tag filter, the order of callback, action and event list, the pause after an
// accepted enter or exit, the collision relay's start guard, and the door example scene.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/common/SceneText.h"
#include "tests/engine/physics/PhysicsTestUtil.h"
#include "toolkit/core/helpers/ActionTrigger.h"

namespace CorvaneTools::Core::Helpers::test {

namespace {

// Writes down the order of what an accepted contact runs.
class RecordingTrigger : public ActionTrigger {
 public:
  // Must point at a list before any contact is delivered, because the overrides use it unchecked.
  // Relay sets it to the fixture's events.
  std::vector<std::string>* out = nullptr;
  void ActionOnEnter(hr::Collider&) override { out->push_back("action enter"); }
  void ActionOnStay(hr::Collider&) override { out->push_back("action stay"); }
  void ActionOnExit(hr::Collider&) override { out->push_back("action exit"); }
};

// The collision counterpart writes the same enter and exit entries, so one test can compare both
// relay kinds through one log.
class RecordingCollision : public ActionCollision {
 public:
  std::vector<std::string>* out = nullptr;
  void ActionOnEnter(const hr::Collision&) override { out->push_back("action enter"); }
  void ActionOnExit(const hr::Collision&) override { out->push_back("action exit"); }
};

class ContactRelayTest : public hr::test::PhysicsTest {
 protected:
  // T needs out, tagFilter, OnEnter and OnExit. Overrides and listeners push into the same vector,
  // so the order of its entries is the order in which the relay ran them.
  template <class T>
  T& Relay(const std::string& tagFilter = "") {
    hr::GameObject& go = hr::GameObject::Create("Relay");
    auto& relay = go.AddComponent<T>();
    relay.out = &events;
    relay.tagFilter = tagFilter;
    relay.OnEnter.AddListener([this] { events.push_back("list enter"); });
    relay.OnExit.AddListener([this] { events.push_back("list exit"); });
    return relay;
  }
  // Adds the three collider callbacks to what Relay records. An accepted enter or exit then logs
  // callback, action and list, while a stay logs only callback and action.
  RecordingTrigger& Trigger(const std::string& tagFilter = "") {
    auto& t = Relay<RecordingTrigger>(tagFilter);
    t.OnEnterTrigger.Add([this](hr::Collider&) { events.push_back("callback enter"); });
    t.OnStayTrigger.Add([this](hr::Collider&) { events.push_back("callback stay"); });
    t.OnExitTrigger.Add([this](hr::Collider&) { events.push_back("callback exit"); });
    return t;
  }
  // Most tests pass this collider straight to the relay's handlers, so the contact does not depend
  // on the physics step finding an overlap.
  hr::Collider& Other(const std::string& tag) {
    hr::GameObject& go = Box("Other", {0, 0, 0}, {1, 1, 1});
    go.SetTag(tag);
    return *go.GetComponent<hr::BoxCollider>();
  }
  // Fills in only the collider, its object and its transform; every other field keeps its default.
  // A relay that starts to read more of the collision needs it set here too.
  static hr::Collision CollisionWith(hr::Collider& other) {
    hr::Collision c;
    c.collider = &other;
    c.gameObject = &other.GetGameObject();
    c.transform = &other.GetTransform();
    return c;
  }

  // Shared by every relay that a test makes, so the looping tests clear it before each case.
  std::vector<std::string> events;
};

TEST_F(ContactRelayTest, TagFilterDecidesWhichCollidersCount) {
  struct Case {
    const char* filter;
    const char* tag;
    bool counts;
  };
  // An empty filter accepts any tag. Otherwise the tag must match exactly, including case:
  // "player" does not pass the filter "Player".
  const Case cases[] = {
      {"", "Untagged", true},     {"", "Player", true},        {"Player", "Player", true},
      {"Player", "Enemy", false}, {"Player", "player", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " / " + c.tag);
    events.clear();
    hr::Collider& other = Other(c.tag);
    RecordingTrigger& trigger = Trigger(c.filter);
    trigger.OnTriggerEnter(other);
    trigger.OnTriggerStay(other);
    trigger.OnTriggerExit(other);
    // One enter, one stay and one exit give 3 + 2 + 3 = 8 entries.
    const std::vector<std::string> all = {"callback enter", "action enter",  "list enter",  "callback stay",
                                          "action stay",    "callback exit", "action exit", "list exit"};
    // A refused contact must leave no trace at all. The empty vector is spelled out because a bare
    // {} cannot be an operand of the conditional operator.
    EXPECT_EQ(events, c.counts ? all : std::vector<std::string>{});

    events.clear();
    auto& collision = Relay<RecordingCollision>(c.filter);
    // A collision relay drops contacts until it has started, so without this step even the
    // matching cases would record nothing.
    Step();  // started
    collision.OnCollisionEnter(CollisionWith(other));
    collision.OnCollisionExit(CollisionWith(other));
    // No collider callbacks are registered here, so each accepted contact gives two entries, the
    // action and the list: 2 for the enter and 2 for the exit.
    EXPECT_EQ(events.size(), c.counts ? 4u : 0u);
  }
}

// allowInOut gates enter and exit only. A stay passes whatever its value, here when it is cleared
// by hand and in the next test when a pause clears it.
TEST_F(ContactRelayTest, ClosedRelayIgnoresEnterAndExitButRelaysStay) {
  hr::Collider& other = Other("Untagged");
  RecordingTrigger& trigger = Trigger();
  trigger.allowInOut = false;
  trigger.OnTriggerEnter(other);
  trigger.OnTriggerStay(other);
  trigger.OnTriggerExit(other);
  EXPECT_EQ(events, (std::vector<std::string>{"callback stay", "action stay"}));
}

TEST_F(ContactRelayTest, PauseAfterAnEnterBlocksTheExitsOfItsDelay) {
  struct Case {
    float exitAfter;
    bool accepted;
  };
  // The delay itself is left at its default, which these cases bracket: the relay is still closed
  // after 1.4 seconds and open again by 2.
  const Case cases[] = {{1.0f, false}, {1.4f, false}, {2.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitAfter);
    events.clear();
    hr::Collider& other = Other("Untagged");
    RecordingTrigger& trigger = Trigger();
    trigger.waitDelay = true;
    trigger.OnTriggerEnter(other);
    // The relay closes within the enter call itself, so an exit arriving in the same frame is
    // already refused.
    EXPECT_FALSE(trigger.allowInOut);
    // Adding 0.5 rounds to the nearest frame, since the cast alone would cut a product just under
    // a whole number down by one. 1.4 seconds gives 70 frames of 0.02.
    const int frames = static_cast<int>(c.exitAfter * 50 + 0.5f);
    Step(frames, 0.02f);
    trigger.OnTriggerStay(other);  // relayed during the pause too
    // Drops the entries of the enter and the stay, so that anything found below can only come from
    // the exit.
    events.clear();
    trigger.OnTriggerExit(other);
    EXPECT_EQ(!events.empty(), c.accepted);
  }
}

TEST_F(ContactRelayTest, RelaySwitchedOffDuringAPauseOpensAgain) {
  hr::Collider& other = Other("Untagged");
  RecordingTrigger& trigger = Trigger();
  trigger.waitDelay = true;
  trigger.OnTriggerEnter(other);
  trigger.GetGameObject().SetActive(false);  // the pause's routine dies here
  trigger.GetGameObject().SetActive(true);
  // Checked before any frame runs: switching the object off and on must reopen the relay by
  // itself. Otherwise it would stay closed for good, as nothing is left to end the pause.
  EXPECT_TRUE(trigger.allowInOut);
  // 100 frames of 0.02 make 2 seconds, by which time the test above finds an undisturbed pause
  // over, so a routine that had survived would have shown itself.
  Step(100, 0.02f);
  EXPECT_TRUE(trigger.allowInOut) << "no late flip from the stopped pause";
}

TEST_F(ContactRelayTest, CollisionRelayWaitsForItsStart) {
  hr::Collider& other = Other("Untagged");
  auto& relay = Relay<RecordingCollision>();
  // The flag is false from creation and turns true when the relay starts, which is why the first
  // enter is dropped and the same enter after the step is relayed.
  EXPECT_FALSE(relay.IsActive);
  relay.OnCollisionEnter(CollisionWith(other));
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_TRUE(relay.IsActive);
  relay.OnCollisionEnter(CollisionWith(other));
  EXPECT_EQ(events, (std::vector<std::string>{"action enter", "list enter"}));
  // The flag is read on each contact, not just at the start, so clearing it silences a running
  // relay and the count stays at 2.
  relay.IsActive = false;  // cleared by the scene
  relay.OnCollisionExit(CollisionWith(other));
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ContactRelayTest, GenericTriggerDestroysTheEnteringObjectAtTheEndOfTheFrame) {
  hr::Collider& other = Other("Untagged");
  // A Ref tests false once its object is destroyed, which a plain pointer could not show.
  hr::Ref<hr::GameObject> entering = &other.GetGameObject();
  auto& trigger = hr::GameObject::Create("Zone").AddComponent<GenericTrigger>();
  trigger.DestroyOnEnter = true;
  bool seenByList = false;
  // The destruction is deferred: the event list, which runs after it was asked for, still sees it.
  trigger.OnEnter.AddListener([&] { seenByList = static_cast<bool>(entering); });
  trigger.OnTriggerEnter(other);
  EXPECT_TRUE(seenByList);
  Step();
  EXPECT_FALSE(entering);

  // Without the flag, and on exit, nothing is destroyed.
  hr::Collider& stays = Other("Untagged");
  // The trigger from above is reused with the flag cleared, so the flag is evidently read at each
  // enter rather than once at the start.
  hr::Ref<hr::GameObject> kept = &stays.GetGameObject();
  trigger.DestroyOnEnter = false;
  trigger.OnTriggerEnter(stays);
  trigger.OnTriggerExit(stays);
  Step();
  EXPECT_TRUE(kept);
}

// The 2D relay on the engine's 2D trigger zones: the tag filter and destroy-on-enter, no stay.
TEST_F(ContactRelayTest, TwoDimensionalTriggerRelaysTaggedEntersAndExits) {
  hr::GameObject& zone = hr::GameObject::Create("Zone2D");
  // Unlike the tests above, this one calls no handler itself. Objects are moved and the engine's
  // 2D physics has to report the contacts.
  zone.AddComponent<hr::BoxCollider2D>().isTrigger = true;
  auto& trigger = zone.AddComponent<GenericTrigger2D>();
  trigger.tagFilter = "Player";
  trigger.DestroyOnEnter = true;
  trigger.OnEnterTrigger.Add([this](hr::Collider2D& c) { events.push_back("enter " + c.GetGameObject().Name()); });
  trigger.OnExitTrigger.Add([this](hr::Collider2D& c) { events.push_back("exit " + c.GetGameObject().Name()); });
  trigger.OnEnter.AddListener([this] { events.push_back("list enter"); });
  // Objects start at x = -3, away from the zone at the origin, so that moving them in later counts
  // as an enter. A Ref is returned because the player is destroyed during the test and checked
  // afterwards.
  auto make = [](const std::string& name, const std::string& tag) -> hr::Ref<hr::GameObject> {
    hr::GameObject& go = hr::GameObject::Create(name);
    go.SetTag(tag);
    go.GetTransform().SetPosition({-3, 0, 0});
    go.AddComponent<hr::CircleCollider2D>();
    return &go;
  };
  hr::Ref<hr::GameObject> enemy = make("Enemy", "Enemy");
  hr::Ref<hr::GameObject> player = make("Player", "Player");
  Step();
  // The enemy goes in alone first, so any entry at this point would be a failure of the tag
  // filter. It then stays in the zone without adding to the later lists.
  enemy->GetTransform().SetPosition({0, 0, 0});
  Step(2, 0.02f);
  EXPECT_TRUE(events.empty()) << "another tag raises nothing";
  player->GetTransform().SetPosition({0, 0, 0});
  Step(2, 0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"enter Player", "list enter"}));
  EXPECT_FALSE(player) << "destroyed on enter";
  EXPECT_TRUE(enemy);

  // Without destroying, a tagged collider that leaves is relayed as an exit.
  events.clear();
  trigger.DestroyOnEnter = false;
  hr::Ref<hr::GameObject> second = make("Player", "Player");
  second->GetTransform().SetPosition({0, 0, 0});
  Step(2, 0.02f);
  second->GetTransform().SetPosition({5, 0, 0});
  Step(2, 0.02f);
  // The collider spent two frames inside, yet there is one enter and nothing for the time between.
  EXPECT_EQ(events, (std::vector<std::string>{"enter Player", "list enter", "exit Player"}));
}

// The example a reader can copy: assets/scenes/trigger-door.json. A cube tagged Player slides
// through a trigger zone whose event lists open the door on enter and close it on exit.
TEST_F(ContactRelayTest, ExampleDoorOpensWhilePlayerIsInTheZone) {
  std::ifstream file(hr::test::AssetsDir() / "scenes/trigger-door.json");
  std::stringstream text;
  text << file.rdbuf();
  ASSERT_TRUE(hr::test::LoadSceneTextCleanly(text.str()));
  hr::GameObject* player = nullptr;
  hr::GameObject* closed = nullptr;
  hr::GameObject* open = nullptr;
  // Passing true takes in inactive objects as well, since a door part may be switched off when the
  // scene loads.
  for (hr::Transform* t : engine->FindObjectsOfType<hr::Transform>(true)) {
    const std::string& name = t->GetGameObject().Name();
    if (name == "Player") player = &t->GetGameObject();
    if (name == "Closed") closed = &t->GetGameObject();
    if (name == "Open") open = &t->GetGameObject();
  }
  ASSERT_TRUE(player && closed && open);
  std::vector<std::string> states;
  // Closed wins if both parts are active, and "none" stands for neither. A frame with no door at
  // all would therefore appear as an extra state and fail the comparison.
  auto state = [&] {
    return closed->ActiveSelf() ? std::string("closed") : std::string(open->ActiveSelf() ? "open" : "none");
  };
  states.push_back(state());
  for (int frame = 0; frame < 480; ++frame) {
    Step();
    // Only changes are kept, so the test fixes the order of the states and not the frame on which
    // the door moves.
    if (state() != states.back()) states.push_back(state());
  }
  EXPECT_EQ(states, (std::vector<std::string>{"closed", "open", "closed"}));
  EXPECT_GT(player->GetTransform().Position().z, 3.5f + 0.5f);
}

}  // namespace
}  // namespace CorvaneTools::Core::Helpers::test
