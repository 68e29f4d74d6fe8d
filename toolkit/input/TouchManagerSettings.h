// Tuning of the touch manager: zone, finger slots, move types, drag limit, tap and swipe limits.
// Shared by reference: a change made through the manager at run time is a change to this record.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/math/Math.h"

namespace CorvaneTools::TouchInput {

struct TouchManagerSettings {
  bool useRectZone = true;              // only touches inside the zone are processed
  bool touchZoneInverse = false;        // only touches outside the zone are processed
  hr::Rect touchRectArea{0, 0, 1, 1};   // fractions of the screen size
  int32_t MaxSimultaneousTouch = 1;     // finger slots; also the most touches processed per frame
  bool overrideDoubleTouchMode = true;  // single-finger gestures keep flowing while two fingers are down
  bool useTwoFingerTouch = false;       // pinch and turn while two fingers are down
  bool useMoveType = false;
  float moveTypeSensitivity = 0.5f;  // [0, 1]
  bool useDragRestriction = false;
  float dragTreshold = 0.1f;      // fraction of the screen width (x) and height (y)
  float TapTreshold = 0.1f;       // longest hold in seconds that is still a tap
  float swipeMaxDuration = 1.0f;  // seconds
  float swipeMinLength = 500;     // pixels

  // The settings of that name from the resources (resources/<name>.json), loaded once per name so every
  // load shares the same record. A missing file gives the defaults; an unreadable one is logged with
  // its path and field, and gives the defaults.
  static std::shared_ptr<TouchManagerSettings> Load(std::string_view name);
  // Forgets the loaded records (a fresh run; tests).
  static void UnloadAll();
};

}  // namespace CorvaneTools::TouchInput
