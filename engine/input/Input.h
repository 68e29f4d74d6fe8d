// Touches and the mouse, as the game reads them each frame. On desktop the left mouse button stands
// for finger 0. The same source takes scripted touches (tests, the bot), so every path runs as a
// player's finger would.
#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace hr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0};  // pixels, origin bottom-left
  Vector2 rawPosition{0};
  Vector2 deltaPosition{0};  // since the previous frame
  float deltaTime = 0;       // since the previous change
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

namespace Input {
// The touches of this frame, in finger order of arrival.
int TouchCount();
// IndexOutOfRangeException when out of range.
Touch GetTouch(int index);
const std::vector<Touch>& Touches();
bool TouchSupported();
bool MultiTouchEnabled();

// Mouse: button 0 left, 1 right, 2 middle; position in pixels, origin bottom-left.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vector3 MousePosition();
}  // namespace Input

}  // namespace hr
