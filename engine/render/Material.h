// Materials: a shader kind and named colour and vector properties ("_BaseColor", "_Color",
// "_PannerSpeed", ...). Renderers share a material or own an instance cloned from it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace hr {

enum class ShaderKind {
  Lit,       // lit by the directional light and ambient, receives shadows
  Unlit,     // flat colour
  Line,      // ribbons with a panning stripe, speed from "_PannerSpeed".x
  Particle,  // soft round billboards
};

class Material {
 public:
  explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  // A copy named "<name> (Instance)", with its own id.
  std::shared_ptr<Material> Clone() const;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  uint64_t Id() const { return id_; }
  ShaderKind Shader() const { return shader_; }
  void SetShader(ShaderKind shader) { shader_ = shader; }

  // Setting a property that does not exist adds it. Reading an absent colour gives white, an absent
  // vector gives zero, so an unset tint leaves the colour as it is.
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name) const;
  bool HasColor(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value);
  Vector4 GetVector(std::string_view name) const;
  bool HasVector(std::string_view name) const;
  void SetFloat(std::string_view name, float value) { SetVector(name, Vector4(value, 0, 0, 0)); }
  float GetFloat(std::string_view name) const { return GetVector(name).x; }

  using ColorTable = std::map<std::string, Color, std::less<>>;
  using VectorTable = std::map<std::string, Vector4, std::less<>>;
  // Every property at once (content files write them as one table each); setting replaces them all.
  const ColorTable& Colors() const { return colors_; }
  void SetColors(ColorTable colors);
  const VectorTable& Vectors() const { return vectors_; }
  void SetVectors(VectorTable vectors);

  // The main colour, "_Color" (the shorthand property of the managed engine).
  Color GetMainColor() const { return GetColor("_Color"); }
  void SetMainColor(Color c) { SetColor("_Color", c); }
  // The colour the shaders draw with: "_BaseColor" times "_Color".
  Color EffectiveColor() const;

  // Alpha-blended (drawn after the opaque geometry, no depth writes).
  bool transparent = false;

  // Bumped on every change.
  uint64_t Version() const { return version_; }

 private:
  std::string name_;
  uint64_t id_;
  ShaderKind shader_;
  ColorTable colors_;
  VectorTable vectors_;
  uint64_t version_ = 1;
};

// A new material with "_BaseColor" set; lines, particles and see-through colours are transparent.
std::shared_ptr<Material> MakeMaterial(std::string name, Color baseColor, ShaderKind shader = ShaderKind::Lit);

}  // namespace hr
