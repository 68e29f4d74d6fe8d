// Keeps a menu rectangle inside the device's safe area and, while a banner advertisement is shown,
// above the banner (the banner sits at the bottom). A marked component updates in the late update of
// its frame and then raises OnSafeAreaChanged. It marks itself when the screen, its parent or its own
// rectangle changes. Its anchors should stretch over the whole parent.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "toolkit/menus/UiTypes.h"

namespace CorvaneTools::Menus::Utils {

class SafeArea : public hr::Behaviour {
 public:
  bool destroyed = false;
  bool updateRectThisFrame = false;
  hr::Ref<RectTransform> rectTransform;
  hr::Ref<RectTransform> rectTransformParent;
  bool usingAdsHeight = true;

  // Stores the banner height (screen pixels) and marks every enabled safe area for an update.
  static void AdsHeightChanged(float _adsHeight);
  static float AdsHeight() { return adsHeight; }
  static hr::Event<>& OnSafeAreaChanged();
  // The enabled safe areas, in enabling order.
  static const std::vector<SafeArea*>& SafeAreas() { return safeAreas; }
  // Forgets the banner height (a new engine starts from scratch).
  static void ResetStatics();

  // The safe area relative to a parent of size p: x, y, width, height in the parent's units.
  hr::Rect RelativeSafeArea(hr::Vector2 parentSize) const;
  void UpdateRect();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { destroyed = true; }
  void LateUpdate() override;

 private:
  bool DimensionsChanged();
  void RememberOwnRect(const RectTransform& rect);

  static inline std::vector<SafeArea*> safeAreas;
  static inline float adsHeight = 0;
  // What the last update was made for, to see dimension changes.
  hr::Vector2 lastParentSize_{-1, -1};
  hr::Rect lastScreenSafe_{};
  hr::Vector2 lastScreen_{0, 0};
  // The rectangle the last update left, to see it changed by someone else.
  hr::Vector2 lastAnchorMin_{0, 0}, lastAnchorMax_{0, 0}, lastOffsetMin_{0, 0}, lastOffsetMax_{0, 0};
};

}  // namespace CorvaneTools::Menus::Utils
