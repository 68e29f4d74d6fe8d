/*
 * Collects the scene into a RenderFrame: one pass for each active base camera, in depth order,
 * followed by passes for the overlays on its stack. BuildPass sorts a camera's visible renderers
 * into instanced mesh batches, or turns lines, trails and particles into triangles in one dynamic
 * buffer shared by the pass. It sets the pass's view and position first, since the ribbon and
 * billboard code reads them to face the camera. UI and statistics come last, because the counts
 * are taken from the finished frame. Frames and passes are reused between calls, so leftover
 * contents must be cleared or overwritten.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

namespace hr {

// A batch that casts shadows is drawn twice, once into the shadow map. A single pass with sky, one
// such batch, some particles and UI gives 1 + 2 + 1 + 1 = 5.
int RenderFrame::CountDrawCalls() const {
  int n = passes.empty() ? 1 : 0;  // a frame without cameras still clears to the sky
  for (const CameraPass& p : passes) {
    n += p.drawSky ? 1 : 0;
    for (const MeshBatch& b : p.batches) {
      if (b.instances.empty()) continue;
      n += 1;
      if (p.shadows && b.castShadows && !b.transparent) n += 1;
    }
    n += p.dynamicIndices.empty() ? 0 : 1;
  }
  n += ui.Empty() ? 0 : 1;
  return n;
}

namespace {

// The mask has one bit per layer: layer 5 is visible when bit 32 is set.
bool Visible(const Camera& cam, const GameObject& go) { return (cam.cullingMask & (1 << go.Layer())) != 0; }

// Colour is not part of the key because it travels with each instance, so a red and a blue cube
// sharing a mesh and shader land in one batch. The returned reference is good until the next call,
// which may grow the vector.
MeshBatch& BatchFor(std::vector<MeshBatch>& batches, const Mesh* mesh, ShaderKind shader, bool transparent,
                    bool castShadows) {
  for (MeshBatch& b : batches)
    if (b.mesh == mesh && b.shader == shader && b.transparent == transparent && b.castShadows == castShadows) return b;
  batches.push_back({mesh, shader, transparent, castShadows, {}});
  return batches.back();
}

// An orthographic light-space box around what the camera sees nearby, snapped to shadow texels so
// shadows hold still while the camera moves.
Matrix4x4 ShadowMatrix(const Camera& cam, Vector3 lightDir, float distance) {
  const Transform& t = cam.GetTransform();
  const float radius = distance * 0.5f;
  // With distance 60 the radius is 30: the box is centred 30 units ahead of the camera, the
  // light's eye sits 60 units back from that centre, and the far plane lies at 120.
  Vector3 centre = t.Position() + t.Forward() * radius;
  // lookAt breaks down when the view direction is parallel to up, so a nearly vertical light uses
  // the z axis instead.
  const Vector3 up = std::abs(lightDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  Matrix4x4 view = glm::lookAt(centre - lightDir * (radius * 2), centre, up);
  const float texel = 2 * radius / 2048.0f;
  Vector4 origin = view * Vector4(0, 0, 0, 1);
  // The world origin is the fixed reference: moving it onto a whole texel puts the grid in the
  // same place every frame. With texels of 0.03, an origin at 1.00 rounds to 33 texels, 0.99, so
  // the view shifts by -0.01.
  const Vector2 snap(std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y);
  view = glm::translate(Matrix4x4(1), Vector3(snap, 0)) * view;
  const Matrix4x4 proj = glm::ortho(-radius, radius, -radius, radius, 0.05f, radius * 4);
  return proj * view;
}

}  // namespace

// Finds the corners of the convex piece that the camera's view volume and the map have in common,
// then takes their bounds in x and y.
Vector4 ShadowSampledBounds(const Matrix4x4& viewProjection, const Matrix4x4& shadowViewProjection) {
  // In doubles: the view volume's far corners lie a thousand units out.
  const glm::dmat4 toWorld = glm::inverse(glm::dmat4(viewProjection));
  const glm::dmat4 toLight(shadowViewProjection);
  const auto project = [](const glm::dmat4& m, glm::dvec4 p) {
    p = m * p;
    return glm::dvec3(p) / p.w;
  };
  glm::dvec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index choose the x, y and z side. Neighbours in a kFaces row differ
    // in one bit, so each row walks around its face and forms a proper polygon.
    const glm::dvec4 ndc(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
    corner[i] = project(toLight, glm::dvec4(project(toWorld, ndc), 1));
  }
  // Each face of the view volume, clipped to x and y in [-1, 1] and z <= 1 of light space: the
  // clipped faces' corners are the corners of the volume's sampled piece, but for the corners of
  // the map's far square that lie inside the volume (checked below).
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  // Signed distance to a clip plane, zero or more on the kept side. There is no plane at z = -1,
  // so parts of the view nearer to the light than the map's near plane still count.
  const auto inside = [](const glm::dvec3& p, int plane) {
    switch (plane) {
      case 0:
        return p.x + 1;
      case 1:
        return 1 - p.x;
      case 2:
        return p.y + 1;
      case 3:
        return 1 - p.y;
      default:
        return 1 - p.z;
    }
  };
  // Starts inverted, so the bounds stay empty unless some point is added.
  glm::dvec2 lo(1), hi(-1);
  std::vector<glm::dvec3> poly, next;
  for (const auto& face : kFaces) {
    poly.assign({corner[face[0]], corner[face[1]], corner[face[2]], corner[face[3]]});
    for (int plane = 0; plane < 5 && !poly.empty(); ++plane) {
      next.clear();
      for (size_t i = 0; i < poly.size(); ++i) {
        const glm::dvec3& a = poly[i];
        const glm::dvec3& b = poly[(i + 1) % poly.size()];
        const double da = inside(a, plane), db = inside(b, plane);
        if (da >= 0) next.push_back(a);
        // The edge crosses the plane, so da and db differ and the division is defined. With da =
        // 0.5 and db = -1.5 the new corner lies 0.25 of the way from a to b.
        if ((da >= 0) != (db >= 0)) next.push_back(a + (b - a) * (da / (da - db)));
      }
      poly.swap(next);
    }
    for (const glm::dvec3& p : poly) {
      lo = glm::min(lo, glm::dvec2(p));
      hi = glm::max(hi, glm::dvec2(p));
    }
  }
  // If the view volume encloses a corner of the far square, no face passes through that corner and
  // the clipping above misses it. Taking the corner back to camera clip space shows whether it is
  // inside.
  const glm::dmat4 lightToClip = glm::dmat4(viewProjection) * glm::inverse(toLight);
  for (int i = 0; i < 4; ++i) {
    const glm::dvec2 xy(i & 1 ? 1 : -1, i & 2 ? 1 : -1);
    const glm::dvec4 c = lightToClip * glm::dvec4(xy, 1, 1);
    if (c.w > 0 && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w && std::abs(c.z) <= c.w) {
      lo = glm::min(lo, xy);
      hi = glm::max(hi, xy);
    }
  }
  if (lo.x > hi.x || lo.y > hi.y) return {1, 1, -1, -1};
  // Interpolated corners can land slightly outside the square through rounding.
  lo = glm::clamp(lo, -1.0, 1.0);
  hi = glm::clamp(hi, -1.0, 1.0);
  return {static_cast<float>(lo.x), static_cast<float>(lo.y), static_cast<float>(hi.x), static_cast<float>(hi.y)};
}

void FrameBuilder::Build(RenderFrame& frame, int width, int height) {
  Engine& engine = Engine::Current();
  RenderWorld& world = RenderWorld::Current();
  frame.width = width;
  frame.height = height;
  frame.time = engine.GetTimeState().time;
  const RenderSettings& rs = world.settings;

  LightData& light = frame.light;
  light.ambient = rs.ambientLight;
  light.skyTop = rs.skyTop;
  light.skyBottom = rs.skyBottom;
  light.shadowStrength = rs.shadowStrength;
  light.fogStart = rs.fogStart;
  light.fogEnd = rs.fogEnd;
  bool shadowsOn = false;
  if (Light* l = world.MainLight()) {
    light.direction = V3::Normalized(l->GetTransform().Forward());
    light.color = l->color;
    light.intensity = l->intensity;
    shadowsOn = l->shadows;
  } else {
    // Without a main light the direction still has to be a usable unit vector, while black and
    // zero intensity remove its contribution.
    light.direction = V3::Normalized(Vector3(0.3f, -1, 0.5f));
    light.color = Color::black();
    light.intensity = 0;
  }

  std::vector<Camera*> bases;
  for (Camera* c : Camera::AllCameras())
    if (c && c->IsActiveAndEnabled() && c->renderType == Camera::RenderType::Base) bases.push_back(c);
  // Lower depth comes first, and cameras of equal depth keep their listed order.
  std::stable_sort(bases.begin(), bases.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  size_t used = 0;
  auto nextPass = [&]() -> CameraPass& {
    // Growing the vector can move the passes, which invalidates references handed out earlier. The
    // base pass is therefore completely filled in before the first overlay asks for its own.
    if (used == frame.passes.size()) frame.passes.emplace_back();
    CameraPass& p = frame.passes[used++];
    for (MeshBatch& b : p.batches) b.instances.clear();
    p.dynamicVertices.clear();
    p.dynamicIndices.clear();
    return p;
  };
  for (Camera* base : bases) {
    CameraPass& pass = nextPass();
    BuildPass(frame, pass, *base, light, shadowsOn);
    // BuildPass leaves the clear flags alone, so they are set for each pass; a reused one would
    // otherwise keep last frame's.
    pass.clearColor =
        base->clearFlags == Camera::ClearFlags::Skybox || base->clearFlags == Camera::ClearFlags::SolidColor;
    pass.drawSky = base->clearFlags == Camera::ClearFlags::Skybox;
    pass.clearDepth = base->clearFlags != Camera::ClearFlags::Nothing;
    for (const Ref<Camera>& overlay : base->CameraStack()) {
      Camera* o = overlay.Get();
      if (!o || !o->IsActiveAndEnabled() || o == base) continue;
      CameraPass& op = nextPass();
      BuildPass(frame, op, *o, light, false);
      // An overlay keeps what the base drew, and sees it through its own viewport.
      op.clearColor = false;
      op.drawSky = false;
      op.clearDepth = true;
    }
  }
  // Drops passes left over from a frame that had more cameras.
  frame.passes.resize(used);

  frame.ui.Clear();
  world.DrawUi(frame.ui);

  FrameStats& s = frame.stats;
  s = {};
  for (const CameraPass& p : frame.passes) {
    for (const MeshBatch& b : p.batches) {
      s.meshInstances += static_cast<int>(b.instances.size());
      s.batches += b.instances.empty() ? 0 : 1;
    }
    // Ribbon segments and billboards both use six indices per quad, so 18 indices count as 3.
    s.dynamicQuads += static_cast<int>(p.dynamicIndices.size() / 6);
  }
  s.uiQuads = frame.ui.QuadCount();
  s.drawCalls = frame.CountDrawCalls();
}

void FrameBuilder::BuildPass(RenderFrame& frame, CameraPass& pass, const Camera& cam, const LightData& light,
                             bool shadowsOn) {
  pass.view = cam.WorldToCameraMatrix();
  pass.projection = cam.ProjectionMatrix();
  pass.position = cam.GetTransform().Position();
  pass.background = cam.backgroundColor;
  const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
  pass.viewportX = static_cast<int>(std::lround(cam.rect.x * w));
  pass.viewportY = static_cast<int>(std::lround(cam.rect.y * h));
  // A very thin rect still gets one pixel: 0.0001 of 1280 rounds to 0 and is raised to 1.
  pass.viewportWidth = std::max(1, static_cast<int>(std::lround(cam.rect.width * w)));
  pass.viewportHeight = std::max(1, static_cast<int>(std::lround(cam.rect.height * h)));
  pass.shadows = shadowsOn;
  // With shadows off, a reused pass keeps its old matrix and bounds, so pass.shadows must be
  // checked before reading them.
  if (shadowsOn) {
    pass.shadowViewProjection = ShadowMatrix(cam, light.direction, RenderWorld::Current().settings.shadowDistance);
    pass.shadowBounds = ShadowSampledBounds(pass.projection * pass.view, pass.shadowViewProjection);
  }

  std::vector<MeshBatch>& batches = pass.batches;
  for (Renderer* r : RenderWorld::Current().Renderers()) {
    const GameObject& go = r->GetGameObject();
    if (!Visible(cam, go) || go.IsBeingDestroyed()) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      const Mesh* mesh = mr->GetMesh().get();
      if (!mesh || mesh->Indices().empty()) continue;
      const Material* mat = mr->DrawMaterial();
      // A renderer without a material is drawn lit, opaque and white.
      const ShaderKind shader = mat ? mat->Shader() : ShaderKind::Lit;
      const bool transparent = mat && mat->transparent;
      MeshBatch& b = BatchFor(batches, mesh, shader, transparent, mr->castShadows);
      b.instances.push_back({mr->GetTransform().LocalToWorldMatrix(), mat ? mat->EffectiveColor() : Color::white()});
    } else if (auto* line = dynamic_cast<LineRenderer*>(r)) {
      AddLine(pass, *line, frame.time);
    } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
      AddTrail(pass, *trail, frame.time);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
      AddParticles(pass, *ps, pass.view);
    }
  }
  // Opaque batches first; empty batches (kept for their buffers) go last.
  std::stable_sort(batches.begin(), batches.end(), [](const MeshBatch& a, const MeshBatch& b) {
    // Rank 2 gathers the empty batches at the tail, where the loop below can pop them. Within a
    // rank the existing order stays; transparent batches are not sorted by distance.
    auto rank = [](const MeshBatch& m) { return m.instances.empty() ? 2 : (m.transparent ? 1 : 0); };
    return rank(a) < rank(b);
  });
  while (!batches.empty() && batches.back().instances.empty()) batches.pop_back();
}

// Emits two vertices per point, half a width to either side and square to the view, and joins
// consecutive pairs with a quad. widths and colors need an entry for each point.
void FrameBuilder::AddRibbon(CameraPass& pass, const std::vector<Vector3>& pts, const std::vector<float>& widths,
                             const std::vector<Color>& colors, float stripe, float uvOffset) {
  const size_t n = pts.size();
  if (n < 2) return;
  auto& verts = pass.dynamicVertices;
  auto& idx = pass.dynamicIndices;
  float along = 0;
  float avgWidth = 0;
  for (float w : widths) avgWidth += w;
  // The floor keeps the division for u defined when the widths are all zero.
  avgWidth = std::max(avgWidth / static_cast<float>(n), 1e-4f);
  bool havePrev = false;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) along += V3::Distance(pts[i], pts[i - 1]);
    // Interior points take their direction from both neighbours, and the two ends from their
    // single one.
    const Vector3 a = pts[i > 0 ? i - 1 : i], b = pts[i + 1 < n ? i + 1 : i];
    Vector3 tangent = b - a;
    Vector3 toCam = pass.position - pts[i];
    Vector3 side = glm::cross(tangent, toCam);
    const float len = glm::length(side);
    if (len < 1e-8f) {
      havePrev = false;  // seen end-on: skip this joint
      continue;
    }
    side *= widths[i] * 0.5f / len;
    const auto base = static_cast<uint32_t>(verts.size());
    // Measuring length in units of twice the average width keeps the pattern's proportions: at
    // width 0.1, one unit of length advances u by 5.
    const float u = along / (2 * avgWidth) - uvOffset;
    verts.push_back({pts[i] - side, colors[i], Vector4(u, -1, stripe, 0)});
    verts.push_back({pts[i] + side, colors[i], Vector4(u, 1, stripe, 0)});
    // Indices count from the start of the shared buffer. With base = 2 the quad is 0, 1, 3 and 0,
    // 3, 2. After a skipped joint there is no pair to connect to, so the ribbon has a gap there.
    if (havePrev) idx.insert(idx.end(), {base - 2, base - 1, base + 1, base - 2, base + 1, base});
    havePrev = true;
  }
}

void FrameBuilder::AddLine(CameraPass& pass, const LineRenderer& line, double time) {
  points_ = line.WorldPositions();
  if (line.loop && points_.size() > 2) points_.push_back(points_.front());
  const size_t n = points_.size();
  if (n < 2) return;
  const Material* mat = line.DrawMaterial();
  const Color tint = mat ? mat->EffectiveColor() : Color::white();
  widths_.resize(n);
  colors_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // The check above guarantees n - 1 is at least 1. A closed triangle has four points, at t = 0,
    // 1/3, 2/3 and 1, so it returns to its first point with the end width and colour.
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    widths_[i] = Mathf::Lerp(line.startWidth, line.endWidth, t) * line.widthMultiplier;
    colors_[i] = Color::Lerp(line.startColor, line.endColor, t) * tint;
  }
  const bool striped = mat && mat->Shader() == ShaderKind::Line;
  const float panner = mat ? mat->GetVector("_PannerSpeed").x : 0;
  // The offset is wrapped in double before narrowing, since a float loses fine steps as time
  // grows. Time 10000 at speed 0.5 gives 5000, which wraps to 904.
  AddRibbon(pass, points_, widths_, colors_, striped ? 1.0f : 0.0f,
            static_cast<float>(std::fmod(time * static_cast<double>(panner), 1024.0)));
}

void FrameBuilder::AddTrail(CameraPass& pass, const TrailRenderer& trail, double time) {
  points_.clear();
  widths_.clear();
  colors_.clear();
  const Material* mat = trail.DrawMaterial();
  const Color tint = mat ? mat->EffectiveColor() : Color::white();
  auto add = [&](Vector3 p, float age) {
    points_.push_back(p);
    widths_.push_back(Mathf::Lerp(trail.startWidth, trail.endWidth, age));
    colors_.push_back(Color::Lerp(trail.startColor, trail.endColor, age) * tint);
  };
  // Oldest first, then the live head at the object.
  for (const auto& p : trail.Points()) add(p.position, trail.Age01(p));
  // Joins the newest recorded point to the object's current position. Once emitting stops the head
  // is left out, so the remaining trail doesn't stretch after the object.
  if (trail.emitting && !trail.Points().empty()) add(trail.GetTransform().Position(), 0);
  (void)time;
  AddRibbon(pass, points_, widths_, colors_, 0, 0);
}

void FrameBuilder::AddParticles(CameraPass& pass, const ParticleSystem& ps, const Matrix4x4& view) {
  if (ps.Particles().empty()) return;
  // The first two rows of the view rotation are the camera's right and up axes in world space; glm
  // indexes by column first, hence view[column][row].
  const Vector3 right(view[0][0], view[1][0], view[2][0]);
  const Vector3 up(view[0][1], view[1][1], view[2][1]);
  const Material* mat = ps.DrawMaterial();
  const Color tint = mat ? mat->EffectiveColor() : Color::white();
  const bool local = ps.simulationSpace == ParticleSystem::SimulationSpace::Local;
  const Matrix4x4& m = ps.GetTransform().LocalToWorldMatrix();
  auto& verts = pass.dynamicVertices;
  auto& idx = pass.dynamicIndices;
  for (const auto& p : ps.Particles()) {
    // Local particles have their centre moved to world space, but their size is not scaled by the
    // transform.
    const Vector3 c = local ? Vector3(m * Vector4(p.position, 1)) : p.position;
    const float half = ps.CurrentSize(p) * 0.5f;
    const Color col = ps.CurrentColor(p) * tint;
    if (col.a <= 0 || half <= 0) continue;
    const Vector3 r = right * half, u = up * half;
    const auto base = static_cast<uint32_t>(verts.size());
    // The corners run from -1 to 1 around the centre. The last component is 1 here and 0 in
    // ribbons, which tells the two kinds apart in the shared buffer.
    verts.push_back({c - r - u, col, Vector4(-1, -1, 0, 1)});
    verts.push_back({c + r - u, col, Vector4(1, -1, 0, 1)});
    verts.push_back({c + r + u, col, Vector4(1, 1, 0, 1)});
    verts.push_back({c - r + u, col, Vector4(-1, 1, 0, 1)});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

}  // namespace hr
