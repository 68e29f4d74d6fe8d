#include "tests/common/TestEngine.h"

namespace hr::test {

class TransformTest : public EngineTest {};

static bool Near(Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; }

TEST_F(TransformTest, WorldPoseFollowsParentsAndSetParentKeepsWorldPoseWhenAsked) {
  auto& p = GameObject::Create("P").GetTransform();
  auto& c = GameObject::Create("C").GetTransform();
  p.SetPosition({10, 0, 0});
  p.SetRotation(Quat::Euler(0, 90, 0));
  p.SetLocalScale({2, 2, 2});
  c.SetPosition({0, 1, 0});
  c.SetParent(&p, true);
  EXPECT_TRUE(Near(c.Position(), {0, 1, 0}));
  EXPECT_TRUE(Near(c.LossyScale(), {1, 1, 1}));
  p.SetPosition({20, 0, 0});
  EXPECT_TRUE(Near(c.Position(), {10, 1, 0}));

  auto& d = GameObject::Create("D").GetTransform();
  d.SetLocalPosition({0, 0, 1});
  d.SetParent(&p, false);  // local pose kept: one unit forward of the parent, scaled by 2, turned right
  EXPECT_TRUE(Near(d.Position(), {22, 0, 0}));
  EXPECT_TRUE(Near(p.InverseTransformPoint(d.Position()), {0, 0, 1}));
  EXPECT_TRUE(Near(p.TransformDirection(Vec3::forward), Vec3::right));
}

TEST_F(TransformTest, ParentingToOwnDescendantIsRefused) {
  auto& a = GameObject::Create("A").GetTransform();
  auto& b = GameObject::Create("B").GetTransform();
  b.SetParent(&a);
  a.SetParent(&b);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "descendant"));
}

TEST_F(TransformTest, SiblingOrderFindAndChildIndexErrors) {
  auto& root = GameObject::Create("Root").GetTransform();
  for (const char* n : {"a", "b", "c"}) GameObject::Create(n).GetTransform().SetParent(&root);
  root.GetChild(2).SetAsFirstSibling();
  EXPECT_EQ(root.GetChild(0).GetGameObject().Name(), "c");
  EXPECT_EQ(root.Find("b")->GetSiblingIndex(), 2);
  GameObject::Create("leaf").GetTransform().SetParent(root.Find("b"));
  EXPECT_EQ(root.Find("b/leaf")->GetGameObject().Path(), "Root/b/leaf");
  EXPECT_EQ(root.Find("b/none"), nullptr);
  EXPECT_THROW(root.GetChild(3), IndexOutOfRangeException);
}

TEST_F(TransformTest, LookAtFacesTheTarget) {
  auto& t = GameObject::Create("Cam").GetTransform();
  t.SetPosition({0, 5, -10});
  t.LookAt(Vector3{0, 0, 0});
  EXPECT_TRUE(Near(t.Forward(), glm::normalize(Vector3{0, -5, 10})));
  EXPECT_GT(t.Up().y, 0.0f);
}

TEST_F(TransformTest, GetComponentInChildrenAndParents) {
  struct Marker : Component {};
  auto& root = GameObject::Create("Root");
  auto& mid = GameObject::Create("Mid");
  auto& leaf = GameObject::Create("Leaf");
  mid.GetTransform().SetParent(&root.GetTransform());
  leaf.GetTransform().SetParent(&mid.GetTransform());
  auto& m = leaf.AddComponent<Marker>();
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m);
  mid.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m);
  auto& top = root.AddComponent<Marker>();
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(true), &m);
  DestroyImmediate(&m);
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(true), &top);
}

}  // namespace hr::test
