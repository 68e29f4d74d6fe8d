// The description of one frame that a backend draws: per camera, mesh batches (one instanced draw
// each), one buffer of camera-facing ribbons and particles, then the UI on top. Plain data, built
// by FrameBuilder, no GL in sight.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"

namespace hr {

struct MeshInstance {
  Matrix4x4 model{1};
  Color color;
};

// Every instance of one mesh drawn with one shader kind in one draw call.
struct MeshBatch {
  const Mesh* mesh = nullptr;
  ShaderKind shader = ShaderKind::Lit;
  bool transparent = false;
  bool castShadows = true;
  std::vector<MeshInstance> instances;
};

// Ribbons and particles, already facing the camera, in world space.
struct DynamicVertex {
  Vector3 position;
  Color color;
  // x: distance along the ribbon in widths (stripes), y: -1..1 across, z: stripe amount (0 solid,
  // 1 striped), w: 0 ribbon, 1 round particle (xy then run -1..1 over the disc).
  Vector4 uv;
};

struct CameraPass {
  Matrix4x4 view{1};
  Matrix4x4 projection{1};
  Vector3 position{0};
  int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
  bool clearColor = true;
  bool clearDepth = true;
  bool drawSky = false;  // the sky gradient instead of the background colour
  Color background;
  std::vector<MeshBatch> batches;  // opaque first, then transparent
  std::vector<DynamicVertex> dynamicVertices;
  std::vector<uint32_t> dynamicIndices;
  bool shadows = false;
  Matrix4x4 shadowViewProjection{1};
  // What of the shadow map the pass's fragments can sample (see ShadowSampledBounds).
  Vector4 shadowBounds{-1, -1, 1, 1};
};

struct LightData {
  Vector3 direction{0, -1, 0};  // the way the light travels
  Color color = Color::white();
  float intensity = 1;
  Color ambient;
  Color skyTop, skyBottom;
  float shadowStrength = 0.45f;
  float fogStart = 30, fogEnd = 90;
};

struct FrameStats {
  int meshInstances = 0;
  int batches = 0;
  int dynamicQuads = 0;
  int uiQuads = 0;
  // Draw calls the backend issues for this frame (sky, shadow and colour passes, dynamic and UI).
  int drawCalls = 0;
};

struct RenderFrame {
  int width = 0, height = 0;
  double time = 0;
  LightData light;
  std::vector<CameraPass> passes;
  UiDrawList ui;
  FrameStats stats;

  // Draw calls a backend following this description issues.
  int CountDrawCalls() const;
};

}  // namespace hr
