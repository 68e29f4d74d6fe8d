/*
 * Places canvases and works out what the canvases and groups above an object mean for it.
 * Placement starts in UpdateRootPlacement, which resolves the effective mode, lets an enabled
 * CanvasScaler on the same object refresh the scale, and then drives the canvas rectangle.
 * Ancestor walks look at active canvases and groups only, so disabling one changes the answers for
 * everything below it. Setters log or ignore bad values and keep the old ones, so later divisions
 * and products start from usable numbers.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace hr {

void Canvas::SetRenderMode(RenderMode m) {
  // An enum class can hold any integer cast to it, so the range is checked on the number.
  const int v = static_cast<int>(m);
  if (v < 0 || v > 2) {
    Log::Errorf("Canvas.SetRenderMode on {}: render mode {} is not 0, 1 or 2; kept {}", DebugPath(), v,
                static_cast<int>(renderMode_));
    return;
  }
  renderMode_ = m;
}

void Canvas::SetPlaneDistance(float d) {
  if (!std::isfinite(d) || d <= 0) {
    Log::Errorf("Canvas.SetPlaneDistance on {}: {} is not a positive distance; kept {}", DebugPath(), d,
                planeDistance_);
    return;
  }
  planeDistance_ = d;
}

void Canvas::SetScaleFactor(float s) {
  // The finite test is needed for NaN, which would pass the comparison with zero. Placement
  // divides by this factor, so zero must not get in.
  if (!std::isfinite(s) || s <= 0) {
    Log::Errorf("Canvas.SetScaleFactor on {}: {} is not a positive scale; kept {}", DebugPath(), s, scaleFactor_);
    return;
  }
  scaleFactor_ = s;
}

Camera* Canvas::WorldCamera() const { return worldCamera_.Get(); }
void Canvas::SetWorldCamera(Camera* camera) { worldCamera_ = camera; }

namespace {
// The first active canvas on the object, without building a list (hit tests ask every frame).
Canvas* ActiveCanvasOn(const GameObject& go) {
  // The kind bit is tested first because it is what makes the static_cast valid.
  for (const auto& c : go.Components())
    if ((ui_detail::KindOf(*c) & ui_detail::kCanvas) && c->IsActiveAndEnabled()) return static_cast<Canvas*>(c.get());
  return nullptr;
}
}  // namespace

bool Canvas::IsRootCanvas() const {
  for (Transform* p = GetTransform().Parent(); p; p = p->Parent())
    if (ActiveCanvasOn(p->GetGameObject())) return false;
  return true;
}

// Each active canvas found higher up replaces the previous one, so the topmost wins; with none
// above, the canvas is its own root.
Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  for (Transform* p = GetTransform().Parent(); p; p = p->Parent())
    if (Canvas* c = ActiveCanvasOn(p->GetGameObject())) root = c;
  return root;
}

RectTransform& Canvas::GetRectTransform() { return GetGameObject().ReplaceTransform<RectTransform>(); }

Canvas::RenderMode Canvas::EffectiveRenderMode() const {
  if (renderMode_ == RenderMode::ScreenSpaceCamera && !worldCamera_) return RenderMode::ScreenSpaceOverlay;
  return renderMode_;
}

// A screen camera canvas that gets past the first test has a camera, so the fallback to the main
// camera serves world canvases without one.
Camera* Canvas::EventCamera() const {
  if (EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (Camera* c = worldCamera_.Get()) return c;
  return Camera::Main();
}

float CanvasScaler::ComputeScale(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  return ScreenScale(screen, referenceResolution, matchWidthOrHeight);
}

float ScreenScale(Vector2 screen, Vector2 referenceResolution, float matchWidthOrHeight) {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Blend on a log scale so that matching halfway between a wide and a tall screen is symmetric.
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(logW + (logH - logW) * m);
}

void Canvas::UpdateRootPlacement() {
  if (!IsRootCanvas()) return;
  const RenderMode mode = EffectiveRenderMode();
  if (mode == RenderMode::WorldSpace) return;
  RectTransform& rt = GetRectTransform();
  const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  if (mode == RenderMode::ScreenSpaceOverlay) {
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled())
      scaleFactor_ = scaler->ComputeScale(screen);
    // Canvas units times the scale are screen pixels, origin bottom-left.
    rt.SetDriven(screen / scaleFactor_, Vector3(screen * 0.5f, 0), Quat::identity, scaleFactor_);
    return;
  }
  // The dereference relies on EffectiveRenderMode, which reports a camera canvas without a camera
  // as an overlay, handled above.
  Camera& cam = *worldCamera_;
  const Vector2 pixels{static_cast<float>(cam.PixelWidth()), static_cast<float>(cam.PixelHeight())};
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled())
    scaleFactor_ = scaler->ComputeScale(pixels);
  const Vector2 size = pixels / scaleFactor_;
  const Transform& ct = cam.GetTransform();
  // The canvas fills the camera's view at the plane distance.
  const float viewHeight = cam.orthographic ? 2.0f * cam.orthographicSize
                                            : 2.0f * planeDistance_ * std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
  // World units per canvas unit: a 60 degree view at distance 100 is about 115.5 high, so a canvas
  // 1920 units high gets about 0.06.
  const float scale = size.y > 0 ? viewHeight / size.y : 1.0f;
  rt.SetDriven(size, ct.Position() + ct.Forward() * planeDistance_, ct.Rotation(), scale);
}

void Canvas::Awake() { GetGameObject().ReplaceTransform<RectTransform>(); }
void Canvas::OnEnable() { UISystem::Of(Engine::Current()).Register(*this); }
void Canvas::OnDisable() {
  // Disabling can happen when no engine is current, so both the engine and the UI system are
  // checked before unregistering.
  if (Engine* e = Engine::TryCurrent())
    if (auto* ui = e->GetSubsystem<UISystem>()) ui->Unregister(*this);
}

void GraphicRaycaster::OnEnable() { EventSystem::Of(Engine::Current()); }

void CanvasGroup::SetAlpha(float a) { alpha_ = std::isfinite(a) ? Mathf::Clamp01(a) : alpha_; }

GroupState ComputeGroupState(const GameObject& go) {
  GroupState s;
  for (const Transform* t = &go.GetTransform(); t; t = t->Parent()) {
    // The walk stops only after all groups on this object are combined, so a group ignoring its
    // parents still applies itself and its siblings. Alphas multiply: 0.5 under 0.5 leaves 0.25.
    bool stop = false;
    for (const auto& c : t->GetGameObject().Components()) {
      if (!(ui_detail::KindOf(*c) & ui_detail::kCanvasGroup) || !c->IsActiveAndEnabled()) continue;
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      s.alpha *= g->Alpha();
      s.interactable = s.interactable && g->Interactable();
      s.blocksRaycasts = s.blocksRaycasts && g->BlocksRaycasts();
      stop = stop || g->IgnoreParentGroups();
    }
    if (stop) break;
  }
  return s;
}

}  // namespace hr
