/*
 * Builds triangle meshes with flat per-face normals, and the shared primitive shapes. The shape
 * builders pass corners to the outward helpers, which pick the winding and append through
 * AddTriangle or AddQuad; round shapes first go through AddLatheRings, which revolves a profile
 * around the y axis. Appending leaves the bounds untouched, so each builder finishes with
 * RecalculateBounds. GetPrimitiveMesh builds the whole set on first use and hands out const
 * pointers to it.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"

namespace hr {

namespace {
// Atomic, so meshes created on different threads still get different ids.
std::atomic<uint64_t> nextMeshId{1};

// The cross product of two edges is perpendicular to the face, on the side from which a, b, c run
// counter-clockwise: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). A triangle with no area has no
// direction, so it gets up instead of a division by zero.
Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  return len > 1e-12f ? n / len : Vector3(0, 1, 0);
}
}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(nextMeshId++) {}

bool Mesh::SetGeometry(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices) {
  if (indices.size() % 3 != 0) {
    Log::Errorf("Mesh '{}': {} indices is not a whole number of triangles", name_, indices.size());
    return false;
  }
  // All indices are checked before anything is moved, so a refusal leaves the old geometry whole.
  // With 4 vertices, 0 to 3 are valid.
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size()) {
      Log::Errorf("Mesh '{}': index {} at position {} is out of range ({} vertices)", name_, indices[i], i,
                  vertices.size());
      return false;
    }
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  RecalculateBounds();
  ++version_;
  return true;
}

// Adds three vertices of its own even where a neighbour has the same corner, because a shared
// vertex could hold just one normal. The bounds are stale until RecalculateBounds runs.
void Mesh::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 n = FaceNormal(a, b, c);
  // Taken before the vertices are added: with 4 already present, the new triangle uses 4, 5 and 6.
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.push_back({a, n});
  vertices_.push_back({b, n});
  vertices_.push_back({c, n});
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
  ++version_;
}

void Mesh::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  // The diagonals give a normal that suits both halves of a slightly non-planar quad.
  const Vector3 n = FaceNormal(a, b, c) + FaceNormal(a, c, d);
  // The two halves' normals cancel out when they point in opposite directions, and normalizing
  // zero would give NaN.
  const Vector3 normal = glm::length(n) > 1e-12f ? glm::normalize(n) : Vector3(0, 1, 0);
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.push_back({a, normal});
  vertices_.push_back({b, normal});
  vertices_.push_back({c, normal});
  vertices_.push_back({d, normal});
  // Split along the diagonal a-c: with base 4, the triangles are 4, 5, 6 and 4, 6, 7.
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex; starting from zero would stretch the box to the origin for a mesh
  // that lies away from it.
  bounds_.min = bounds_.max = vertices_[0].position;
  for (const auto& v : vertices_) {
    bounds_.min = glm::min(bounds_.min, v.position);
    bounds_.max = glm::max(bounds_.max, v.position);
  }
}

namespace {

// Quads on closed shapes are given in any winding; their normal is turned to face away from `inside`.
void AddOutwardQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 inside) {
  // The sum of both halves' cross products needs no unit length, since only the sign of the dot
  // product counts. The cube's first face, at z = -0.5, gives (0,0,2) against (0,0,-0.5): the
  // result is -1, so the corners are reversed and the face looks towards -z.
  const Vector3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  const Vector3 centre = (a + b + c + d) * 0.25f;
  if (glm::dot(n, centre - inside) < 0)
    m.AddQuad(d, c, b, a);
  else
    m.AddQuad(a, b, c, d);
}
void AddOutwardTriangle(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 inside) {
  const Vector3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0)
    m.AddTriangle(c, b, a);
  else
    m.AddTriangle(a, b, c);
}

std::shared_ptr<Mesh> BuildCube() {
  auto m = std::make_shared<Mesh>("Cube");
  const float h = 0.5f;
  // Corners 0 to 3 lie at z = -h, and 4 to 7 repeat the same order at z = +h.
  const std::array<Vector3, 8> p = {Vector3{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                    {-h, -h, h},         {h, -h, h},  {h, h, h},  {-h, h, h}};
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  for (const auto& f : faces) AddOutwardQuad(*m, p[f[0]], p[f[1]], p[f[2]], p[f[3]], Vector3(0));
  m->RecalculateBounds();
  return m;
}

// A sphere-like ring grid: rings from bottom to top, each of `segments` points.
void AddLatheRings(Mesh& m, const std::vector<Vector2>& profile, int segments, const std::vector<Vector3>& insides) {
  // profile: (radius, y) from bottom to top; insides: a point inside for each band.
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      const float a0 = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      const float a1 = 2 * Mathf::PI * static_cast<float>(s + 1) / static_cast<float>(segments);
      auto at = [&](size_t ring, float a) {
        return Vector3(std::cos(a) * profile[ring].x, profile[ring].y, std::sin(a) * profile[ring].x);
      };
      // The first digit is the ring, the second the angle.
      const Vector3 p00 = at(r, a0), p01 = at(r, a1), p10 = at(r + 1, a0), p11 = at(r + 1, a1);
      const Vector3 inside = insides[r];
      // A ring of radius zero is a single point, so a quad there would have one half without area.
      // Such a band gets one triangle per segment instead.
      if (profile[r].x < 1e-6f)
        AddOutwardTriangle(m, p00, p10, p11, inside);
      else if (profile[r + 1].x < 1e-6f)
        AddOutwardTriangle(m, p00, p01, p10, inside);
      else
        AddOutwardQuad(m, p00, p01, p11, p10, inside);
    }
  }
}

std::shared_ptr<Mesh> BuildSphere() {
  auto m = std::make_shared<Mesh>("Sphere");
  const int rings = 10, segments = 16;
  std::vector<Vector2> profile;
  for (int i = 0; i <= rings; ++i) {
    // Runs from -90 to 90 degrees, 18 degrees per ring.
    const float phi = Mathf::PI * static_cast<float>(i) / static_cast<float>(rings) - Mathf::PI / 2;
    profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi)});
  }
  // Rounding leaves the cosine slightly off zero at the poles; an exact zero puts the pole
  // vertices on the axis.
  profile.front().x = profile.back().x = 0;
  AddLatheRings(*m, profile, segments, std::vector<Vector3>(profile.size(), Vector3(0)));
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> BuildCylinder() {
  auto m = std::make_shared<Mesh>("Cylinder");
  const int segments = 20;
  // Starting and ending on the axis makes the first and last bands the closing discs, with the
  // wall between them.
  const std::vector<Vector2> profile = {{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}};
  AddLatheRings(*m, profile, segments, {Vector3(0, 0, 0), Vector3(0), Vector3(0)});
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> BuildCapsule() {
  auto m = std::make_shared<Mesh>("Capsule");
  const int half = 5, segments = 16;
  std::vector<Vector2> profile;
  std::vector<Vector3> insides;
  for (int i = 0; i <= half; ++i) {  // bottom cap, centre (0, -0.5, 0)
    const float phi = -Mathf::PI / 2 + (Mathf::PI / 2) * static_cast<float>(i) / static_cast<float>(half);
    profile.push_back({0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi)});
  }
  for (int i = 0; i <= half; ++i) {  // top cap, centre (0, 0.5, 0)
    const float phi = (Mathf::PI / 2) * static_cast<float>(i) / static_cast<float>(half);
    profile.push_back({0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
  }
  profile.front().x = profile.back().x = 0;
  // The 12 profile points make 11 bands: 0 to 4 are the bottom cap, 5 is the wall between the two
  // rims, and 6 to 10 are the top cap. Each cap is tested against its own centre.
  for (size_t i = 0; i + 1 < profile.size(); ++i)
    insides.push_back(
        Vector3(0, i < static_cast<size_t>(half) ? -0.5f : (i == static_cast<size_t>(half) ? 0 : 0.5f), 0));
  AddLatheRings(*m, profile, segments, insides);
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> BuildTorus() {
  auto m = std::make_shared<Mesh>("Torus");
  const float R = 0.5f, r = 0.1f;
  const int segments = 32, sides = 8;
  for (int s = 0; s < segments; ++s) {
    for (int t = 0; t < sides; ++t) {
      auto at = [&](int si, int ti) {
        const float a = 2 * Mathf::PI * static_cast<float>(si) / static_cast<float>(segments);
        const float b = 2 * Mathf::PI * static_cast<float>(ti) / static_cast<float>(sides);
        const float rr = R + r * std::cos(b);
        return Vector3(std::cos(a) * rr, r * std::sin(b), std::sin(a) * rr);
      };
      // The origin lies in the hole, and testing against it would turn the inner faces the wrong
      // way. The tube centre halfway along the segment works: an inner face near x = 0.4 lies at
      // -0.1 from the centre at 0.5, so it faces the axis.
      const float amid = 2 * Mathf::PI * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
      const Vector3 tubeCentre(std::cos(amid) * R, 0, std::sin(amid) * R);
      AddOutwardQuad(*m, at(s, t), at(s + 1, t), at(s + 1, t + 1), at(s, t + 1), tubeCentre);
    }
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> BuildPlane() {
  auto m = std::make_shared<Mesh>("Plane");
  // A flat sheet has no inside, so a point below it stands in to make it face up.
  AddOutwardQuad(*m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, Vector3(0, -1, 0));
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> BuildQuad() {
  auto m = std::make_shared<Mesh>("Quad");
  // The reference point at +z makes the quad face -z.
  AddOutwardQuad(*m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vector3(0, 0, 1));
  m->RecalculateBounds();
  return m;
}

// The order must match PrimitiveType and the mesh list in GetPrimitiveMesh, as both are indexed by
// the enum value.
constexpr std::array<const char*, 7> kNames = {"Cube", "Sphere", "Cylinder", "Capsule", "Torus", "Plane", "Quad"};

}  // namespace

std::shared_ptr<const Mesh> GetPrimitiveMesh(PrimitiveType type) {
  static std::once_flag once;
  static std::array<std::shared_ptr<const Mesh>, 7> meshes;
  // Threads that arrive during the first call wait until all seven meshes are ready.
  std::call_once(once, [] {
    meshes = {BuildCube(), BuildSphere(), BuildCylinder(), BuildCapsule(), BuildTorus(), BuildPlane(), BuildQuad()};
  });
  const auto i = static_cast<size_t>(type);
  // A value outside the enum falls back to the cube.
  return i < meshes.size() ? meshes[i] : meshes[0];
}

std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<PrimitiveType>(i);
  return std::nullopt;
}

const char* ToString(PrimitiveType type) {
  const auto i = static_cast<size_t>(type);
  return i < kNames.size() ? kNames[i] : "Unknown";
}

}  // namespace hr
