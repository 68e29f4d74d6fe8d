/*
 * Fits a rectangle into the safe part of the screen, less the banner, by setting its two corner
 * offsets. OnEnable, AdsHeightChanged and DimensionsChanged lead only to a raised
 * updateRectThisFrame; LateUpdate then does a single fit, however many marks came in. The banner
 * height and the list of enabled components are static, so one AdsHeightChanged call reaches every
 * enabled instance.
 */
#include "toolkit/menus/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ProcessState.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Menus::Utils {

namespace {
// Beyond rounding: the layout recomputes offsets from its stored values.
bool Moved(hr::Vector2 now, hr::Vector2 before) {
  return std::abs(now.x - before.x) > 1e-3f || std::abs(now.y - before.y) > 1e-3f;
}
}  // namespace

hr::Event<>& SafeArea::OnSafeAreaChanged() {
  static hr::Event<> event;
  return event;
}

void SafeArea::ResetStatics() {
  safeAreas.clear();
  adsHeight = 0;
  OnSafeAreaChanged().Clear();
}

void SafeArea::AdsHeightChanged(float _adsHeight) {
  adsHeight = _adsHeight;
  for (SafeArea* s : safeAreas) s->updateRectThisFrame = true;
}

void SafeArea::OnEnable() {
  if (std::find(safeAreas.begin(), safeAreas.end(), this) == safeAreas.end()) safeAreas.push_back(this);
  updateRectThisFrame = true;
}

void SafeArea::OnDisable() { std::erase(safeAreas, this); }

hr::Rect SafeArea::RelativeSafeArea(hr::Vector2 p) const {
  hr::Rect s = hr::Screen::SafeArea();
  if (usingAdsHeight) {
    // Raising y and cutting the height by the same amount keeps the top edge in place. A safe area
    // with y 60 and height 1800 becomes y 180 and height 1680 under a banner of 120; in a parent
    // 960 high on a 1920 screen that gives y 90 and height 840.
    s.height -= adsHeight;
    s.y += adsHeight;
  }
  const float w = static_cast<float>(hr::Screen::Width());
  const float h = static_cast<float>(hr::Screen::Height());
  return {p.x * s.x / w, p.y * s.y / h, p.x * s.width / w, p.y * s.height / h};
}

void SafeArea::UpdateRect() {
  if (destroyed) return;
  if (!rectTransform) rectTransform = dynamic_cast<RectTransform*>(&GetTransform());
  if (!rectTransformParent && GetTransform().Parent())
    rectTransformParent = dynamic_cast<RectTransform*>(GetTransform().Parent());
  RectTransform* rect = rectTransform.Get();
  RectTransform* parent = rectTransformParent.Get();
  if (!rect || !parent) return;
  const hr::Vector2 p = parent->GetRect().size();
  const hr::Rect r = RelativeSafeArea(p);
  // Both corners, so the rectangle covers exactly r whatever its pivot.
  rect->SetOffsetMin({r.x, r.y});
  // The upper offset counts from the parent's top right corner, hence the minus p: a top edge at
  // 930 in a parent 960 high gives -30.
  rect->SetOffsetMax(hr::Vector2(r.x + r.width, r.y + r.height) - p);
  lastParentSize_ = p;
  RememberOwnRect(*rect);
}

void SafeArea::RememberOwnRect(const RectTransform& rect) {
  // Read back from the rectangle, not taken from the values just set, so that DimensionsChanged
  // does not mistake this component's own fit for a foreign change.
  lastAnchorMin_ = rect.AnchorMin();
  lastAnchorMax_ = rect.AnchorMax();
  lastOffsetMin_ = rect.OffsetMin();
  lastOffsetMax_ = rect.OffsetMax();
}

bool SafeArea::DimensionsChanged() {
  const hr::Vector2 screen(static_cast<float>(hr::Screen::Width()), static_cast<float>(hr::Screen::Height()));
  const hr::Rect safe = hr::Screen::SafeArea();
  bool changed = screen != lastScreen_ || !(safe == lastScreenSafe_);
  lastScreen_ = screen;
  lastScreenSafe_ = safe;
  if (RectTransform* parent = rectTransformParent.Get()) changed |= parent->GetRect().size() != lastParentSize_;
  // Its own rectangle reshaped elsewhere (a layout, an animation, code): fit it again.
  if (RectTransform* rect = rectTransform.Get())
    changed |= Moved(rect->AnchorMin(), lastAnchorMin_) || Moved(rect->AnchorMax(), lastAnchorMax_) ||
               Moved(rect->OffsetMin(), lastOffsetMin_) || Moved(rect->OffsetMax(), lastOffsetMax_);
  return changed;
}

void SafeArea::LateUpdate() {
  if (DimensionsChanged()) updateRectThisFrame = true;
  if (!updateRectThisFrame) return;
  // Cleared before the event, so a listener that calls AdsHeightChanged gets another fit in the
  // next late update.
  updateRectThisFrame = false;
  UpdateRect();
  OnSafeAreaChanged().Invoke();
}

}  // namespace CorvaneTools::Menus::Utils

HR_REFLECT(CorvaneTools::Menus::Utils::SafeArea) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(usingAdsHeight);
}

namespace {
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("SafeArea", &CorvaneTools::Menus::Utils::SafeArea::ResetStatics);
}  // namespace
