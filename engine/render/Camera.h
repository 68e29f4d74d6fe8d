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
  float depth = 0;  // base cameras draw in increasing depth
  Rect rect{0, 0, 1, 1};  // viewport, normalized
  RenderType renderType = RenderType::Base;
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor{0.49f, 0.78f, 0.96f, 1};
  int cullingMask = -1;

  // Screen size in pixels (from the Screen) times the viewport rect.
  float Aspect() const;
  int PixelWidth() const;
  int PixelHeight() const;

  Matrix4x4 ProjectionMatrix() const;
  // The transform's inverse unless overridden.
  Matrix4x4 WorldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const Matrix4x4& m);
  void ResetWorldToCameraMatrix();
  bool HasWorldToCameraOverride() const { return viewOverride_.has_value(); }

  // Screen points are pixels (origin bottom-left) with z = distance from the camera in world units.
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

  // Overlay cameras drawn over this base camera, in order.
  std::vector<Ref<Camera>>& CameraStack() { return stack_; }
  const std::vector<Ref<Camera>>& CameraStack() const { return stack_; }

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "Camera"; }

 private:
  std::optional<Matrix4x4> viewOverride_;
  std::vector<Ref<Camera>> stack_;
};

}  // namespace hr
