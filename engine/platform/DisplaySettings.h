// Display facts and settings beside the screen's size: the display's native resolution (the game
// may draw at a lower one that is scaled up), the fixed-DPI resolution scaling factor and the target
// frame rate. Set by the backend and by game settings components.
#pragma once

namespace hr::Screen {

// The display's own resolution in pixels; the screen's size until a backend sets it.
int NativeWidth();
int NativeHeight();
// Non-positive values go back to following the screen's size.
void SetNativeResolution(int width, int height);

}  // namespace hr::Screen

namespace hr::QualitySettings {

// The factor a fixed target density is scaled by (1 by default). Refuses non-positive values.
float ResolutionScalingFixedDPIFactor();
void SetResolutionScalingFixedDPIFactor(float factor);

}  // namespace hr::QualitySettings

namespace hr::Application {

// Frames per second the backend aims for; -1 leaves it to the platform (the default).
int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

}  // namespace hr::Application
