// Triangle meshes and the primitive set (cube, sphere, cylinder, capsule, torus, plane, quad).
// Primitives are low-poly with one normal per face, for the flat-shaded look.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace hr {

struct MeshVertex {
  Vector3 position{0};
  Vector3 normal{0, 1, 0};
};

struct Bounds {
  Vector3 min{0};
  Vector3 max{0};
  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Extents() const { return (max - min) * 0.5f; }
};

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh");

  const std::string& Name() const { return name_; }
  // A process-unique id; the renderer batches instances of the same mesh by it.
  uint64_t Id() const { return id_; }

  const std::vector<MeshVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  const Bounds& GetBounds() const { return bounds_; }
  // Bumped whenever the geometry changes, so GPU copies know to refresh.
  uint64_t Version() const { return version_; }

  // Replaces the geometry. Indices that point past the vertices are refused (logged); the mesh keeps
  // its previous geometry then. Returns whether the geometry was taken.
  bool SetGeometry(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);

  // Builders that keep one normal per face: a triangle, and a planar quad a-b-c-d (counter-clockwise).
  void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
  void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
  // Recomputes the bounds after Add* calls.
  void RecalculateBounds();

 private:
  std::string name_;
  uint64_t id_;
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  uint64_t version_ = 1;
};

enum class PrimitiveType { Cube, Sphere, Cylinder, Capsule, Torus, Plane, Quad };

// The shared mesh of a primitive, built once. Sizes: cube 1 unit; sphere diameter 1; cylinder and
// capsule diameter 1, height 2, along y; torus in the xz plane, radius 0.5 to the tube centre, tube
// radius 0.1; plane 10x10 in xz facing up; quad 1x1 in xy facing -z.
std::shared_ptr<const Mesh> GetPrimitiveMesh(PrimitiveType type);

// "Cube", "Sphere", ... (case sensitive); nullopt for other names.
std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name);
const char* ToString(PrimitiveType type);

}  // namespace hr
