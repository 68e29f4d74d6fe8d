// Canvases (where UI is drawn: over the screen, in front of a camera, or in the world), the scaler
// that sizes a screen canvas for a reference resolution, canvas groups (alpha, interactable and
// raycast blocking inherited down the tree) and the raycaster that lets a canvas receive touches.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace hr {

class Camera;
class RectTransform;

class Canvas : public Behaviour {
 public:
  // Values as stored in content: screen overlay 0, screen camera 1, world 2.
  enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m);
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // A nested canvas with override sorting is drawn and hit by its own sorting order.
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool v) { overrideSorting_ = v; }
  Camera* WorldCamera() const;
  void SetWorldCamera(Camera* camera);
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d);
  // Canvas units per screen pixel, set by a scaler (1 without one).
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s);

  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  RectTransform& GetRectTransform();
  // The camera through which screen points reach this canvas: null for overlay (and for a screen
  // camera canvas without a camera, which then behaves as an overlay).
  Camera* EventCamera() const;
  // Effective mode (a camera canvas without camera counts as an overlay).
  RenderMode EffectiveRenderMode() const;

  // Places a root screen canvas over the screen or in front of its camera.
  void UpdateRootPlacement();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100;
  float scaleFactor_ = 1;
};

// The scale of a screen canvas scaled with the screen: against a reference resolution, matching width
// (0) or height (1) or a blend on a log scale. 1 for a size that is not positive.
float ScreenScale(Vector2 screen, Vector2 referenceResolution, float matchWidthOrHeight);

// Sizes a screen canvas: constant pixel size, or scaled with the screen (ScreenScale).
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;  // 0 width .. 1 height

  // The canvas scale for a screen size.
  float ComputeScale(Vector2 screen) const;
};

class CanvasGroup : public Behaviour {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// What the canvas groups above (and on) an object leave of it.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
// Walks up from the object, combining every enabled group until one that ignores its parents.
GroupState ComputeGroupState(const GameObject& go);

// Lets the graphics of its canvas (and of nested canvases without their own) receive touches.
class GraphicRaycaster : public Behaviour {
 public:
  bool ignoreReversedGraphics = true;
  // Makes sure the engine has an event system, so touches reach this canvas.
  void OnEnable() override;
};

}  // namespace hr
