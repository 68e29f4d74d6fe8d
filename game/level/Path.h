// The path the character travels through a level: one corner per shooting platform, built by the
// level's LevelPath, walked corner to corner by the character's PathTraveler.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"

namespace Game {

namespace Movement {
class CharacterController;
}

struct PathNode {
  PathNode() = default;
  explicit PathNode(hr::Vector3 position) : position(position) {}
  PathNode(hr::Vector3 position, hr::Vector3 direction) : position(position), direction(direction) {}

  int32_t index = 0;
  hr::Vector3 position{0};
  hr::Vector3 direction{0};  // the way the character faces on this corner; not normalised
};

class Path {
 public:
  Path() = default;
  // Numbers the nodes and points each one at the next; the last keeps the direction of the one before.
  explicit Path(std::vector<PathNode> nodes);

  int GetPathLength() const { return static_cast<int>(corners.size()); }
  // False (and node untouched) for an index outside the corners, negative ones included.
  bool TryGetCornerPosition(int index, PathNode& node) const;

  // Public so the level can turn each corner towards its basket once the path is built.
  std::vector<PathNode> corners;
};

class LevelPath : public hr::Behaviour {
 public:
  // Builds a new path from a copy of the nodes; it replaces the previous one.
  void CreatePath(const std::vector<PathNode>& nodes);
  // Shared with the traveller it is handed to, so later changes to the corners reach it. May be null.
  const std::shared_ptr<Path>& path() const { return path_; }


 private:
  std::shared_ptr<Path> path_;
};

class PathTraveler : public hr::Behaviour {
 public:
  // Warps onto corner 0 (which counts as reaching it), then turns smoothly towards each corner reached
  // later. A path set again starts over from corner 0.
  void SetOnPath(std::shared_ptr<Path> path);
  // Places the character on the node at once, facing its direction, and announces the arrival.
  void WarpTo(const PathNode& node);
  // Walks to the corner; its arrival is announced. An index outside the path is logged and ignored.
  void GoToPathCorner(int index);
  void GoNextCorner() { GoToPathCorner(CurrentCornerPathIndex() + 1); }

  int CurrentCornerPathIndex() const { return currentCornerPathIndex_; }
  const std::shared_ptr<Path>& path() const { return path_; }

  hr::Event<const PathNode&> OnReachNewCorner;
  hr::Ref<Movement::CharacterController> characterController;

  void OnDestroy() override;

 private:
  Movement::CharacterController* Controller(const char* what);
  void TurnTowardsCorner(const PathNode& node);

  std::shared_ptr<Path> path_;
  int currentCornerPathIndex_ = 0;
};

}  // namespace Game
