// Haptic feedback. Phones get a light impact; the desktop has no motor, so it logs at debug level.
#pragma once

namespace hr::Haptics {

void Initialize();
void Release();
bool IsInitialized();
// Nothing when vibration is switched off.
void LightImpact();
// The player's vibration switch; on at start.
void SetEnabled(bool enabled);
bool IsEnabled();
// How many impacts were made since start (tests and the bot read it); none while switched off.
int ImpactCount();

}  // namespace hr::Haptics
