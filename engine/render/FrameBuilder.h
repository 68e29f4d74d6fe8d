// Turns the current engine's cameras, renderers, light and UI sources into a RenderFrame.
#pragma once

#include "engine/render/RenderFrame.h"

namespace hr {

class Camera;
class LineRenderer;
class TrailRenderer;
class ParticleSystem;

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
