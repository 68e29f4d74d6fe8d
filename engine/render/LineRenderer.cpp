/*
 * Stores the points that ribbons run through: an edited list for lines, a time-stamped one for
 * trails. A line is sized first and then filled by index, or replaced whole. A trail's LateUpdate
 * drops expired points and then appends the object's position, so its list runs from oldest to
 * newest.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace hr {

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    // Cast to size_t below, a negative count would become a huge size.
    Log::Errorf("LineRenderer.SetPositionCount: count {} is negative ({})", count, DebugPath());
    return;
  }
  positions_.resize(static_cast<size_t>(count), Vector3(0));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= PositionCount()) {
    Log::Errorf("LineRenderer.SetPosition: index {} is out of bounds (position count {}) ({})", index, PositionCount(),
                DebugPath());
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) {
    Log::Errorf("LineRenderer.GetPosition: index {} is out of bounds (position count {}) ({})", index, PositionCount(),
                DebugPath());
    return Vector3(0);
  }
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  positions_.assign(positions.begin(), positions.end());
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
  // The w of 1 makes the matrix's translation apply to the point.
  for (const Vector3& p : positions_) out.push_back(Vector3(m * Vector4(p, 1)));
  return out;
}

float TrailRenderer::Age01(const Point& p) const {
  // Keeps the division below away from zero. With time 0.3, a point 0.15 seconds old gives 0.5.
  if (time <= 0) return 1;
  return Mathf::Clamp01(static_cast<float>(Time::TimeAsDouble() - p.time) / time);
}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // A pooled object comes back somewhere else: no streak from where it was.
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  const double now = Time::TimeAsDouble();
  // Runs before the emitting test, so a trail that is switched off still ages out.
  std::erase_if(points_, [&](const Point& p) { return now - p.time >= static_cast<double>(time); });
  if (!emitting) return;
  const Vector3 pos = GetTransform().Position();
  // Measured from the last stored point, not the last frame: at 0.04 units per frame and a spacing
  // of 0.1, the third frame adds a point.
  if (points_.empty() || V3::Distance(points_.back().position, pos) >= minVertexDistance) points_.push_back({pos, now});
}

}  // namespace hr
