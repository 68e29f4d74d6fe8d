// Haptic feedback. Phones get a light impact; the desktop has no motor, so it logs at debug level.
#pragma once

namespace hr::Haptics {

void Initialize();
void Release();
bool IsInitialized();
void LightImpact();
// How many impacts were asked for since start (tests and the bot read it).
int ImpactCount();

}  // namespace hr::Haptics
