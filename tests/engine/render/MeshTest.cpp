/*
 * Checks the built-in primitive meshes and the guard that protects custom geometry. A table pairs
 * a primitive type with its expected corners, and one parameterised test measures the bounds and
 * then walks the index list triangle by triangle. Plain tests then cover sharing, name lookup and
 * the refusal of bad indices. No scene is involved: meshes are fetched or built directly, and log
 * output is captured only where an error is expected.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

struct PrimitiveCase {
  PrimitiveType type;
  Vector3 min, max;
};
// gtest finds this by argument-dependent lookup, so a failing case prints the type's name instead
// of raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << ToString(c.type); }

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Sizes match what content is authored against, and every face's normal points outwards (away
// from the shape's centre for closed shapes), which the lighting depends on.
TEST_P(PrimitiveMeshTest, HasTheDocumentedSizeAndOutwardUnitNormals) {
  const auto& c = GetParam();
  auto mesh = GetPrimitiveMesh(c.type);
  ASSERT_TRUE(mesh);
  const Bounds& b = mesh->GetBounds();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(b.min[k], c.min[k], 1e-4f) << "axis " << k;
    EXPECT_NEAR(b.max[k], c.max[k], 1e-4f) << "axis " << k;
  }
  // This must stop the test: the loop reads i + 1 and i + 2, which would run past the end on a
  // partial triangle.
  ASSERT_EQ(mesh->Indices().size() % 3, 0u);
  const auto& v = mesh->Vertices();
  for (size_t i = 0; i < mesh->Indices().size(); i += 3) {
    const MeshVertex& a = v[mesh->Indices()[i]];
    const MeshVertex& bb = v[mesh->Indices()[i + 1]];
    const MeshVertex& cc = v[mesh->Indices()[i + 2]];
    EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
    const Vector3 centroid = (a.position + bb.position + cc.position) / 3.0f;
    // These shapes are centred on the origin, so the centroid doubles as the outward direction: on
    // a cube's top face, (0, 1, 0) against a centroid with y = 0.5 gives 0.5. It could not hold
    // for the torus, whose inner side faces the centre.
    if (c.type == PrimitiveType::Cube || c.type == PrimitiveType::Sphere) {
      EXPECT_GT(glm::dot(a.normal, centroid), 0) << "triangle " << i / 3;
    }
    // A flat shape through the origin gives a dot product of zero, so the plane and the quad are
    // held to a fixed facing: up, and towards -z.
    if (c.type == PrimitiveType::Plane) {
      EXPECT_GT(a.normal.y, 0.99f);
    }
    if (c.type == PrimitiveType::Quad) {
      EXPECT_LT(a.normal.z, -0.99f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, PrimitiveMeshTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Cube, Vector3(-0.5f), Vector3(0.5f)},
                                           PrimitiveCase{PrimitiveType::Sphere, Vector3(-0.5f), Vector3(0.5f)},
                                           PrimitiveCase{PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{
                                               PrimitiveType::Torus, {-0.6f, -0.1f, -0.6f}, {0.6f, 0.1f, 0.6f}},
                                           PrimitiveCase{PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
                                           PrimitiveCase{PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}));

TEST(Mesh, PrimitivesAreSharedAndNamedBothWays) {
  EXPECT_EQ(GetPrimitiveMesh(PrimitiveType::Torus), GetPrimitiveMesh(PrimitiveType::Torus));
  for (auto t : {PrimitiveType::Cube, PrimitiveType::Capsule, PrimitiveType::Quad})
    EXPECT_EQ(PrimitiveTypeFromName(ToString(t)), t);
  EXPECT_FALSE(PrimitiveTypeFromName("cube").has_value());
  EXPECT_FALSE(PrimitiveTypeFromName("").has_value());
}

TEST(Mesh, RefusesGeometryWithBadIndicesAndKeepsTheOld) {
  test::LogCapture log;
  Mesh m("Custom");
  ASSERT_TRUE(m.SetGeometry({{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}, {0, 1, 2}));
  const uint64_t version = m.Version();
  // One vertex allows only index 0, so the entry at position 1 is the first to fail.
  EXPECT_FALSE(m.SetGeometry({{{0, 0, 0}}}, {0, 1, 2}));
  EXPECT_TRUE(log.Contains(LogType::Error, "index 1 at position 1 is out of range"));
  // Both indices are in range here, so only the count of two can be at fault.
  EXPECT_FALSE(m.SetGeometry({{{0, 0, 0}}}, {0, 0}));
  EXPECT_TRUE(log.Contains(LogType::Error, "not a whole number of triangles"));
  EXPECT_EQ(m.Vertices().size(), 3u);
  EXPECT_EQ(m.Version(), version);
  EXPECT_FLOAT_EQ(m.GetBounds().max.x, 1);
}

}  // namespace
}  // namespace hr
