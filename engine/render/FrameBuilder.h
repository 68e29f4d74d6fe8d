// Turns the current engine's cameras, renderers, light and UI sources into a RenderFrame.
#pragma once

#include "engine/render/RenderFrame.h"

namespace hr {

class Camera;
class LineRenderer;
class TrailRenderer;
class ParticleSystem;

// The part of the shadow map a fragment in a camera's view can sample, in the light's clip space
// {xmin, ymin, xmax, ymax}: the xy bounds of the camera's view volume cut to the map's square and to
// the near side of its far plane (the lit shader takes anything beyond those as unshadowed).
// Texels outside it are never read, so the shadow pass may leave them alone. Empty (min > max)
// when no part of the view reaches the map.
Vector4 ShadowSampledBounds(const Matrix4x4& viewProjection, const Matrix4x4& shadowViewProjection);

class FrameBuilder {
 public:
  // Fills frame (reusing its buffers) for a target of width x height pixels. Without an enabled
  // camera the frame has no passes and the backend clears to the sky colour.
  void Build(RenderFrame& frame, int width, int height);

 private:
  void BuildPass(RenderFrame& frame, CameraPass& pass, const Camera& cam, const LightData& light, bool shadowsOn);
  void AddLine(CameraPass& pass, const LineRenderer& line, double time);
  void AddTrail(CameraPass& pass, const TrailRenderer& trail, double time);
  void AddParticles(CameraPass& pass, const ParticleSystem& ps, const Matrix4x4& view);
  void AddRibbon(CameraPass& pass, const std::vector<Vector3>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colors, float stripe, float uvOffset);

  std::vector<float> widths_;
  std::vector<Color> colors_;
  std::vector<Vector3> points_;
};

}  // namespace hr
