// Catmull-Rom segments and the arc-length table that turns a fraction of the length into a point.
#include "engine/tween/CatmullRom.h"

#include <algorithm>

namespace hr {

CatmullRomPath::CatmullRomPath(std::vector<Vector3> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(1, resolution)) {
  if (points_.size() < 2) {
    table_.assign(1, 0.0f);
    return;
  }
  const size_t segments = points_.size() - 1;
  table_.reserve(segments * static_cast<size_t>(resolution_) + 1);
  table_.push_back(0.0f);
  Vector3 prev = points_.front();
  for (size_t s = 0; s < segments; ++s) {
    for (int k = 1; k <= resolution_; ++k) {
      const Vector3 p = SegmentPoint(s, static_cast<float>(k) / static_cast<float>(resolution_));
      length_ += glm::length(p - prev);
      table_.push_back(length_);
      prev = p;
    }
  }
}

Vector3 CatmullRomPath::SegmentPoint(size_t i, float u) const {
  const size_t n = points_.size();
  if (n == 0) return Vec3::zero;
  if (n == 1 || i >= n - 1) return points_.back();
  const Vector3 p1 = points_[i];
  const Vector3 p2 = points_[i + 1];
  // Mirrored neighbours at the ends keep the end tangents along the first and last segments.
  const Vector3 p0 = i > 0 ? points_[i - 1] : p1 * 2.0f - p2;
  const Vector3 p3 = i + 2 < n ? points_[i + 2] : p2 * 2.0f - p1;
  const float u2 = u * u;
  const float u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

Vector3 CatmullRomPath::Evaluate(float t) const {
  if (points_.empty()) return Vec3::zero;
  if (points_.size() == 1 || length_ <= 0.0f) return t <= 0.0f ? points_.front() : points_.back();
  if (t <= 0.0f) return points_.front();
  if (t >= 1.0f) return points_.back();
  const float d = t * length_;
  // First sample at or beyond the distance, then interpolate the parameter inside that sample.
  const auto it = std::lower_bound(table_.begin() + 1, table_.end(), d);
  const size_t k = static_cast<size_t>(std::min<std::ptrdiff_t>(it - table_.begin(), table_.size() - 1));
  const float d0 = table_[k - 1];
  const float d1 = table_[k];
  const float f = d1 > d0 ? (d - d0) / (d1 - d0) : 0.0f;
  const auto res = static_cast<size_t>(resolution_);
  const size_t segment = (k - 1) / res;
  const float u = (static_cast<float>((k - 1) % res) + f) / static_cast<float>(resolution_);
  return SegmentPoint(segment, u);
}

}  // namespace hr
