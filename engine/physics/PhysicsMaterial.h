// Physics materials: how much a collider grips (friction) and how much of an impact's speed it gives
// back (bounciness). A collider uses its shared material asset when it has one, else its own
// settings. Two touching colliders combine their values by the combine mode of higher precedence
// (Maximum over Multiply over Minimum over Average).
#pragma once

#include <string>

#include "engine/assets/Asset.h"

namespace hr {

// In order of precedence, lowest first.
enum class PhysicsMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterialSettings {
  float friction = 0.6f;    // Coulomb coefficient, 0 or more
  float bounciness = 0.0f;  // restitution, 0 (no bounce) to 1 (no loss)
  PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
  PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

  bool operator==(const PhysicsMaterialSettings&) const = default;
  // The same settings with friction at least 0 and bounciness within 0..1 (non-finite values
  // take the defaults); `problem` describes what was changed, empty when nothing was.
  PhysicsMaterialSettings Valid(std::string* problem = nullptr) const;
};

// A material shared by colliders, loaded by name from assets/resources/<Name>.json
// ({"type": "PhysicsMaterial", "fields": {"friction": 0.5, "bounciness": 0.58}}).
class PhysicsMaterial final : public Asset, public PhysicsMaterialSettings {
 public:
  PhysicsMaterial() = default;
  explicit PhysicsMaterial(const PhysicsMaterialSettings& s) : PhysicsMaterialSettings(s) {}
};

// The value two colliders' materials give a contact, by the mode of higher precedence.
float CombineMaterialValue(PhysicsMaterialCombine a, PhysicsMaterialCombine b, float va, float vb);

}  // namespace hr
