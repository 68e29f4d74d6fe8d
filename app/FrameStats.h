// --stats: the frame times of a run summed up as percentiles, so smoothness is a number.
#pragma once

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

}  // namespace hr::app
