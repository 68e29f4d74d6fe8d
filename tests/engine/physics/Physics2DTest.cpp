// 2D trigger zones: overlap of boxes and circles with scale, enter and exit once per pass, nothing
// between two solid colliders, exit when switched off, a destroyed collider ending its pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "tests/common/TestEngine.h"

namespace hr::test {
namespace {

// Moves, overlaps, disables and destroys 2D colliders, then compares the callbacks they cause with
// an expected list or count. Make puts a recorder on the object beside its collider, and the
// recorders of one test append to the same events vector, so the order across objects can be
// checked too. Contacts made by placing or moving objects appear once Fixed has stepped the
// engine, while disabling a collider must report its exits at once. The overlap table works
// without steps, calling Overlaps directly.
class Recorder2D : public Component, public TriggerReceiver2D {
 public:
  // The vector is borrowed and written to without a null check.
  explicit Recorder2D(std::vector<std::string>* out) : out_(out) {}
  void OnTriggerEnter2D(Collider2D& o) override { Add("enter", o); }
  void OnTriggerExit2D(Collider2D& o) override { Add("exit", o); }

 private:
  // The receiver comes first: "enter:Zone<-Ball" is Zone being told about Ball.
  void Add(const char* what, Collider2D& o) {
    out_->push_back(std::string(what) + ":" + GetGameObject().Name() + "<-" + o.GetGameObject().Name());
  }
  std::vector<std::string>* out_;
};

class Physics2DTest : public EngineTest {
 protected:
  template <class C>
  C& Make(const std::string& name, Vector2 at, bool trigger) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition({at, 0});
    go.AddComponent<Recorder2D>(&events);
    auto& c = go.AddComponent<C>();
    // Set after the collider is added, so it must happen before the next step.
    c.isTrigger = trigger;
    return c;
  }
  void Fixed(int n = 1) {
    for (int i = 0; i < n; ++i) engine->Step(engine->GetTimeState().fixedDeltaTime);
  }
  std::vector<std::string> events;
};

TEST_F(Physics2DTest, ShapesOverlapByTheirWorldSize) {
  struct Case {
    const char* what;
    bool aBox, bBox;
    Vector2 bAt;
    float bScale;
    bool overlap;
  };
  // A: unit box or circle of radius 0.5 at the origin.
  const Case cases[] = {
      {"boxes apart", true, true, {1.1f, 0}, 1, false},
      {"boxes overlapping", true, true, {0.9f, 0.9f}, 1, true},
      {"scaled box reaches", true, true, {1.4f, 0}, 2, true},
      {"circles apart", false, false, {1.01f, 0}, 1, false},
      {"circles overlapping", false, false, {0.7f, 0.7f}, 1, true},
      {"circle off the box corner", true, false, {0.9f, 0.9f}, 1, false},
      {"circle on the box side", true, false, {0.9f, 0}, 1, true},
  };
  // Scaled box: half sizes 0.5 and 1 reach 1.5, past the 1.4 between centres. Circle off the
  // corner: 0.4 away on both axes is about 0.57, beyond the radius 0.5, although the bounds
  // overlap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& a = GameObject::Create("A");
    Collider2D* ca = c.aBox ? static_cast<Collider2D*>(&a.AddComponent<BoxCollider2D>())
                            : static_cast<Collider2D*>(&a.AddComponent<CircleCollider2D>());
    GameObject& b = GameObject::Create("B");
    b.GetTransform().SetPosition({c.bAt, 0});
    b.GetTransform().SetLocalScale(Vector3(c.bScale));
    Collider2D* cb = c.bBox ? static_cast<Collider2D*>(&b.AddComponent<BoxCollider2D>())
                            : static_cast<Collider2D*>(&b.AddComponent<CircleCollider2D>());
    // Asked from both sides, since a mixed box and circle pair must give the same answer either
    // way.
    EXPECT_EQ(ca->Overlaps(*cb), c.overlap);
    EXPECT_EQ(cb->Overlaps(*ca), c.overlap);
    DestroyImmediate(a);
    DestroyImmediate(b);
  }
}

TEST_F(Physics2DTest, PassingThroughAZoneEntersAndExitsOnce) {
  Make<BoxCollider2D>("Zone", {0, 0}, true).size = {2, 2};
  auto& ball = Make<CircleCollider2D>("Ball", {-3, 0}, false);
  // x runs from -3 to 3, starting and ending clear of the zone; contact lasts while |x| is below
  // about 1.5, many steps that must add no further events.
  for (int i = 0; i <= 60; ++i) {
    ball.GetTransform().SetPosition({-3 + i * 0.1f, 0, 0});
    Fixed();
  }
  EXPECT_EQ(events,
            (std::vector<std::string>{"enter:Zone<-Ball", "enter:Ball<-Zone", "exit:Zone<-Ball", "exit:Ball<-Zone"}));
}

TEST_F(Physics2DTest, TwoSolidCollidersRaiseNothing) {
  Make<BoxCollider2D>("A", {0, 0}, false);
  Make<BoxCollider2D>("B", {0.5f, 0}, false);
  Fixed(3);
  EXPECT_TRUE(events.empty());
}

TEST_F(Physics2DTest, SwitchedOffInsideExitsAndADestroyedOneEndsItsPairsQuietly) {
  auto& zone = Make<BoxCollider2D>("Zone", {0, 0}, true);
  auto& ball = Make<CircleCollider2D>("Ball", {0, 0}, false);
  Fixed();
  ASSERT_EQ(events.size(), 2u);
  events.clear();
  ball.SetEnabled(false);
  // No step in between: the exits have to come from SetEnabled itself.
  EXPECT_EQ(events, (std::vector<std::string>{"exit:Zone<-Ball", "exit:Ball<-Zone"}));
  ball.SetEnabled(true);
  Fixed();
  // The two exits were not cleared, so two new enters make four.
  EXPECT_EQ(events.size(), 4u) << "entered again";
  events.clear();
  Destroy(ball.GetGameObject());
  Fixed(2);
  EXPECT_TRUE(events.empty());
  // Silence alone could hide a stale pair, so the world's own count is checked as well.
  EXPECT_EQ(Physics2DWorld::Current().TouchingPairCount(), 0);
  (void)zone;
}

}  // namespace
}  // namespace hr::test
