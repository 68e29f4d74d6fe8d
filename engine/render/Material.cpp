/*
 * Keeps named colour and vector properties for a shader kind and gives each material object its
 * own id. The property setters raise the version, so a reader that remembers id and version can
 * tell when a property was set. MakeMaterial uses the same setter after construction.
 */
#include "engine/render/Material.h"

#include <atomic>

namespace hr {

namespace {
std::atomic<uint64_t> nextMaterialId{1};
}

Material::Material(std::string name, ShaderKind shader)
    : name_(std::move(name)), id_(nextMaterialId++), shader_(shader) {}

// The copy draws a new id, and its version starts again at 1 because version_ is not carried over.
Material::Material(const Material& other)
    : transparent(other.transparent),
      name_(other.name_),
      id_(nextMaterialId++),
      shader_(other.shader_),
      colors_(other.colors_),
      vectors_(other.vectors_) {}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  // Cloning a clone appends the suffix a second time.
  m->name_ = name_ + " (Instance)";
  return m;
}

void Material::SetColor(std::string_view name, Color value) {
  // The lookup compares the string_view directly; a std::string is built only when the key is new.
  auto it = colors_.find(name);
  if (it == colors_.end())
    colors_.emplace(std::string(name), value);
  else
    it->second = value;
  ++version_;
}

Color Material::GetColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::white() : it->second;
}

bool Material::HasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }

void Material::SetVector(std::string_view name, Vector4 value) {
  auto it = vectors_.find(name);
  if (it == vectors_.end())
    vectors_.emplace(std::string(name), value);
  else
    it->second = value;
  ++version_;
}

Vector4 Material::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4(0) : it->second;
}

bool Material::HasVector(std::string_view name) const { return vectors_.find(name) != vectors_.end(); }

void Material::SetColors(ColorTable colors) {
  colors_ = std::move(colors);
  ++version_;
}

void Material::SetVectors(VectorTable vectors) {
  vectors_ = std::move(vectors);
  ++version_;
}

// An absent colour reads as white, so with one of the two unset the product is simply the other.
Color Material::EffectiveColor() const { return GetColor("_BaseColor") * GetColor("_Color"); }

std::shared_ptr<Material> MakeMaterial(std::string name, Color baseColor, ShaderKind shader) {
  auto m = std::make_shared<Material>(std::move(name), shader);
  m->SetColor("_BaseColor", baseColor);
  // Decided once, here: a later SetColor with a lower alpha leaves the flag as it is.
  m->transparent = baseColor.a < 1.0f || shader == ShaderKind::Line || shader == ShaderKind::Particle;
  return m;
}

}  // namespace hr
