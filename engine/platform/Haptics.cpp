#include "engine/platform/Haptics.h"

#include "engine/core/ProcessState.h"

namespace hr::Haptics {

namespace {
bool g_init = false;
int g_impacts = 0;
}  // namespace

void Initialize() { g_init = true; }
void Release() { g_init = false; }
bool IsInitialized() { return g_init; }
void LightImpact() { ++g_impacts; }
int ImpactCount() { return g_impacts; }

}  // namespace hr::Haptics

namespace hr::Haptics {
namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Haptics", [] {
  g_init = false;
  g_impacts = 0;
});
}  // namespace
}  // namespace hr::Haptics
