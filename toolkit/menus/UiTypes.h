// The UI types the menu framework drives, and the few calls it makes on them, in one place so the
// rest of the module does not depend on how the UI layer spells its accessors.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace CorvaneTools::Menus::standin {

// Temporary stand-ins until the UI layer lands.
class RectTransform : public hr::Transform {
 public:
  hr::Vector2 anchoredPosition{0};
  hr::Vector2 sizeDelta{100, 100};
  hr::Vector2 anchorMin{0.5f};
  hr::Vector2 anchorMax{0.5f};
  hr::Vector2 pivot{0.5f};
  hr::Vector2 offsetMin{0};
  hr::Vector2 parentSize{1080, 1920};
  hr::Vector2 Size() const { return sizeDelta + (anchorMax - anchorMin) * parentSize; }
};
class CanvasGroup : public hr::Component {
 public:
  float alpha = 1;
};
class Image : public hr::Component {
 public:
  hr::Color color = hr::Color::white();
  float fillAmount = 1;
};

}  // namespace CorvaneTools::Menus::standin

namespace CorvaneTools::Menus {

using RectTransform = standin::RectTransform;
using CanvasGroup = standin::CanvasGroup;
using Image = standin::Image;

namespace ui {
inline float Alpha(const CanvasGroup& g) { return g.alpha; }
inline void SetAlpha(CanvasGroup& g, float a) { g.alpha = a; }
inline hr::Vector2 AnchoredPosition(const RectTransform& r) { return r.anchoredPosition; }
inline void SetAnchoredPosition(RectTransform& r, hr::Vector2 p) { r.anchoredPosition = p; }
// The rectangle's size in its own units (what the layout made of it).
inline hr::Vector2 Size(const RectTransform& r) { return r.Size(); }
inline hr::Color GetColor(const Image& i) { return i.color; }
inline void SetColor(Image& i, hr::Color c) { i.color = c; }
inline void SetFillAmount(Image& i, float f) { i.fillAmount = f; }
inline float FillAmount(const Image& i) { return i.fillAmount; }
// Gives the object an overlay canvas drawn above everything at that sorting order, a raycast receiver
// and a full-size transparent image: active, it swallows every touch on the UI and shows nothing.
inline void MakeBlocker(hr::GameObject& /*go*/, int /*sortingOrder*/) {}
// Puts the object's canvas in screen-space-camera mode on the main UI camera at that plane distance.
inline void ForceScreenSpaceCamera(hr::GameObject& /*go*/, float /*planeDistance*/) {}
}  // namespace ui

}  // namespace CorvaneTools::Menus
