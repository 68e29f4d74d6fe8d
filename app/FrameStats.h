// --stats: the frame times of a run summed up as percentiles, so smoothness is a number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hr::app {

class FrameStats {
 public:
  // One frame: its time (seconds from the start of the previous frame to its own) and draw calls.
  void Add(float seconds, int drawCalls);
  int Frames() const { return static_cast<int>(times_.size()); }
  // The time under which that share of the frames stayed (nearest rank), in milliseconds; 0 with
  // no frames. fraction 1 is the worst frame.
  double PercentileMs(double fraction) const;
  double MeanDrawCalls() const;
  int MaxDrawCalls() const { return maxDrawCalls_; }
  // "frames 600, frame time 50th 4.12 ms, 95th 6.80 ms, 99th 9.01 ms, worst 14.30 ms; draw calls a
  // frame 12.0 (at most 15)".
  std::string Summary() const;

 private:
  std::vector<float> times_;
  int64_t drawCalls_ = 0;
  int maxDrawCalls_ = 0;
};

// --count-allocations: the heap allocations of each frame measured, summed up. It keeps no list,
// so counting a frame allocates nothing itself.
class AllocationMeter {
 public:
  void Add(uint64_t allocations);
  void Clear() { *this = AllocationMeter(); }
  int64_t Frames() const { return frames_; }
  uint64_t Total() const { return total_; }
  double Mean() const { return frames_ ? static_cast<double>(total_) / static_cast<double>(frames_) : 0; }
  // The median frame's count; counts above the histogram's range read as its top.
  uint64_t Median() const;
  uint64_t Max() const { return max_; }
  // The share of frames that allocated nothing, 0..1.
  double ZeroShare() const { return frames_ ? static_cast<double>(histogram_[0]) / static_cast<double>(frames_) : 0; }
  // "1234 allocations in 600 frames (2.06 a frame, median 0, at most 31; 85 % of frames none)".
  std::string Summary() const;

 private:
  static constexpr size_t kBins = 256;
  std::array<int64_t, kBins> histogram_{};
  int64_t frames_ = 0;
  uint64_t total_ = 0, max_ = 0;
};

}  // namespace hr::app
