/*
 * Checks the transform hierarchy: poses across parents, refusal of cycles, sibling order and path
 * lookup, aiming, and component searches up and down the tree. The tests build small trees of game
 * objects, change them and read the results back through the public calls. The last test applies a
 * series of changes to one chain and compares its cached matrices with a product rebuilt from the
 * local poses.
 */
#include <functional>
#include <string_view>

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
  // Keeping the world pose rewrites the local one: the offset (-10, 1, 0), turned back by 90
  // degrees and halved, becomes local (0, 0.5, -5) with scale 0.5.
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
  // Directions turn with the parent but ignore its scale of 2, so the result still has length 1.
  EXPECT_TRUE(Near(p.TransformDirection(Vec3::forward), Vec3::right));
}

TEST_F(TransformTest, ParentingToOwnDescendantIsRefused) {
  auto& a = GameObject::Create("A").GetTransform();
  auto& b = GameObject::Create("B").GetTransform();
  b.SetParent(&a);
  // This would close a loop, and a walk up the parents would never end. The call logs an error and
  // leaves the parent null instead of throwing.
  a.SetParent(&b);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "descendant"));
}

TEST_F(TransformTest, SiblingOrderFindAndChildIndexErrors) {
  auto& root = GameObject::Create("Root").GetTransform();
  for (const char* n : {"a", "b", "c"}) GameObject::Create(n).GetTransform().SetParent(&root);
  root.GetChild(2).SetAsFirstSibling();
  EXPECT_EQ(root.GetChild(0).GetGameObject().Name(), "c");
  // The order went from a, b, c to c, a, b, so b is now last.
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
  // Forward alone leaves the roll open; this rules out a camera hanging upside down.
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
  // The leaf's own flag is untouched, but an inactive ancestor hides it from the default search;
  // passing true includes it.
  mid.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m);
  auto& top = root.AddComponent<Marker>();
  // The search upward starts at the leaf itself, so m is found before top.
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(true), &m);
  // Takes effect at once, so the next search climbs to the root; the reference m dangles from here
  // on.
  DestroyImmediate(&m);
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(true), &top);
}

// The cached world matrix against the plain product of the local TRS matrices, after each kind of
// change, read in between so a stale cache shows: a setter that forgets to mark the subtree dirty,
// or a wrong shortcut in the composition, the inverse or the unit check, breaks a row.
TEST_F(TransformTest, CachedWorldMatrixMatchesTheProductOfLocalPoses) {
  auto& a = GameObject::Create("A").GetTransform();
  auto& b = GameObject::Create("B").GetTransform();
  auto& c = GameObject::Create("C").GetTransform();
  b.SetParent(&a, false);
  c.SetParent(&b, false);
  auto reference = [](const Transform& t) {
    Matrix4x4 m(1.0f);
    // Each parent goes on the left, giving A * B * C for the leaf while it hangs from b. Within
    // one transform, scale applies first, then rotation, then translation.
    for (const Transform* p = &t; p; p = p->Parent())
      m = glm::translate(Matrix4x4(1.0f), p->LocalPosition()) * glm::mat4_cast(p->LocalRotation()) *
          glm::scale(Matrix4x4(1.0f), p->LocalScale()) * m;
    return m;
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The rows run in order on the same chain, each starting from the poses the last one left. Their
  // names matter: a leading "leaf" and the word "reparented" choose the position check below.
  const Change changes[] = {
      {"root moved",
       [&] {
         a.SetLocalPosition({1, 2, 3});
       }},
      {"root turned and scaled",
       [&] {
         a.SetLocalRotation(Quat::Euler(10, 70, -20)), a.SetLocalScale({2, 0.5f, 1});
       }},
      {"middle turned by a non-unit quaternion", [&] { b.SetLocalRotation(Quaternion(2, 0.2f, -0.4f, 1)); }},
      {"leaf placed in world space",
       [&] {
         c.SetPositionAndRotation({4, -1, 2}, Quat::Euler(0, 45, 30));
       }},
      {"middle placed in world space",
       [&] {
         b.SetPosition({-3, 0, 5});
       }},
      {"root turned again",
       [&] {
         a.Rotate({0, 15, 0});
       }},
      {"leaf reparented to the root, world pose kept", [&] { c.SetParent(&a, true); }},
      {"middle scaled",
       [&] {
         // The leaf hangs from a by now, so this must change b and leave the leaf alone.
         b.SetLocalScale({1, 3, 1});
       }},
  };
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.name);
    const Vector3 leafBefore = c.Position();
    const bool leafPlaced = std::string_view(ch.name).starts_with("leaf");
    ch.apply();
    for (const Transform* t : {&a, &b, &c}) {
      const Matrix4x4 want = reference(*t);
      const Matrix4x4& got = t->LocalToWorldMatrix();
      for (int col = 0; col < 4; ++col)
        EXPECT_NEAR(glm::length(got[col] - want[col]), 0.0f, 1e-4f) << t->GetGameObject().Name() << " column " << col;
      EXPECT_NEAR(glm::length(t->Position() - Vector3(want[3])), 0.0f, 1e-4f);
      // Points go through the cached matrices exactly as through the full matrix product.
      for (const Vector3 p : {Vector3(0.3f, -7.1f, 2.9f), Vector3(-1e4f, 3e-3f, 42.5f)}) {
        EXPECT_EQ(t->TransformPoint(p), Vector3(got * Vector4(p, 1.0f)));
        EXPECT_EQ(t->InverseTransformPoint(p), Vector3(t->WorldToLocalMatrix() * Vector4(p, 1.0f)));
      }
      // The non-unit row passes in a quaternion of squared length 4 + 0.04 + 0.16 + 1 = 5.2;
      // reading 1 back shows it was normalised, without which its matrix would not be a pure
      // rotation.
      EXPECT_NEAR(glm::dot(t->LocalRotation(), t->LocalRotation()), 1.0f, 1e-5f);
    }
    if (leafPlaced) {
      EXPECT_TRUE(Near(c.Position(), std::string_view(ch.name).find("reparented") != std::string_view::npos
                                         ? leafBefore
                                         : Vector3(4, -1, 2)));
    }
  }
  // The inverse undoes the world matrix on a turned, unevenly scaled chain.
  const Matrix4x4 identity = c.WorldToLocalMatrix() * c.LocalToWorldMatrix();
  for (int col = 0; col < 4; ++col) EXPECT_NEAR(glm::length(identity[col] - Matrix4x4(1.0f)[col]), 0.0f, 1e-4f);
}

}  // namespace hr::test
