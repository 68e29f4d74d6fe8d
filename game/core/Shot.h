// The record of one shot: its number in its session, the ball's path and flight time, and the result
// the ball writes when its flight ends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

class ShootResult {
 public:
  enum class Result : int32_t { None = 0, Score = 1, Block = 2, Miss = 3 };
  Result result = Result::None;  // None until the flight has ended

  // The lower-case word reports and analytics write for a result.
  static constexpr const char* Name(Result r) {
    switch (r) {
      case Result::Score:
        return "score";
      case Result::Block:
        return "block";
      case Result::Miss:
        return "miss";
      case Result::None:
        break;
    }
    return "none";
  }
};

class Shot {
 public:
  Shot() = default;
  Shot(int index, std::vector<hr::Vector3> path) : index(index), path(std::move(path)) {}

  int index = 0;
  std::vector<hr::Vector3> path;
  float duration = 1;  // seconds
  ShootResult result;  // written by the ball flying it
};

using ShotPtr = std::shared_ptr<Shot>;
