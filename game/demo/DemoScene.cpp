/*
 * Brings in the demo scene from scenes/demo.json: the registered builder only reads that file, and
 * a separate check reports when it is absent. The one behaviour defined in code is an orbiting
 * component, whose reflected radius and speed scene content can set.
 */
#include "game/demo/DemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AssetFile.h"
#include "engine/reflect/Reflect.h"

namespace hr::app {

namespace {

// Circles its start point, so the trail has something to follow.
class DemoOrbit : public Behaviour {
 public:
  float radius = 0.8f;
  float speed = 3.0f;  // radians per second
  // The centre lies one radius to the left of the placed position, so angle 0 gives back exactly
  // that position and the first frame doesn't jump.
  void Start() override { centre_ = GetTransform().LocalPosition() - Vector3(radius, 0, 0); }
  void Update() override {
    angle_ += speed * Time::DeltaTime();
    // Height follows twice the angle, so the object rises and dips by 0.15 twice per turn. At 3
    // radians per second a turn takes about 2.1 seconds.
    GetTransform().SetLocalPosition(
        centre_ + Vector3(std::cos(angle_) * radius, std::sin(angle_ * 2) * 0.15f, std::sin(angle_) * radius));
  }

 private:
  Vector3 centre_{0};
  float angle_ = 0;
};

}  // namespace
}  // namespace hr::app

HR_REFLECT(hr::app::DemoOrbit) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(radius);
  HR_FIELD(speed);
}

namespace hr::app {

void BuildDemoScene(Scene& scene) {
  std::vector<std::string> errors;
  if (!LoadSceneFile(Assets::Root() / "scenes" / (std::string(kDemoSceneName) + ".json"), scene, errors))
    for (const auto& e : errors) Log::Error(e);
}

std::vector<std::string> CheckDemoScene(const std::filesystem::path& assetsRoot) {
  const auto file = assetsRoot / "scenes" / (std::string(kDemoSceneName) + ".json");
  if (!AssetFile::Exists(file))
    return {file.string() + ": the scene 'demo' (--scene demo, the golden image) is missing"};
  return {};
}

void RegisterDemoScene(SceneManager& scenes) {
  auto list = scenes.BuildList();
  // Registering again must not list the name twice; the builder is set either way.
  if (scenes.BuildIndexOf(kDemoSceneName) < 0) {
    list.emplace_back(kDemoSceneName);
    scenes.SetBuildList(list);
  }
  scenes.RegisterBuilder(kDemoSceneName, BuildDemoScene);
}

}  // namespace hr::app
