// The camera component: projection, screen/world conversions, an overlay stack, and a world-to-view
// matrix that can be overridden (camera shake) and reset.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace hr {

class Camera : public Behaviour {
 public:
  enum class RenderType { Base, Overlay };
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

  // The first enabled camera tagged "MainCamera".
  static Camera* Main();
  static std::vector<Camera*> AllCameras();

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
  float depth = 0;        // base cameras draw in increasing depth
  Rect rect{0, 0, 1, 1};  // viewport, normalized
  // Moves the frustum by fractions of its width and height without turning the camera: a positive y
  // shows more above, so the picture slides down the screen by that fraction of its height.
  Vector2 lensShift{0, 0};
  RenderType renderType = RenderType::Base;
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor{0.49f, 0.78f, 0.96f, 1};
  int cullingMask = -1;

  // Screen size in pixels (from the Screen) times the viewport rect.
  float Aspect() const;
  int PixelWidth() const;
  int PixelHeight() const;

  // OpenGL-style: view space looks down -z, clip z in [-w, w].
  Matrix4x4 ProjectionMatrix() const;
  // Scale(1, 1, -1) times the inverse of the transform's position and rotation (view space looks down
  // -z, as the projection expects), unless overridden. The transform's scale is ignored.
  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 CameraToWorldMatrix() const { return glm::inverse(WorldToCameraMatrix()); }
  // Overrides the view (a camera shake writes one each frame) until ResetWorldToCameraMatrix.
  void SetWorldToCameraMatrix(const Matrix4x4& m);
  void ResetWorldToCameraMatrix();
  bool HasWorldToCameraOverride() const { return viewOverride_.has_value(); }

  // Screen points are pixels (origin bottom-left) with z = distance from the camera in world units,
  // measured along the view direction (negative behind the camera). Viewport points are 0..1 over the
  // camera's rect. All conversions go through WorldToCameraMatrix, so an override moves them too.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // A ray from the camera through a screen point: origin on the near plane and a unit direction.
  struct Ray {
    Vector3 origin;
    Vector3 direction;
  };
  Ray ScreenPointToRay(Vector3 screen) const;

  // Overlay cameras drawn over this base camera, in order. Destroyed entries read as none.
  std::vector<Ref<Camera>>& CameraStack() { return stack_; }
  const std::vector<Ref<Camera>>& CameraStack() const { return stack_; }
  // Appends an overlay camera unless it is already there (or is this camera); false when refused.
  bool AddToStack(Camera& overlay);
  // Removes an overlay camera; false when it was not in the stack.
  bool RemoveFromStack(const Camera& overlay);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::optional<Matrix4x4> viewOverride_;
  std::vector<Ref<Camera>> stack_;
};

}  // namespace hr
