/*
 * Records the probe's lifecycle calls and registers the fixture's types, so that content files can
 * set their fields by name and event lists can call Hit.
 */
#include "tests/engine/assets/AssetsFixture.h"

namespace assettest {

std::vector<std::string>& Calls() {
  static std::vector<std::string> c;
  return c;
}

void Probe::Awake() {
  seenInAwake = target ? target->Name() : "none";
  Calls().push_back("Awake:" + GetGameObject().Name());
}
void Probe::OnEnable() { Calls().push_back("Enable:" + GetGameObject().Name()); }

}  // namespace assettest

HR_REFLECT(assettest::Settings) {
  HR_FIELD(lives);
  HR_FIELD(title);
  HR_FIELD(other);
}

HR_REFLECT(assettest::Probe) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(speed);
  HR_FIELD(target);
  HR_FIELD(partner);
  HR_FIELD(settings);
  HR_FIELD(spawn);
  HR_FIELD(onHit);
  // A call without an argument uses the default, 1.
  HR_METHOD(Hit, {"n", 1});
}
