/*
 * Turns per-frame samples into one-line summaries. Frame times are all kept, and each percentile
 * sorts a fresh copy, so a summary costs four sorts. Allocation counts go into a fixed histogram,
 * whose running sum gives the median.
 */
#include "app/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace hr::app {

void FrameStats::Add(float seconds, int drawCalls) {
  // A bad time still counts as a frame, at zero; a NaN would break the ordering std::sort needs.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  times_.push_back(seconds);
  drawCalls_ += std::max(drawCalls, 0);
  maxDrawCalls_ = std::max(maxDrawCalls_, drawCalls);
}

double FrameStats::PercentileMs(double fraction) const {
  if (times_.empty()) return 0;
  std::vector<float> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  const double f = std::clamp(std::isfinite(fraction) ? fraction : 1.0, 0.0, 1.0);
  // Nearest rank: the smallest time that at least that share of the frames does not exceed.
  const auto rank = static_cast<size_t>(std::ceil(f * static_cast<double>(sorted.size())));
  // Of 10 frames, 0.95 gives rank 10 and index 9, the slowest; fraction 0 reads the fastest.
  const size_t index = rank == 0 ? 0 : rank - 1;
  return static_cast<double>(sorted[std::min(index, sorted.size() - 1)]) * 1000.0;
}

double FrameStats::MeanDrawCalls() const {
  return times_.empty() ? 0 : static_cast<double>(drawCalls_) / static_cast<double>(times_.size());
}

std::string FrameStats::Summary() const {
  return fmt::format(
      "frames {}, frame time 50th {:.2f} ms, 95th {:.2f} ms, 99th {:.2f} ms, worst {:.2f} ms; draw calls a frame "
      "{:.1f} (at most {})",
      Frames(), PercentileMs(0.50), PercentileMs(0.95), PercentileMs(0.99), PercentileMs(1.0), MeanDrawCalls(),
      MaxDrawCalls());
}

void AllocationMeter::Add(uint64_t allocations) {
  ++frames_;
  total_ += allocations;
  max_ = std::max(max_, allocations);
  // A count of 300 lands in bin 255, while total_ and max_ keep 300.
  ++histogram_[std::min<uint64_t>(allocations, kBins - 1)];
}

uint64_t AllocationMeter::Median() const {
  int64_t seen = 0;
  // An even number of frames yields the lower middle: for 0, 0, 5, 9, bin 0 already holds half.
  for (size_t i = 0; i < kBins; ++i)
    if ((seen += histogram_[i]) * 2 >= frames_ && seen > 0) return i;
  return 0;
}

std::string AllocationMeter::Summary() const {
  return fmt::format("{} allocations in {} frames ({:.2f} a frame, median {}, at most {}; {:.0f} % of frames none)",
                     total_, frames_, Mean(), Median(), max_, ZeroShare() * 100);
}

}  // namespace hr::app
