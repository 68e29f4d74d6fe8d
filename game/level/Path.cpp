/*
 * Turns a list of positions into numbered, directed corners and moves the character along them.
 * PathTraveler shares the Path that LevelPath owns and reports arrivals through OnReachNewCorner,
 * whether by warp or on foot. It does not move on by itself: a listener has to call GoNextCorner.
 */
#include "game/level/Path.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/level/CharacterController.h"

namespace Game {

// Nodes at (0, 0, 0), (0, 0, 10) and (5, 0, 10) get the directions (0, 0, 10), (5, 0, 0) and (5,
// 0, 0). A single node keeps the direction it came with.
Path::Path(std::vector<PathNode> nodes) : corners(std::move(nodes)) {
  const size_t n = corners.size();
  for (size_t i = 0; i < n; ++i) {
    corners[i].index = static_cast<int32_t>(i);
    if (i + 1 < n)
      corners[i].direction = corners[i + 1].position - corners[i].position;
    else if (i > 0)
      corners[i].direction = corners[i - 1].direction;
  }
}

bool Path::TryGetCornerPosition(int index, PathNode& node) const {
  if (index < 0 || index >= GetPathLength()) return false;
  node = corners[static_cast<size_t>(index)];
  return true;
}

void LevelPath::CreatePath(const std::vector<PathNode>& nodes) { path_ = std::make_shared<Path>(nodes); }

void PathTraveler::SetOnPath(std::shared_ptr<Path> path) {
  path_ = std::move(path);
  currentCornerPathIndex_ = 0;
  // The turn handler is off during the first warp, which already sets the rotation at once.
  // Removing it before adding it again also keeps it to one subscription when a path is set
  // repeatedly.
  OnReachNewCorner.Remove(this, &PathTraveler::TurnTowardsCorner);
  PathNode first;
  if (path_ && path_->TryGetCornerPosition(0, first)) WarpTo(first);
  OnReachNewCorner.Add(this, &PathTraveler::TurnTowardsCorner);
}

void PathTraveler::WarpTo(const PathNode& node) {
  if (Movement::CharacterController* c = Controller("WarpTo"))
    c->WarpTo(node.position, hr::Quat::LookRotation(node.direction, hr::Vec3::up));
  OnReachNewCorner.Invoke(node);
}

void PathTraveler::GoToPathCorner(int index) {
  PathNode node;
  if (!path_ || !path_->TryGetCornerPosition(index, node)) {
    hr::Log::Error("no corner for index " + std::to_string(index));
    return;
  }
  Movement::CharacterController* c = Controller("GoToPathCorner");
  if (!c) return;
  hr::Ref<PathTraveler> self(this);
  // The node is captured by value, so the arrival reports the right corner even if the path has
  // been replaced during the walk.
  c->MoveCharacterTo(node.position, [self, node] {
    if (PathTraveler* t = self.Get()) t->OnReachNewCorner.Invoke(node);
  });
  // The index advances when the walk is ordered, not on arrival; without a controller it stays as
  // it was.
  currentCornerPathIndex_ = index;
}

void PathTraveler::TurnTowardsCorner(const PathNode& node) {
  if (Movement::CharacterController* c = Controller("turn towards a corner"))
    c->Rotate(hr::Quat::LookRotation(node.direction, hr::Vec3::up), true);
}

Movement::CharacterController* PathTraveler::Controller(const char* what) {
  if (Movement::CharacterController* c = characterController.Get()) return c;
  hr::Log::Errorf("PathTraveler.{}: no characterController set on {}", what, DebugPath());
  return nullptr;
}

void PathTraveler::OnDestroy() { OnReachNewCorner.Clear(); }

}  // namespace Game

HR_REFLECT(Game::LevelPath) { HR_BASE(hr::Behaviour); }
HR_REFLECT(Game::PathTraveler) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(characterController);
  HR_METHOD(GoNextCorner);
  HR_METHOD(GoToPathCorner, "index");
}
