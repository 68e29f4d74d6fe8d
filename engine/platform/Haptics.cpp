#include "engine/platform/Haptics.h"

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
