/*
 * Reads project physics settings from JSON and gives the rest of the engine free functions for
 * gravity, layers and ray casts. The parser starts from the default settings and overwrites a
 * member only once its value has passed its checks, so one bad member never spoils the others. The
 * functions in Physics keep no state: nearly all forward to the PhysicsWorld of the current
 * engine, looked up again on each call.
 */
#include "engine/physics/Physics.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hr {

Rigidbody* RaycastHit::GetRigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }
Transform* RaycastHit::GetTransform() const { return collider ? &collider->GetTransform() : nullptr; }

PhysicsSettings PhysicsSettingsFromJson(const nlohmann::json& j, std::string_view source,
                                        std::vector<std::string>& problems) {
  PhysicsSettings s;
  // items() would also walk an array, under keys "0", "1" and so on, so a non-object stops here
  // with a single problem.
  if (!j.is_object()) {
    problems.push_back(fmt::format("{}: physics settings must be a JSON object; using defaults", source));
    return s;
  }
  for (const auto& [key, value] : j.items())
    if (key != "gravity" && key != "queriesHitTriggers" && key != "ignoreLayerCollisions")
      problems.push_back(fmt::format("{}: unknown member '{}'; ignored", source, key));
  if (auto it = j.find("gravity"); it != j.end()) {
    const auto& g = *it;
    // The size is checked before indexing and the types before get, which throws on a non-number.
    // The vector is taken whole or not at all: [0, "x", 0] changes no component.
    if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number())
      s.gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
    else
      problems.push_back(fmt::format("{}: 'gravity' must be an array of 3 numbers; using (0, -9.81, 0)", source));
  }
  if (auto it = j.find("queriesHitTriggers"); it != j.end()) {
    if (it->is_boolean())
      s.queriesHitTriggers = it->get<bool>();
    else
      problems.push_back(fmt::format("{}: 'queriesHitTriggers' must be true or false; using true", source));
  }
  if (auto it = j.find("ignoreLayerCollisions"); it != j.end()) {
    if (!it->is_array()) {
      problems.push_back(
          fmt::format("{}: 'ignoreLayerCollisions' must be an array of [layer, layer] pairs; ignored", source));
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const auto& p = (*it)[i];
        // The type tests must come first, as get<int> throws on a string. [3, 31] passes, [3, 32]
        // fails the upper bound and [3, 4.0] is not an integer. A bad pair drops only itself.
        const bool ok = p.is_array() && p.size() == 2 && p[0].is_number_integer() && p[1].is_number_integer() &&
                        p[0].get<int>() >= 0 && p[0].get<int>() < kLayerCount && p[1].get<int>() >= 0 &&
                        p[1].get<int>() < kLayerCount;
        if (ok)
          s.ignoreLayerCollisions.emplace_back(p[0].get<int>(), p[1].get<int>());
        else
          problems.push_back(fmt::format("{}: 'ignoreLayerCollisions'[{}] = {} must be two layers in 0..31; skipped",
                                         source, i, p.dump()));
      }
    }
  }
  return s;
}

PhysicsSettings PhysicsSettingsFromJson(const nlohmann::json& j, std::string_view source) {
  std::vector<std::string> problems;
  PhysicsSettings s = PhysicsSettingsFromJson(j, source, problems);
  for (const std::string& p : problems) Log::Error(p);
  return s;
}

namespace Physics {

namespace {
PhysicsWorld& World() { return PhysicsWorld::Of(Engine::Current()); }
}  // namespace

void ApplySettings(const PhysicsSettings& settings) { World().ApplySettings(settings); }
Vector3 Gravity() { return World().Gravity(); }
void SetGravity(Vector3 g) { World().SetGravity(g); }
bool QueriesHitTriggers() { return World().QueriesHitTriggers(); }
void SetQueriesHitTriggers(bool hit) { World().SetQueriesHitTriggers(hit); }
void IgnoreLayerCollision(int layer1, int layer2, bool ignore) { World().IgnoreLayerCollision(layer1, layer2, ignore); }
bool GetIgnoreLayerCollision(int layer1, int layer2) { return World().GetIgnoreLayerCollision(layer1, layer2); }

// The world normalises the direction, so (0, 0, 5) with maxDistance 10 reaches 10 units, not 50.
// On a miss hit is reset, not left as it was.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             QueryTriggerInteraction q) {
  return World().Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, QueryTriggerInteraction q) {
  RaycastHit hit;
  return World().Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

// Three points make segments 0 and 1, so a result of 1 means the hit lies between points[1] and
// points[2]. Fewer than two points give -1.
int RaycastPath(std::span<const Vector3> points, RaycastHit& hit, uint32_t layerMask, QueryTriggerInteraction q) {
  return World().RaycastPath(points, hit, layerMask, q);
}

// Hits at equal distance are ordered by the collider's instance id, which keeps the result
// repeatable.
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                   QueryTriggerInteraction q) {
  return World().RaycastAll(origin, direction, maxDistance, layerMask, q);
}

// Asks the collider directly, without going through World().
Vector3 ClosestPoint(Vector3 point, const Collider& collider) { return collider.ClosestPoint(point); }

void SyncTransforms() { World().SyncTransforms(); }

}  // namespace Physics
}  // namespace hr
