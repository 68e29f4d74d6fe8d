// Renderers: components that put something on screen. A renderer draws with its shared material,
// or with its own instance once Material() has been asked for (cloned on first access, like the
// managed engine's `material` property), so tinting one object leaves the others alone.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace hr {

class Renderer : public Behaviour {
 public:
  Renderer() = default;

  // The material shared with other renderers. Setting it drops this renderer's instance.
  const std::shared_ptr<hr::Material>& SharedMaterial() const { return shared_; }
  void SetSharedMaterial(std::shared_ptr<hr::Material> material);
  // This renderer's own instance: the first call clones the shared material (or a default one) and
  // uses the clone from then on.
  hr::Material& Material();
  void SetMaterial(std::shared_ptr<hr::Material> material);
  bool HasMaterialInstance() const { return ownsInstance_; }
  // What the frame draws with: the instance, else the shared material, else null.
  const hr::Material* DrawMaterial() const { return shared_.get(); }

  bool castShadows = true;
  int sortingOrder = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  std::shared_ptr<hr::Material> shared_;
  bool ownsInstance_ = false;
  int worldIndex_ = -1;
};

// Draws a mesh with the object's transform.
class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveType primitive) : mesh_(GetPrimitiveMesh(primitive)) {}
  MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<hr::Material> material) : mesh_(std::move(mesh)) {
    SetSharedMaterial(std::move(material));
  }

  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<const Mesh> mesh_;
};

// The directional light (the first enabled one lights the scene). It shines along its transform's
// forward axis.
class Light : public Behaviour {
 public:
  Color color{1, 0.97f, 0.92f, 1};
  float intensity = 0.7f;
  bool shadows = true;

  void OnEnable() override;
  void OnDisable() override;
};

// Scene-wide look: ambient light, the sky gradient and shadow reach.
struct RenderSettings {
  Color ambientLight{0.46f, 0.49f, 0.56f, 1};
  float fogStart = 30;  // distance from the camera where geometry starts fading into the sky
  float fogEnd = 90;
  Color skyTop{0.494f, 0.784f, 0.961f, 1};   // #7EC8F5
  Color skyBottom{0.867f, 0.945f, 1.0f, 1};  // #DDF1FF
  float shadowDistance = 40;                 // shadows are cast within this distance of the camera
  float shadowStrength = 0.45f;              // how dark a full shadow is, 0..1
};

// Creates a game object with a MeshRenderer of the given primitive and material.
GameObject& CreatePrimitive(PrimitiveType type, std::string name, std::shared_ptr<hr::Material> material,
                            Transform* parent = nullptr);

}  // namespace hr
