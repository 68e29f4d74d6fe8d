// The rendering components as content files see them: cameras, lights, renderers (mesh by
// primitive name, material written inline), lines, trails and particle systems.
#include <fmt/format.h>

#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace hr::reflect {

// A mesh is named by its primitive ("Cube", "Sphere", ...). A name that is not a primitive is an
// error at load, so a misspelt mesh is reported instead of drawing nothing. A mesh built in code is
// written by its own name, which reads back as an error rather than as a silent other shape.
template <>
struct Codec<std::shared_ptr<const Mesh>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d{Kind::String, "Mesh", typeid(std::shared_ptr<const Mesh>)};
    return d;
  }
  static void Write(const std::shared_ptr<const Mesh>& v, Json& out, WriteContext&) {
    if (v)
      out = v->Name();
    else
      out = nullptr;
  }
  static bool Read(std::shared_ptr<const Mesh>& v, const Json& in, ReadContext& ctx) {
    if (in.is_null()) {
      v.reset();
      return true;
    }
    if (!in.is_string()) {
      ctx.Error(fmt::format("expected a primitive mesh name, got {}", in.dump()));
      return false;
    }
    const auto name = in.get<std::string>();
    const auto type = PrimitiveTypeFromName(name);
    if (!type) {
      ctx.Error(
          fmt::format("unknown mesh \"{}\" (expected Cube, Sphere, Cylinder, Capsule, Torus, Plane or Quad)", name));
      return false;
    }
    v = GetPrimitiveMesh(*type);
    return true;
  }
  static void Copy(std::shared_ptr<const Mesh>& dst, const std::shared_ptr<const Mesh>& src, CloneContext&) {
    dst = src;
  }
};

// A material's property table: {"_BaseColor": "#FF8800", ...}. Reading replaces the whole table, as
// a list does; one bad entry leaves the table as it was.
template <class V>
struct Codec<std::map<std::string, V, std::less<>>> {
  using Table = std::map<std::string, V, std::less<>>;
  static const TypeDesc& Desc() {
    static const TypeDesc d{Kind::Record, fmt::format("Dictionary<string, {}>", Codec<V>::Desc().name), typeid(Table)};
    return d;
  }
  static void Write(const Table& v, Json& out, WriteContext& ctx) {
    out = Json::object();
    for (const auto& [k, value] : v) Codec<V>::Write(value, out[k], ctx);
  }
  static bool Read(Table& v, const Json& in, ReadContext& ctx) {
    if (!in.is_object()) {
      ctx.Error(fmt::format("expected an object of named values, got {}", in.dump()));
      return false;
    }
    Table fresh;
    bool ok = true;
    for (const auto& [k, j] : in.items()) {
      ReadContext::Scope s(ctx, k);
      V value{};
      if (Codec<V>::Read(value, j, ctx))
        fresh.emplace(k, value);
      else
        ok = false;
    }
    if (ok) v = std::move(fresh);
    return ok;
  }
  static void Copy(Table& dst, const Table& src, CloneContext&) { dst = src; }
};

// A renderer's material, written inline as its fields. Read into a fresh copy, so a material shared
// with other renderers is never changed under them and nothing changes when the text is bad; a
// copied renderer shares its original's material.
template <>
struct Codec<std::shared_ptr<Material>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc r{Kind::Record, "Material", typeid(std::shared_ptr<Material>)};
      r.target = typeid(Material);
      return r;
    }();
    return d;
  }
  static void Write(const std::shared_ptr<Material>& v, Json& out, WriteContext& ctx) {
    if (v)
      WriteRecord(typeid(Material), v.get(), out, ctx);
    else
      out = nullptr;
  }
  static bool Read(std::shared_ptr<Material>& v, const Json& in, ReadContext& ctx) {
    if (in.is_null()) {
      v.reset();
      return true;
    }
    auto fresh = v ? std::make_shared<Material>(*v) : std::make_shared<Material>();
    if (!ReadRecord(typeid(Material), "hr::Material", fresh.get(), in, ctx)) return false;
    v = std::move(fresh);
    return true;
  }
  static void Copy(std::shared_ptr<Material>& dst, const std::shared_ptr<Material>& src, CloneContext&) { dst = src; }
};

}  // namespace hr::reflect

namespace hr::render_detail {
using reflect::RegisterEnum;
[[maybe_unused]] static const bool kEnumsRegistered =
    RegisterEnum<Camera::RenderType>("Camera.RenderType",
                                     {{"Base", Camera::RenderType::Base}, {"Overlay", Camera::RenderType::Overlay}}) &&
    RegisterEnum<Camera::ClearFlags>("Camera.ClearFlags", {{"Skybox", Camera::ClearFlags::Skybox},
                                                           {"SolidColor", Camera::ClearFlags::SolidColor},
                                                           {"Depth", Camera::ClearFlags::Depth},
                                                           {"Nothing", Camera::ClearFlags::Nothing}}) &&
    RegisterEnum<ShaderKind>("ShaderKind", {{"Lit", ShaderKind::Lit},
                                            {"Unlit", ShaderKind::Unlit},
                                            {"Line", ShaderKind::Line},
                                            {"Particle", ShaderKind::Particle}}) &&
    RegisterEnum<ParticleSystem::SimulationSpace>(
        "ParticleSystem.SimulationSpace",
        {{"Local", ParticleSystem::SimulationSpace::Local}, {"World", ParticleSystem::SimulationSpace::World}}) &&
    RegisterEnum<ParticleSystem::ShapeType>("ParticleSystem.ShapeType", {{"Point", ParticleSystem::ShapeType::Point},
                                                                         {"Sphere", ParticleSystem::ShapeType::Sphere},
                                                                         {"Cone", ParticleSystem::ShapeType::Cone}});
}  // namespace hr::render_detail

HR_REFLECT(hr::Camera) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(fieldOfView);
  HR_FIELD(nearClipPlane);
  HR_FIELD(farClipPlane);
  HR_FIELD(orthographic);
  HR_FIELD(orthographicSize);
  HR_FIELD(depth);
  HR_FIELD(rect);
  HR_FIELD(lensShift);
  HR_FIELD(renderType);
  HR_FIELD(clearFlags);
  HR_FIELD(backgroundColor);
  HR_FIELD(cullingMask);
  // Through AddToStack, so a file cannot put a camera in its own stack or twice in one.
  t.Property(
      "cameraStack", [](const hr::Camera& c) { return c.CameraStack(); },
      [](hr::Camera& c, std::vector<hr::Ref<hr::Camera>> stack) {
        c.CameraStack().clear();
        for (const auto& overlay : stack)
          if (overlay) c.AddToStack(*overlay);
      });
}

HR_REFLECT(hr::Light) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(color);
  HR_FIELD(intensity);
  HR_FIELD(shadows);
}

HR_REFLECT(hr::Material) {
  HR_PROPERTY(name, Name, SetName);
  HR_PROPERTY(shader, Shader, SetShader);
  HR_FIELD(transparent);
  HR_PROPERTY(colors, Colors, SetColors);
  HR_PROPERTY(vectors, Vectors, SetVectors);
}

HR_REFLECT(hr::Renderer) {
  HR_BASE(hr::Behaviour);
  HR_PROPERTY(material, SharedMaterial, SetSharedMaterial);
  HR_FIELD(castShadows);
  HR_FIELD(sortingOrder);
}

HR_REFLECT(hr::MeshRenderer) {
  HR_BASE(hr::Renderer);
  HR_PROPERTY(mesh, GetMesh, SetMesh);
}

HR_REFLECT(hr::LineRenderer) {
  HR_BASE(hr::Renderer);
  HR_FIELD(useWorldSpace);
  HR_FIELD(loop);
  HR_FIELD(startWidth);
  HR_FIELD(endWidth);
  HR_FIELD(widthMultiplier);
  HR_FIELD(startColor);
  HR_FIELD(endColor);
  t.Property("positions", &hr::LineRenderer::Positions,
             [](hr::LineRenderer& l, std::vector<hr::Vector3> p) { l.SetPositions(p); });
}

HR_REFLECT(hr::TrailRenderer) {
  HR_BASE(hr::Renderer);
  HR_FIELD(time);
  HR_FIELD(minVertexDistance);
  HR_FIELD(startWidth);
  HR_FIELD(endWidth);
  HR_FIELD(startColor);
  HR_FIELD(endColor);
  HR_FIELD(emitting);
}

HR_REFLECT(hr::MinMax) {
  HR_FIELD(min);
  HR_FIELD(max);
}

HR_REFLECT(hr::ParticleSystem::Burst) {
  HR_FIELD(time);
  HR_FIELD(count);
}

HR_REFLECT(hr::ParticleSystem) {
  HR_BASE(hr::Renderer);
  HR_FIELD(duration);
  HR_FIELD(looping);
  HR_FIELD(playOnAwake);
  HR_FIELD(startLifetime);
  HR_FIELD(startSpeed);
  HR_FIELD(startSize);
  HR_FIELD(startColor);
  HR_FIELD(gravityModifier);
  HR_FIELD(maxParticles);
  HR_FIELD(simulationSpace);
  HR_FIELD(useUnscaledTime);
  HR_FIELD(rateOverTime);
  HR_FIELD(bursts);
  HR_FIELD(shape);
  HR_FIELD(shapeRadius);
  HR_FIELD(coneAngle);
  HR_FIELD(sizeOverLifetimeStart);
  HR_FIELD(sizeOverLifetimeEnd);
  HR_FIELD(colorOverLifetimeStart);
  HR_FIELD(colorOverLifetimeEnd);
}
