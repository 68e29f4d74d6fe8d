/*
 * Handles which material a renderer draws with and keeps renderers and lights registered while
 * they are enabled. One pointer serves for both the shared material and the private instance; a
 * flag tells which it is.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderWorld.h"

namespace hr {

void Renderer::SetSharedMaterial(std::shared_ptr<hr::Material> material) {
  shared_ = std::move(material);
  // Clearing the flag makes the next Material() call clone again instead of editing the shared
  // object.
  ownsInstance_ = false;
}

hr::Material& Renderer::Material() {
  if (!ownsInstance_) {
    shared_ = shared_ ? shared_->Clone() : std::make_shared<hr::Material>("Default-Material (Instance)");
    ownsInstance_ = true;
  }
  return *shared_;
}

void Renderer::SetMaterial(std::shared_ptr<hr::Material> material) {
  shared_ = std::move(material);
  // Null is not an instance: a later Material() then builds the default one.
  ownsInstance_ = shared_ != nullptr;
}

void Renderer::OnEnable() { RenderWorld::Current().Add(*this); }
void Renderer::OnDisable() { RenderWorld::Current().Remove(*this); }

void Light::OnEnable() { RenderWorld::Current().Add(*this); }
void Light::OnDisable() { RenderWorld::Current().Remove(*this); }

GameObject& CreatePrimitive(PrimitiveType type, std::string name, std::shared_ptr<hr::Material> material,
                            Transform* parent) {
  GameObject& go = GameObject::Create(std::move(name));
  if (parent) go.GetTransform().SetParent(parent, false);
  go.AddComponent<MeshRenderer>(GetPrimitiveMesh(type), std::move(material));
  return go;
}

}  // namespace hr
