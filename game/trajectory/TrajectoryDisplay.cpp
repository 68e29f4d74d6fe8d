/*
 * Asks the sibling Trajectory for its points, end position, end normal and collider, then gives
 * the points to the line and the end pose to the marker. UpdateDisplay keeps the end position and
 * the collider for later readers, while RefreshDisplay only draws what it is given and leaves
 * those two alone. The line and the marker are both optional: each is looked up at the moment of
 * use and skipped when unset.
 */
#include "game/trajectory/TrajectoryDisplay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"

using hr::Vector3;

::Trajectory* TrajectoryDisplay::GetTrajectory() {
  if (!trajectory) {
    trajectory = GetComponent<::Trajectory>();
    if (!trajectory && !missingLogged_) {
      missingLogged_ = true;
      hr::Log::Errorf("TrajectoryDisplay: no Trajectory beside it on {}", DebugPath());
    }
  }
  return trajectory.Get();
}

void TrajectoryDisplay::UpdateDisplay() {
  ::Trajectory* t = GetTrajectory();
  if (!t) return;
  int count = 0;
  Vector3 finalPos(0.0f), finalNormal(0.0f);
  t->GetTrajectoryPoints(points_, count, finalPos, finalNormal, lastCollider_);
  lastFinalPos_ = finalPos;
  RefreshDisplay(points_, count, finalPos, finalNormal);
}

void TrajectoryDisplay::RefreshDisplay(std::span<const Vector3> points, int pointCount, Vector3 finalPos,
                                       Vector3 finalNormal) {
  if (hr::LineRenderer* line = Line.Get()) {
    // Clamps at both ends so that first(n) stays in range: a count of -1 draws nothing, and a
    // count of 12 with a span of 8 draws 8.
    const size_t n = std::min(points.size(), static_cast<size_t>(std::max(pointCount, 0)));
    line->SetPositions(points.first(n));
  }
  if (hr::Transform* marker = DestinationTarget.Get()) {
    marker->SetPosition(finalPos);
    // The rotation has to come before the second SetPosition, because Forward() is read from it
    // and the offset must follow this arc's normal.
    marker->SetRotation(hr::Quat::LookRotation(finalNormal, hr::Vec3::up));
    marker->SetPosition(finalPos + marker->Forward() * FinalTargetOffset);
  }
}

void TrajectoryDisplay::SetColor(hr::Color c) {
  if (hr::LineRenderer* line = Line.Get()) line->Material().SetColor("_Color", c);
}

void TrajectoryDisplay::SetPannerSpeed(float f) {
  if (hr::LineRenderer* line = Line.Get()) line->Material().SetVector("_PannerSpeed", hr::Vector4(f, 0, 0, 0));
}

void TrajectoryDisplay::SetActiveDestinationTarget(bool value) {
  if (hr::Transform* marker = DestinationTarget.Get()) marker->GetGameObject().SetActive(value);
}

HR_REFLECT(TrajectoryDisplay) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(Line);
  HR_FIELD(DestinationTarget);
  HR_FIELD(FinalTargetOffset);
  HR_METHOD(UpdateDisplay);
  HR_METHOD(UpdateInEditor);
  HR_METHOD(SetPannerSpeed, "f");
  HR_METHOD(SetActiveDestinationTarget, "value");
}
