/*
 * Checks the two object pools, Spawnery and ObjectPooler, through their static calls: a template
 * goes in, a copy comes out active, and Destroy puts it back idle for the next request. The
 * fixture installs a small clone function and builds an inactive template, which the tests use
 * alongside templates of their own. Expectations are read from the pool itself, where queue holds
 * idle copies and inUse those handed out, and from the holder object's name. Frames are advanced
 * with Step where a delay or a destruction has to take effect.
 */
#include <gtest/gtest.h>

#include "engine/assets/Asset.h"
#include "engine/platform/Application.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/Instantiator.h"
#include "toolkit/core/ObjectPooler.h"
#include "toolkit/core/Spawnery.h"

namespace pool_test {

using CorvaneTools::Core::DesignPatterns::ObjectPooler;
using CorvaneTools::Spawnery::Spawnery;

// Records the pose and parent its object has when it is enabled.
class Probe : public hr::Behaviour {
 public:
  // Starts at a position no test asks for, so a probe that was not enabled cannot pass the
  // position check.
  hr::Vector3 enabledAt{-1};
  hr::Transform* parentWhenEnabled = nullptr;
  int enables = 0;
  void OnEnable() override {
    ++enables;
    enabledAt = GetTransform().Position();
    parentWhenEnabled = GetTransform().Parent();
  }
};

class PoolTest : public hr::test::EngineTest {
 protected:
  PoolTest() {
    // A clone that copies the one component these tests use.
    CorvaneTools::Core::SetCloneFunction([](hr::GameObject& original, hr::Transform* parent) {
      hr::GameObject& copy = hr::GameObject::Create(original.Name() + "(Clone)");
      if (parent) copy.GetTransform().SetParent(parent, false);
      if (original.GetComponent<Probe>()) copy.AddComponent<Probe>();
      return &copy;
    });
    templ = &hr::GameObject::Create("Ball");
    templ->AddComponent<Probe>();
    templ->SetActive(false);
  }
  const std::string& HolderName(const CorvaneTools::Core::PoolStore::Pool* p) {
    return p->holder->GetGameObject().Name();
  }
  hr::GameObject* templ = nullptr;
};

TEST_F(PoolTest, AReturnedCopyIsReusedAndTheHolderCountsCopies) {
  // Asking by component returns the Probe on the copy, asking by object returns the copy. Both
  // draw on one pool, as the third request shows: made by object, it gets back the copy first
  // handed out by component.
  Probe* first = Spawnery::Instantiate(*templ->GetComponent<Probe>(), hr::Vector3{1, 0, 0}, hr::Quaternion{1, 0, 0, 0});
  hr::GameObject* second = Spawnery::Instantiate(*templ, hr::Vector3{2, 0, 0}, hr::Quaternion{1, 0, 0, 0});
  ASSERT_TRUE(first && second);
  EXPECT_NE(&first->GetGameObject(), second);
  Spawnery::Destroy(first);
  EXPECT_FALSE(first->GetGameObject().ActiveSelf());
  hr::GameObject* third = Spawnery::Instantiate(*templ, hr::Vector3{3, 0, 0}, hr::Quaternion{1, 0, 0, 0});
  EXPECT_EQ(third, &first->GetGameObject());
  const auto* pool = Spawnery::PoolOf(*templ);
  // The number counts copies made, whether idle or out: three requests but one reuse leave it at
  // 2.
  EXPECT_EQ(HolderName(pool), "[2] Ball");
  EXPECT_EQ(pool->inUse.size(), 2u);
  EXPECT_EQ(&pool->holder->GetGameObject().GetTransform().Parent()->GetGameObject(),
            &Spawnery::Instance().GetGameObject());
  EXPECT_EQ(Spawnery::Instance().GetGameObject().Name(), "Spawnery (Singleton)");
}

TEST_F(PoolTest, TemplateAssetsArePooledLikeSceneTemplates) {
  std::string error;
  auto coin = hr::Prefab::FromText(R"({"root": {"name": "Coin"}})", "coin.json", error);
  ASSERT_TRUE(coin) << error;
  hr::GameObject* a = Spawnery::Instantiate(*coin, hr::Vector3{0, 1, 0}, hr::Quaternion{1, 0, 0, 0});
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name(), "Coin(Clone)");
  EXPECT_EQ(a->GetTransform().Position(), (hr::Vector3{0, 1, 0}));
  EXPECT_EQ(HolderName(Spawnery::PoolOf(*coin)), "[1] Coin");
  Spawnery::Destroy(a);
  // The returned copy is handed out again although this request names a different position.
  EXPECT_EQ(Spawnery::Instantiate(*coin, hr::Vector3{}, hr::Quaternion{1, 0, 0, 0}), a);
}

TEST_F(PoolTest, ACopyIsPlacedAndParentedBeforeItIsActivated) {
  hr::GameObject& parent = hr::GameObject::Create("parent");
  Probe* p = Spawnery::Instantiate(*templ->GetComponent<Probe>(), hr::Vector3{4, 5, 6}, hr::Quaternion{1, 0, 0, 0},
                                   &parent.GetTransform());
  ASSERT_TRUE(p);
  // These values were recorded inside OnEnable. Reading the transform after the call would pass
  // even if the pool activated the copy first and moved it later.
  EXPECT_EQ(p->enabledAt, (hr::Vector3{4, 5, 6}));
  EXPECT_EQ(p->parentWhenEnabled, &parent.GetTransform());
  EXPECT_TRUE(p->GetGameObject().ActiveInHierarchy());
}

TEST_F(PoolTest, SetPoolSizeOnlyFillsANewPool) {
  Spawnery::SetPoolSize(*templ, 5);
  ASSERT_EQ(Spawnery::PoolOf(*templ)->queue.size(), 5u);
  EXPECT_EQ(HolderName(Spawnery::PoolOf(*templ)), "[5] Ball");
  // Neither a smaller nor a larger size touches a pool that already exists, so the queue stays at
  // 5.
  Spawnery::SetPoolSize(*templ, 2);
  Spawnery::SetPoolSize(*templ, 9);
  EXPECT_EQ(Spawnery::PoolOf(*templ)->queue.size(), 5u);
}

// Low memory destroys the idle copies of both pools; the copies handed out stay, and the pools make
// new copies when asked again.
TEST_F(PoolTest, LowMemoryFreesIdleCopiesOnly) {
  hr::GameObject& other = hr::GameObject::Create("Other");
  other.SetActive(false);
  Spawnery::SetPoolSize(*templ, 3);
  ObjectPooler::SetPoolSize(other, 2);
  // Takes one of the three idle copies, which leaves the two that the log line reports as freed.
  hr::Ref<hr::GameObject> out(Spawnery::Instantiate(*templ));
  ASSERT_TRUE(out.Get());
  // Picked after the request above, so it is a copy still waiting in the queue and not the one
  // handed out.
  hr::Ref<hr::GameObject> idle = Spawnery::PoolOf(*templ)->queue.front();
  hr::Application::FreeRebuildableMemory();
  Step();
  EXPECT_TRUE(Spawnery::PoolOf(*templ)->queue.empty());
  EXPECT_TRUE(ObjectPooler::PoolOf(other)->queue.empty());
  EXPECT_TRUE(idle.WasDestroyed());
  ASSERT_TRUE(out.Get()) << "a copy in use is not idle";
  EXPECT_TRUE(out->ActiveSelf());
  EXPECT_TRUE(log.Contains(hr::LogType::Log, "Spawnery: freed 2 idle copies"));
  EXPECT_TRUE(log.Contains(hr::LogType::Log, "ObjectPooler: freed 2 idle copies"));
  // The queue is empty by now, so this request has to build a copy.
  hr::GameObject* again = Spawnery::Instantiate(*templ);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->ActiveSelf());
}

// A scene template goes with its scene: its pool and idle copies must not outlive it level after level,
// but a copy still handed out keeps its pool so that it can come back.
TEST_F(PoolTest, APoolWhoseTemplateIsGoneIsDroppedOnceNoCopyIsOut) {
  hr::GameObject* lent = nullptr;
  for (int level = 0; level < 5; ++level) {
    hr::GameObject& t = hr::GameObject::Create("Fx");
    t.SetActive(false);
    Spawnery::SetPoolSize(t, 2);
    hr::GameObject* copy = Spawnery::Instantiate(t);
    ASSERT_NE(copy, nullptr);
    // Level 0 keeps its copy out; levels 1 to 4 hand theirs back, so those four pools have nothing
    // out when their template is destroyed.
    if (level == 0)
      lent = copy;
    else
      Spawnery::Destroy(copy);
    hr::Destroy(&t);
    Step();
  }
  hr::GameObject& next = hr::GameObject::Create("Fx");
  // A request for a template without a pool creates one, and that is the moment when pools with a
  // dead template and no copy out are dropped.
  ASSERT_NE(Spawnery::Instantiate(next), nullptr);
  Step();
  // The first level's pool (a copy still out) and the live one are left.
  EXPECT_EQ(Spawnery::Instance().GetGameObject().GetTransform().ChildCount(), 2);
  // Taken before the return, because the raw pointer cannot be used to ask about the object once
  // it is destroyed.
  hr::Ref<hr::GameObject> out(lent);
  Spawnery::Destroy(lent);  // comes back to its pool, which is dropped with the next new pool
  ASSERT_NE(Spawnery::Instantiate(*templ), nullptr);
  Step();
  EXPECT_TRUE(out.WasDestroyed());
  // The pools left are those of the second "Fx" and of "Ball"; the lent copy's pool has gone.
  EXPECT_EQ(Spawnery::Instance().GetGameObject().GetTransform().ChildCount(), 2);
}

TEST_F(PoolTest, AQueuedCopyDestroyedElsewhereIsReplaced) {
  Spawnery::SetPoolSize(*templ, 1);
  hr::Ref<hr::GameObject> queued = Spawnery::PoolOf(*templ)->queue.front();
  // Destroyed at once, so the queue still refers to a dead object when the next request comes,
  // with no frame in between.
  hr::DestroyImmediate(queued.Get());
  hr::GameObject* copy = Spawnery::Instantiate(*templ);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->ActiveSelf());
  EXPECT_TRUE(queued.WasDestroyed());
}

TEST_F(PoolTest, AnObjectFromNoPoolIsDestroyedWithAnError) {
  hr::Ref<hr::GameObject> stranger = hr::GameObject::Create("Stranger");
  Spawnery::Destroy(stranger.Get());
  Spawnery::Destroy(static_cast<hr::GameObject*>(nullptr));  // absent: nothing
  Step();
  EXPECT_FALSE(stranger);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "Stranger (GameObject) prefab not found, destroying"));
  // One error for the stranger and none for the null pointer, which Spawnery ignores.
  EXPECT_EQ(log.Count(hr::LogType::Error), 1);
}

TEST_F(PoolTest, DelayedReturnsRunOnGameTimeAndClearAllPoolsCancelsThem) {
  hr::GameObject* a = Spawnery::Instantiate(*templ);
  Spawnery::Destroy(a, 0.5f);
  Step(20);  // 0.33 s
  EXPECT_TRUE(a->ActiveSelf());
  // Forty steps make about 0.67 s, past the 0.5 s delay.
  Step(20);
  EXPECT_FALSE(a->ActiveSelf());

  hr::GameObject* b = Spawnery::Instantiate(*templ);
  ASSERT_EQ(b, a);
  Spawnery::Destroy(b, 2);
  // Half a second into the two-second delay, so the return is still pending when the pools are
  // cleared.
  Step(30);
  Spawnery::ClearAllPools();
  EXPECT_FALSE(b->ActiveSelf());  // returned by the clear
  EXPECT_TRUE(Spawnery::PoolOf(*templ)->inUse.empty());
  // The same object goes out again, so a delayed return that survived the clear would switch off a
  // copy now in use.
  hr::GameObject* again = Spawnery::Instantiate(*templ);
  ASSERT_EQ(again, b);
  Step(150);  // past the original two seconds: the delayed return never runs
  EXPECT_TRUE(again->ActiveSelf());
}

TEST_F(PoolTest, ClearPoolOfAnUnknownTemplateIsAnError) {
  hr::GameObject& other = hr::GameObject::Create("Other");
  Spawnery::ClearPool(other);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "no pool for 'Other'"));
}

TEST_F(PoolTest, ObjectPoolerCancelsAPendingDelayedReturnWhenReturnedEarly) {
  hr::GameObject* a = ObjectPooler::Instantiate(*templ);
  ObjectPooler::Destroy(a, 1.0f);
  ObjectPooler::Destroy(a);  // at once: forgets the pending one
  hr::GameObject* again = ObjectPooler::Instantiate(*templ);
  ASSERT_EQ(again, a);
  // 90 steps are 1.5 s, past the 1 s of the first request; had it stayed pending, it would take
  // back the copy just handed out again.
  Step(90);
  EXPECT_TRUE(again->ActiveSelf());

  // ObjectPooler reports a null object as an error, unlike Spawnery.
  ObjectPooler::Destroy(static_cast<hr::GameObject*>(nullptr));
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "The object you want to destroy is null"));
}

TEST_F(PoolTest, ReleasePoolObjectsReturnsFromTheLastHandedOut) {
  hr::GameObject* a = ObjectPooler::Instantiate(*templ);
  hr::GameObject* b = ObjectPooler::Instantiate(*templ);
  hr::GameObject* c = ObjectPooler::Instantiate(*templ);
  ObjectPooler::ReleasePoolObjects(*templ);
  const auto* pool = ObjectPooler::PoolOf(*templ);
  ASSERT_EQ(pool->queue.size(), 3u);
  // Handed out as a, b, c and queued as c, b, a: the release works from the end of inUse to its
  // start.
  EXPECT_EQ(pool->queue[0].Get(), c);
  EXPECT_EQ(pool->queue[1].Get(), b);
  EXPECT_EQ(pool->queue[2].Get(), a);
  EXPECT_TRUE(pool->inUse.empty());
}

}  // namespace pool_test
