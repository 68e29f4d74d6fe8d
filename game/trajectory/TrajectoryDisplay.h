// Draws the arc of the Trajectory beside it with a line renderer (points in the object's local
// space), places a destination marker where the arc ends, and tints and animates the line. Meant to
// be refreshed every frame while aiming: it reuses one point buffer, so a refresh allocates nothing.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "game/trajectory/Trajectory.h"

namespace hr {
class LineRenderer;
}

class TrajectoryDisplay : public hr::Behaviour {
 public:
  hr::Ref<hr::LineRenderer> Line;
  hr::Ref<hr::Transform> DestinationTarget;
  float FinalTargetOffset = 0.05f;  // how far the marker stands out along the end normal

  // The sibling Trajectory, found on first use and kept; null (logged once) when there is none.
  ::Trajectory* GetTrajectory();

  // Builds the arc and shows it.
  void UpdateDisplay();
  void UpdateInEditor() { UpdateDisplay(); }
  // Shows the first pointCount local points and puts the marker at finalPos (world), facing along
  // finalNormal and pushed out by FinalTargetOffset.
  void RefreshDisplay(std::span<const hr::Vector3> points, int pointCount, hr::Vector3 finalPos,
                      hr::Vector3 finalNormal);
  // "_Color" of the line's own material instance.
  void SetColor(hr::Color c);
  // "_PannerSpeed" of the line's own material instance: (f, 0, 0, 0).
  void SetPannerSpeed(float f);
  void SetActiveDestinationTarget(bool value);

  // The end of the last arc built by UpdateDisplay.
  const hr::Ref<hr::Collider>& LastColliderMet() const { return lastCollider_; }
  hr::Vector3 LastFinalPosition() const { return lastFinalPos_; }


 private:
  hr::Ref<::Trajectory> trajectory;
  bool missingLogged_ = false;
  std::vector<hr::Vector3> points_;
  hr::Ref<hr::Collider> lastCollider_;
  hr::Vector3 lastFinalPos_{0.0f};
};
