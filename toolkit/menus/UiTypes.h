// The UI types the menu framework drives, and the few calls it makes on them, in one place.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace hr {
class Camera;
}

namespace CorvaneTools::Menus {

using RectTransform = hr::RectTransform;
using CanvasGroup = hr::CanvasGroup;
using Image = hr::Image;

namespace ui {
inline float Alpha(const CanvasGroup& g) { return g.Alpha(); }
inline void SetAlpha(CanvasGroup& g, float a) { g.SetAlpha(a); }
inline hr::Vector2 AnchoredPosition(const RectTransform& r) { return r.AnchoredPosition(); }
inline void SetAnchoredPosition(RectTransform& r, hr::Vector2 p) { r.SetAnchoredPosition(p); }
// The rectangle's size in its own units, as the last layout made it.
inline hr::Vector2 Size(const RectTransform& r) { return r.GetRect().size(); }
inline hr::Color GetColor(const Image& i) { return i.GetColor(); }
inline void SetColor(Image& i, hr::Color c) { i.SetColor(c); }
inline void SetFillAmount(Image& i, float f) { i.SetFillAmount(f); }
inline float FillAmount(const Image& i) { return i.FillAmount(); }

// Stretches a rectangle over its whole parent.
void Stretch(RectTransform& r);
// Gives the object an overlay canvas drawn above everything at that sorting order, a raycast receiver
// and a full-size transparent image: active, it swallows every touch on the UI and shows nothing.
void MakeBlocker(hr::GameObject& go, int sortingOrder);

// Replaces the camera menus are drawn through, which is otherwise the main UICamera's. With neither
// (or a provider returning null), menus keep the canvas mode they were made with.
std::function<hr::Camera*()>& MainUiCameraProvider();
// Puts the object's canvas in screen-space-camera mode on the main UI camera at that plane distance.
void ForceScreenSpaceCamera(hr::GameObject& go, float planeDistance);
}  // namespace ui

}  // namespace CorvaneTools::Menus
