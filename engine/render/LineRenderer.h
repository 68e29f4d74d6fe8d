// Lines and trails: camera-facing ribbons. A line runs through a list of points (in the object's
// local space unless useWorldSpace); a trail follows its object for `time` seconds while emitting.
#pragma once

#include <span>
#include <vector>

#include "engine/render/Renderer.h"

namespace hr {

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = false;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::white();  // times the material colour
  Color endColor = Color::white();

  int PositionCount() const { return static_cast<int>(positions_.size()); }
  // Negative counts are refused (logged). Growing adds points at the origin.
  void SetPositionCount(int count);
  // Out-of-range indices are refused (logged), the line is left as it was.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  // Replaces all points (and the count).
  void SetPositions(std::span<const Vector3> positions);
  const std::vector<Vector3>& Positions() const { return positions_; }

  // The points in world space.
  std::vector<Vector3> WorldPositions() const;

 private:
  std::vector<Vector3> positions_;
};

class TrailRenderer : public Renderer {
 public:
  TrailRenderer() { castShadows = false; }

  float time = 0.3f;               // seconds a point lives
  float minVertexDistance = 0.1f;  // a new point when the object moved this far
  float startWidth = 0.2f;         // at the object
  float endWidth = 0.0f;           // at the oldest point
  Color startColor = Color::white();
  Color endColor = Color::white().WithAlpha(0);
  // Off: no new points; the ones there fade out as they age.
  bool emitting = true;

  struct Point {
    Vector3 position;
    double time;
  };
  const std::vector<Point>& Points() const { return points_; }
  int PositionCount() const { return static_cast<int>(points_.size()); }
  void Clear() { points_.clear(); }

  // Age of a point in [0, 1] of `time` at the current time.
  float Age01(const Point& p) const;

  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::vector<Point> points_;
};

}  // namespace hr
