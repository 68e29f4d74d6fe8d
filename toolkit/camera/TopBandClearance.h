// Keeps the 3D picture clear of the screens' top band (the level badge, the score and its bar). The
// picture is framed so that what must stay in view (the basket) sits below a line, a share of the
// height from the top; where the band reaches past that line (a notch pushes it down, a landscape
// window is short), the camera's lens shift slides the picture down by the difference, and no more.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace CorvaneTools::CameraManager {

class TopBandClearance : public hr::Behaviour {
 public:
  // How the screens are scaled (as their canvas scalers are) and how tall the band is below the
  // top of the safe area, in reference units.
  hr::Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  float bandHeight = 380;
  // The share of the height from the top above which the picture holds nothing that must be seen
  // (the top of the backboard as the level cameras frame it, less a margin).
  float clearLine = 0.25f;

  // The share of the screen height the picture slides down for a screen of that size whose safe
  // area starts topInset pixels below its top: 0 wherever the band ends above the clear line.
  float ShiftFor(hr::Vector2 screen, float topInset) const;

  void LateUpdate() override;
};

}  // namespace CorvaneTools::CameraManager
