/*
 * Keeps the haptics state as two flags and a counter; LightImpact only counts, and only while
 * enabled.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/ProcessState.h"

namespace hr::Haptics {

namespace {
bool g_init = false;
bool g_enabled = true;
int g_impacts = 0;
}  // namespace

void Initialize() { g_init = true; }
void Release() { g_init = false; }
bool IsInitialized() { return g_init; }
// Depends on the enabled switch alone: impacts count whether or not Initialize was called.
void LightImpact() {
  if (g_enabled) ++g_impacts;
}
void SetEnabled(bool enabled) { g_enabled = enabled; }
bool IsEnabled() { return g_enabled; }
int ImpactCount() { return g_impacts; }

}  // namespace hr::Haptics

namespace hr::Haptics {
namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Haptics", [] {
  g_init = false;
  g_enabled = true;
  g_impacts = 0;
});
}  // namespace
}  // namespace hr::Haptics
