#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestUtil.h"

namespace hr::test {
namespace {

using RaycastTest = PhysicsTest;

struct MaskCase {
  const char* name;
  uint32_t mask;
  QueryTriggerInteraction triggers;
  const char* expected;  // nullptr: no hit
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class RaycastMaskTest : public PhysicsTest, public ::testing::WithParamInterface<MaskCase> {};

// Along +z: a trigger on layer 3 at z 2, a box on layer 1 at z 4, a box on layer 2 at z 6.
TEST_P(RaycastMaskTest, LayerMaskAndTriggerChoiceFilterHits) {
  const MaskCase& c = GetParam();
  Box("Trigger3", {0, 0, 2}, {1, 1, 1}, 3, true);
  Box("Near1", {0, 0, 4}, {1, 1, 1}, 1);
  Box("Far2", {0, 0, 6}, {1, 1, 1}, 2);
  RaycastHit hit;
  const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
  if (!c.expected) {
    EXPECT_FALSE(got);
    EXPECT_FALSE(hit.collider);
    return;
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(hit.collider->GetGameObject().Name(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastMaskTest,
    ::testing::Values(MaskCase{"all", kAllLayers, QueryTriggerInteraction::UseGlobal, "Trigger3"},
                      MaskCase{"all_ignore_triggers", kAllLayers, QueryTriggerInteraction::Ignore, "Near1"},
                      MaskCase{"layer2_only", 1u << 2, QueryTriggerInteraction::Collide, "Far2"},
                      MaskCase{"layers1and2", (1u << 1) | (1u << 2), QueryTriggerInteraction::Collide, "Near1"},
                      MaskCase{"empty_mask", 0, QueryTriggerInteraction::Collide, nullptr},
                      MaskCase{"unused_layer", 1u << 31, QueryTriggerInteraction::Collide, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, GlobalTriggerSettingAndMaxDistance) {
  Box("Trigger", {0, 0, 2}, {1, 1, 1}, 0, true);
  Box("Wall", {0, 0, 4}, {1, 1, 1});
  Physics::SetQueriesHitTriggers(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit length
  EXPECT_EQ(hit.collider->GetGameObject().Name(), "Wall");
  EXPECT_FLOAT_EQ(hit.distance, 3.5f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.49f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.5f));
}

TEST_F(RaycastTest, RaycastAllIsSortedAndSkipsTheColliderAroundTheOrigin) {
  Box("Around", {0, 0, 0}, {2, 2, 2});
  Box("B", {0, 0, 6}, {1, 1, 1});
  Box("A", {0, 0, 3}, {1, 1, 1});
  GameObject& s = GameObject::Create("S");
  s.GetTransform().SetPosition({0, 0, 9});
  s.AddComponent<SphereCollider>(SphereColliderSettings{.radius = 1});
  const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 50);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->GetGameObject().Name(), "A");
  EXPECT_EQ(hits[1].collider->GetGameObject().Name(), "B");
  EXPECT_EQ(hits[2].collider->GetGameObject().Name(), "S");
  EXPECT_FLOAT_EQ(hits[2].distance, 8.0f);
}

TEST_F(RaycastTest, DegenerateRaysHitNothingAndNonFiniteOnesAreLogged) {
  Box("Wall", {0, 0, 2}, {1, 1, 1});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));  // a zero-length first segment of an arc
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
  EXPECT_EQ(log.Count(LogType::Error), 0);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, std::nanf(""), 1}));
  EXPECT_TRUE(log.Contains(LogType::Error, "Physics.Raycast"));
  EXPECT_TRUE(Physics::RaycastAll({std::numeric_limits<float>::infinity(), 0, 0}, {0, 0, 1}).empty());
}

// Each shape hit head-on and at an angle: the point lies on the surface and the normal is the
// surface's outward normal there.
TEST_F(RaycastTest, PointAndNormalOnEachShape) {
  GameObject& box = Box("Box", {0, 0, 5}, {2, 2, 2});
  box.GetTransform().SetRotation(Quat::Euler(0, 45, 0));
  GameObject& sphere = GameObject::Create("Sphere");
  sphere.GetTransform().SetPosition({10, 0, 5});
  sphere.AddComponent<SphereCollider>(SphereColliderSettings{.radius = 1});
  GameObject& capsule = GameObject::Create("Capsule");
  capsule.GetTransform().SetPosition({20, 0, 5});
  capsule.AddComponent<CapsuleCollider>(CapsuleColliderSettings{.radius = 0.5f, .height = 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));  // onto the box's vertical edge
  EXPECT_NEAR(hit.point.z, 5 - std::sqrt(2.0f), 1e-4f);
  ASSERT_TRUE(Physics::Raycast({10, 0.5f, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.point.z, 5 - std::sqrt(0.75f), 1e-4f);
  EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-5f);
  EXPECT_NEAR(hit.normal.y, 0.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({20, 5, 5}, {0, -1, 0}, hit));  // onto the top cap
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
  ASSERT_TRUE(Physics::Raycast({20, 0.7f, 0}, {0, 0, 1}, hit));  // onto the side
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
}

// A plane is a half-space: met exactly from above at any angle, never from below or along it.
TEST_F(RaycastTest, PlaneIsHitAtItsExactPointAndNormal) {
  GameObject& ground = GameObject::Create("Ground");
  ground.GetTransform().SetPosition({0, 1, 0});
  ground.AddComponent<PlaneCollider>(PlaneColliderSettings{.center = {0, 0.25f, 0}});  // surface y 1.25
  GameObject& wall = GameObject::Create("Wall");
  wall.GetTransform().SetPositionAndRotation({0, 1, 40}, Quat::Euler(0, 0, 90));  // faces -x: solid where x > 0
  wall.AddComponent<PlaneCollider>();
  struct Case {
    const char* name;
    Vector3 origin, dir;
    float maxDistance;
    const char* collider;  // nullptr: no hit
    Vector3 point, normal;
  };
  const Case cases[] = {
      {"straight down", {3, 5, -2}, {0, -1, 0}, 100, "Ground", {3, 1.25f, -2}, {0, 1, 0}},
      {"slanted", {3, 5, -2}, {1, -2, 0}, 100, "Ground", {4.875f, 1.25f, -2}, {0, 1, 0}},
      {"onto the tilted one", {-5, 2, 40}, {1, 0, 0}, 100, "Wall", {0, 2, 40}, {-1, 0, 0}},
      {"from the surface inwards", {3, 1.25f, 0}, {0, -1, 0}, 100, "Ground", {3, 1.25f, 0}, {0, 1, 0}},
      {"just short", {3, 5, -2}, {0, -1, 0}, 3.74f, nullptr, {}, {}},
      {"from below", {3, 0, -2}, {0, 1, 0}, 100, nullptr, {}, {}},
      {"along it", {3, 2, -2}, {1, 0, 0}, 30, nullptr, {}, {}},
      {"away from it", {3, 2, -2}, {0, 1, 0}, 100, nullptr, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool got = Physics::Raycast(c.origin, c.dir, hit, c.maxDistance);
    if (!c.collider) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.collider->GetGameObject().Name(), c.collider);
    EXPECT_NEAR(glm::distance(hit.point, c.point), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-6f);
    EXPECT_NEAR(hit.distance, glm::distance(c.origin, c.point), 1e-5f);
  }
  // Closest points: onto the surface from above, the point itself below it.
  auto& plane = *ground.GetComponent<PlaneCollider>();
  EXPECT_NEAR(glm::distance(plane.ClosestPoint({7, 9, -3}), Vector3(7, 1.25f, -3)), 0.0f, 1e-5f);
  EXPECT_EQ(plane.ClosestPoint({7, -9, -3}), Vector3(7, -9, -3));
}

// Segments of an aiming arc that start just in front of a face must stop at that face: Bullet's own
// ray test treats such a start as touching and misses.
TEST_F(RaycastTest, SegmentStartingJustInFrontOfAFaceStopsAtIt) {
  Box("Wall", {0, 0, 5}, {2, 2, 2});  // face at z = 4
  for (float gap : {0.0f, 0.005f, 0.01f, 0.02f}) {
    SCOPED_TRACE(gap);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.3f, 0.2f, 4 - gap}, {0, 0, 1}, hit, 0.5f));
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-5f);
    EXPECT_NEAR(hit.distance, gap, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);
    // An oblique segment too.
    const Vector3 dir = glm::normalize(Vector3(0.3f, -0.2f, 1));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 4 - gap), dir, hit, 0.5f));
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-5f);
  }
  // Starting inside it, the wall is behind: the next segment does not stop there.
  EXPECT_FALSE(Physics::Raycast({0, 0, 4.01f}, {0, 0, 1}, 0.5f));
}

// A 150-segment parabola, like the aiming arc: the polyline stops on the first box it meets, with
// the hit point on that box's face and its normal, for many launch speeds (some segments end or
// start within millimetres of the face).
TEST_F(RaycastTest, ParabolaOfShortSegmentsStopsAtTheFirstBox) {
  Box("Wall", {0, 2, 8}, {4, 4, 1});  // front face z = 7.5, top y = 4
  Box("Far", {0, 2, 14}, {4, 8, 1});  // behind the wall
  Box("Ground", {0, -0.5f, 10}, {20, 1, 40}, 10);
  const float g = 9.81f, angle = 50 * Mathf::Deg2Rad, dt = 0.01f;
  int checked = 0;
  for (float speed = 7.0f; speed < 12.0f; speed += 0.0173f) {
    const Vector3 v0(0, std::sin(angle) * speed, std::cos(angle) * speed);
    Vector3 prev(0, 1, 0);
    RaycastHit hit;
    bool met = false;
    float tHit = 0;
    for (int i = 1; i < 150 && !met; ++i) {
      const float t = static_cast<float>(i) * dt;
      const Vector3 p = Vector3(0, 1, 0) + v0 * t + Vector3(0, -0.5f * g * t * t, 0);
      const Vector3 seg = p - prev;
      met = Physics::Raycast(prev, seg, hit, glm::length(seg), ~(1u << 10));
      tHit = t;
      prev = p;
    }
    SCOPED_TRACE(speed);
    // Where the exact parabola reaches the wall's face plane.
    const float tFace = 7.5f / v0.z;
    const float yFace = 1 + v0.y * tFace - 0.5f * g * tFace * tFace;
    if (yFace < 4.0f && yFace > 0.0f) {
      ASSERT_TRUE(met);
      ASSERT_EQ(hit.collider->GetGameObject().Name(), "Wall");
      EXPECT_NEAR(hit.point.z, 7.5f, 1e-4f);
      EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
      EXPECT_NEAR(hit.point.y, yFace, 0.01f);  // the chord is within a centimetre of the curve
      EXPECT_LE(tHit, tFace + dt);
      ++checked;
    } else if (met && hit.collider->GetGameObject().Name() == "Wall") {
      EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);  // over the front edge, onto the top
    }
  }
  EXPECT_GT(checked, 50);
}

// A path cast answers exactly what its segments cast one by one answer: the same first segment, and
// the same point, normal, distance and collider bit for bit, on every kind of shape (static, moved
// by a body, in flight, offset, scaled, trigger, other layer), for arcs through the scene and for
// segments that end exactly on a surface, graze one, are empty or are not finite.
TEST_F(RaycastTest, PathCastMatchesItsSegmentsCastOneByOne) {
  GameObject& ground = GameObject::Create("Ground");
  ground.SetLayer(1);
  ground.AddComponent<PlaneCollider>();
  Box("Turned", {0, 1, 6}, {2, 2, 1}, 1).GetTransform().SetRotation(Quat::Euler(10, 35, 0));
  Box("Trigger", {-3, 2, 4}, {2, 2, 2}, 1, true);
  Box("OtherLayer", {3, 1, 5}, {1, 2, 1}, 2);
  GameObject& sphere = GameObject::Create("Sphere");
  sphere.SetLayer(1);
  sphere.GetTransform().SetPosition({2, 2, 9});
  sphere.AddComponent<SphereCollider>(SphereColliderSettings{.radius = 0.8f});
  GameObject& capsule = GameObject::Create("Capsule");
  capsule.SetLayer(1);
  capsule.GetTransform().SetPositionAndRotation({-2, 1.5f, 10}, Quat::Euler(0, 0, 70));
  capsule.AddComponent<CapsuleCollider>(CapsuleColliderSettings{.radius = 0.4f, .height = 3});
  GameObject& offset = GameObject::Create("OffsetScaled");
  offset.SetLayer(1);
  offset.GetTransform().SetPosition({0, 0, 14});
  offset.GetTransform().SetLocalScale({2, 1, 1});
  offset.AddComponent<BoxCollider>(BoxColliderSettings{.center = {0, 2, 0}, .size = {1, 1, 1}});
  GameObject& flying = Ball("Flying", {1, 3, 3}, {}, 0.3f, 1);
  flying.GetComponent<Rigidbody>()->SetVelocity({0, 2, 3});
  Fixed(3);

  std::vector<std::vector<Vector3>> paths;
  // Arcs from the hand through the scene, 150 short segments each.
  for (int k = 0; k < 60; ++k) {
    const float yaw = -0.4f + 0.8f * static_cast<float>(k % 10) / 9.0f;
    const float up = 3.0f + 0.6f * static_cast<float>(k / 10);
    std::vector<Vector3> arc;
    for (int i = 0; i <= 150; ++i) {
      const float t = static_cast<float>(i) * 0.013f;
      arc.emplace_back(std::sin(yaw) * 9 * t, 1.2f + up * t - 4.905f * t * t, std::cos(yaw) * 9 * t);
    }
    paths.push_back(arc);
  }
  const float nan = std::nanf("");
  paths.push_back({{6, 5, 2.2f}, {6, 5, 1.8f}, {6, 0, 1.8f}});              // ends exactly on the ground
  paths.push_back({{2, 5, 0}, {2, 2.8f, 0}, {2, 2.8f, 9}, {2, 2.8f, 20}});  // grazes the sphere's top
  paths.push_back({{0, 0.5f, -1}, {0, 0.5f, 5.5f}});                        // into the turned box
  paths.push_back({{5, 1, 0}, {5, 1, 0}, {5, 1, 3}, {5, 0.5f, 30}});        // an empty segment; misses
  paths.push_back({{-3, 2, 0}, {-3, 2, 8}});                                // through the trigger
  paths.push_back({{0, 1, 0}, {0, nan, 3}, {0, 1, 6}, {0, 1, 30}});         // not finite in the middle
  paths.push_back({{0, 2.5f, 10}, {0, 2.5f, 20}});                          // into the offset box
  paths.push_back({{1, 3, 3}});                                             // one point: no segment
  // Odd-sized boxes on layer 3, each met by a path whose last segment ends exactly on its face: the
  // face is at the edge of the box's broadphase bounds, give or take rounding.
  for (int k = 0; k < 24; ++k) {
    const float fk = static_cast<float>(k);
    const Vector3 c(30 + 3 * fk, 0.7f + 0.113f * fk, 5.31f + 0.37f * fk),
        h(0.3f + 0.071f * fk, 0.55f, 0.17f + 0.093f * fk);
    Box("Edge", c, h * 2.0f, 3);
    const Vector3 face = k % 2 ? Vector3(c.x, c.y, c.z - h.z) : Vector3(c.x - h.x, c.y + 0.1f, c.z);
    const Vector3 dir = k % 2 ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    paths.push_back({face - dir * (1.3f + 0.1f * fk), face - dir * 0.61f, face});
  }

  struct Query {
    const char* name;
    uint32_t mask;
    QueryTriggerInteraction triggers;
  };
  const Query queries[] = {{"everything", kAllLayers, QueryTriggerInteraction::Collide},
                           {"no triggers", kAllLayers, QueryTriggerInteraction::Ignore},
                           {"layer 1 only", 1u << 1, QueryTriggerInteraction::UseGlobal},
                           {"layer 2 only", 1u << 2, QueryTriggerInteraction::Ignore},
                           {"layer 3 only", 1u << 3, QueryTriggerInteraction::Ignore}};
  int hits = 0, hitOnEnd = 0;
  for (const Query& q : queries)
    for (size_t n = 0; n < paths.size(); ++n) {
      SCOPED_TRACE(std::string(q.name) + ", path " + std::to_string(n));
      const std::vector<Vector3>& path = paths[n];
      int expected = -1;
      RaycastHit one;
      for (size_t i = 0; i + 1 < path.size() && expected < 0; ++i) {
        const Vector3 d = path[i + 1] - path[i];
        if (Physics::Raycast(path[i], d, one, glm::length(d), q.mask, q.triggers)) expected = static_cast<int>(i);
      }
      RaycastHit got;
      ASSERT_EQ(Physics::RaycastPath(path, got, q.mask, q.triggers), expected);
      if (expected < 0) {
        EXPECT_FALSE(got.collider);
        continue;
      }
      ++hits;
      hitOnEnd += got.point == path[static_cast<size_t>(expected) + 1];
      EXPECT_EQ(got.collider, one.collider);
      EXPECT_EQ(got.point, one.point);
      EXPECT_EQ(got.normal, one.normal);
      EXPECT_EQ(got.distance, one.distance);
    }
  EXPECT_GT(hits, 150);
  EXPECT_GT(hitOnEnd, 0);
  // The bad point was reported, once per cast.
  EXPECT_TRUE(log.Contains(LogType::Error, "Physics.RaycastPath"));
}

TEST_F(RaycastTest, QueriesSeeObjectsMovedSinceTheLastStep) {
  GameObject& wall = Box("Wall", {0, 0, 5}, {1, 1, 1});
  Fixed();
  wall.GetTransform().SetPosition({0, 0, 3});
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);
}

// ClosestPoint is exact (no rounded box corners): faces, edges, corners, inside, rotated, scaled.
TEST_F(RaycastTest, ClosestPointOnColliders) {
  GameObject& box = Box("Box", {1, 2, 3}, {2, 4, 6});
  auto& c = *box.GetComponent<BoxCollider>();
  struct Case {
    Vector3 p, expected;
  } cases[] = {
      {{1, 2, 10}, {1, 2, 6}},             // face
      {{5, 7, 3}, {2, 4, 3}},              // edge
      {{5, 7, 20}, {2, 4, 6}},             // corner
      {{1.5f, 2.5f, 4}, {1.5f, 2.5f, 4}},  // inside: the point itself
  };
  for (const auto& k : cases) {
    const Vector3 q = Physics::ClosestPoint(k.p, c);
    EXPECT_NEAR(glm::distance(q, k.expected), 0.0f, 1e-5f) << k.p.x << "," << k.p.y << "," << k.p.z;
  }
  box.GetTransform().SetRotation(Quat::Euler(0, 90, 0));  // x and z swap
  box.GetTransform().SetLocalScale({2, 1, 1});
  const Vector3 q = c.ClosestPoint({1, 2, 20});
  EXPECT_NEAR(q.z, 3 + 2.0f, 1e-4f);  // half size x 1, scaled 2, now along z

  GameObject& cap = GameObject::Create("Capsule");
  cap.AddComponent<CapsuleCollider>(CapsuleColliderSettings{.radius = 1, .height = 4, .direction = 0});
  const Vector3 onCap = cap.GetComponent<CapsuleCollider>()->ClosestPoint({10, 0, 0});
  EXPECT_NEAR(onCap.x, 2.0f, 1e-5f);
  const Vector3 onSide = cap.GetComponent<CapsuleCollider>()->ClosestPoint({0.5f, 5, 0});
  EXPECT_NEAR(glm::distance(onSide, Vector3(0.5f, 1, 0)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace hr::test
