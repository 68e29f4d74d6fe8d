// The physics facade on the current engine: gravity, the layer collision matrix, ray casts and
// closest points. Backed by the engine's PhysicsWorld subsystem (created on first use); Bullet stays
// behind it.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace hr {

class Collider;
class Rigidbody;
class Transform;

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// Whether a query sees trigger colliders; UseGlobal follows Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point{0.0f};
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0;
  Ref<Collider> collider;  // none when nothing was hit
  Rigidbody* GetRigidbody() const;
  Transform* GetTransform() const;
};

// Project physics settings. Every layer collides with every layer unless listed.
struct PhysicsSettings {
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  std::vector<std::pair<int, int>> ignoreLayerCollisions;
};

// Reads settings from JSON: {"gravity": [x, y, z], "queriesHitTriggers": bool,
// "ignoreLayerCollisions": [[a, b], ...]}. Members absent keep their defaults; a bad member is logged
// naming `source` and the member, and left at its default.
PhysicsSettings PhysicsSettingsFromJson(const nlohmann::json& j, std::string_view source);
// The same, with the problems (one line each, also naming `source`) collected instead of logged.
PhysicsSettings PhysicsSettingsFromJson(const nlohmann::json& j, std::string_view source,
                                        std::vector<std::string>& problems);

namespace Physics {

// Replaces gravity, the trigger query default and the layer matrix with the settings.
void ApplySettings(const PhysicsSettings& settings);

Vector3 Gravity();
void SetGravity(Vector3 g);
bool QueriesHitTriggers();
void SetQueriesHitTriggers(bool hit);

// Layers 0..31; out of range is logged and ignored (Get returns false).
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

// The first collider surface met by the ray within maxDistance, among colliders whose object's layer
// is in layerMask. A ray starting inside a collider does not hit that collider. A zero direction or
// maxDistance <= 0 hits nothing.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             uint32_t layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity, uint32_t layerMask = kAllLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// The segments of a path (points[0] to points[1], then points[1] to points[2], ...) cast in order, each
// exactly as Raycast(points[i], points[i + 1] - points[i], hit, its length, ...) would be, stopping at
// the first segment that meets a collider: its index is returned and hit filled; -1 when none meets
// one. Neighbouring segments share one broadphase walk, so a long arc costs much less than its
// segments cast one by one.
int RaycastPath(std::span<const Vector3> points, RaycastHit& hit, uint32_t layerMask = kAllLayers,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Every collider the ray meets, nearest first (one hit per collider).
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                   uint32_t layerMask = kAllLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

// The point of the collider nearest to point (the point itself when inside), from its current pose.
Vector3 ClosestPoint(Vector3 point, const Collider& collider);

// Pushes transform changes made since the last step to the physics world now (queries do this once a
// frame by themselves).
void SyncTransforms();

}  // namespace Physics
}  // namespace hr
