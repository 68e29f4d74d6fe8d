// A uniform Catmull-Rom curve through a list of points, measured so it can be
// walked at constant speed. The curve passes through every point; the ends get mirrored tangents.
#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace hr {

class CatmullRomPath {
 public:
  CatmullRomPath() = default;
  // resolution: samples per segment used to measure the length (at least 1).
  CatmullRomPath(std::vector<Vector3> points, int resolution);

  bool IsValid() const { return !points_.empty(); }
  float Length() const { return length_; }
  const std::vector<Vector3>& Points() const { return points_; }
  // The point at parameter u (0..1) of segment i, between points i and i+1.
  Vector3 SegmentPoint(size_t segment, float u) const;
  // The point at fraction t (0..1) of the length, so equal steps of t cover equal distances.
  Vector3 Evaluate(float t) const;

 private:
  std::vector<Vector3> points_;
  // Cumulative length at each sample: sample k is segment k / res at parameter (k % res) / res.
  std::vector<float> table_;
  int resolution_ = 10;
  float length_ = 0;
};

}  // namespace hr
