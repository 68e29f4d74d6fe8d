/*
 * Builds the Level scene and the designs its controllers list as real objects, then inspects their
 * components for gaps that loading alone accepts. Check points the asset root at the folder under
 * test, loads the scene file into a temporary scene and hands each listed design to CheckDesign,
 * which appends to the same error list. Both work inside a batch and destroy the objects they
 * built before returning. The asset root is shared state: it is replaced before anything loads and
 * put back last.
 */
#include "game/level/LevelContentCheck.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/AssetFile.h"
#include "game/core/GameSettings.h"
#include "game/level/LevelController.h"
#include "game/level/LevelDesign.h"
#include "game/level/ShootingGame.h"

namespace LevelContentCheck {

namespace {

// Climbs the parents and puts each name in front, so a Corner under Platform under Root gives
// "Root/Platform/Corner".
std::string ObjectPath(const hr::GameObject& go) {
  std::string path = go.Name();
  for (const hr::Transform* t = go.GetTransform().Parent(); t; t = t->Parent())
    path = t->GetGameObject().Name() + "/" + path;
  return path;
}

void CheckDesign(const hr::Prefab& design, std::vector<std::string>& errors) {
  const std::string file = design.File().string();
  std::vector<std::string> buildErrors;  // reported by the general check of the templates
  hr::Engine& engine = hr::Engine::Current();
  hr::Engine::Batch batch(engine);
  hr::GameObject* root = hr::BuildPrefab(design, nullptr, buildErrors);
  if (!root) return;
  const LD* ld = root->GetComponent<LD>();
  const std::string at = file + ": object '" + ObjectPath(*root) + "', component 'LD'";
  if (!ld) {
    errors.push_back(file + ": object '" + root->Name() + "': a level design has an LD on its root");
  } else {
    // Counts the filled slots only: a list of three with one empty slot reports that slot, counts
    // 2 and still meets the minimum of two.
    int platforms = 0;
    for (size_t i = 0; i < ld->shootingPlatforms.size(); ++i) {
      const BasicShootingGame* p = ld->shootingPlatforms[i].Get();
      if (!p) {
        errors.push_back(fmt::format("{}, field 'shootingPlatforms[{}]': no platform", at, i));
        continue;
      }
      ++platforms;
      const std::string pAt = file + ": object '" + ObjectPath(p->GetGameObject()) + "', component 'BasicShootingGame'";
      if (!p->Corner()) errors.push_back(pAt + ", field 'corner': a platform needs the corner its player stands on");
      if (!p->Basket()) errors.push_back(pAt + ", field 'basket': a platform needs its basket");
      if (p->ShootAttempts() < 1)
        errors.push_back(fmt::format("{}, field 'shootAttempt': {} shot(s); a platform gives at least one", pAt,
                                     p->ShootAttempts()));
    }
    if (platforms < 2)
      errors.push_back(fmt::format("{}, field 'shootingPlatforms': {} platform(s); a level design needs two or more",
                                   at, platforms));
    for (size_t i = 0; i < ld->bonusBallTresholds.size(); ++i) {
      const float t = ld->bonusBallTresholds[i];
      // The negated range test also catches NaN, which fails both comparisons; testing t < 0 || t
      // > 1 would let it pass.
      if (!(t >= 0.0f && t <= 1.0f))
        errors.push_back(fmt::format("{}, field 'bonusBallTresholds[{}]': {} is outside [0, 1]", at, i, t));
    }
  }
  // Runs whether or not an LD was found, so the built design never stays behind for the next
  // check.
  engine.DestroyImmediate(root);
}

}  // namespace

std::vector<std::string> Check(const std::filesystem::path& root) {
  std::vector<std::string> errors;
  const std::filesystem::path sceneFile = root / "scenes" / "Level.json";
  // Leaves before the asset root is changed, so this early return has nothing to restore.
  if (!hr::AssetFile::Exists(sceneFile)) {
    errors.push_back(sceneFile.string() + ": the Level scene is missing");
    return errors;
  }
  hr::Engine& engine = hr::Engine::Current();
  const std::filesystem::path previous = hr::Assets::Root();
  hr::Assets::SetRoot(root);
  hr::Scene& scene = engine.Scenes().CreateScene("(checking levels) Level");
  {
    hr::Engine::Batch batch(engine);
    std::vector<std::string> sceneErrors;  // reported by the general check of the scenes
    if (hr::LoadSceneFile(sceneFile, scene, sceneErrors)) {
      std::vector<LevelController*> controllers;
      for (hr::GameObject* go : scene.GetRootGameObjects())
        for (LevelController* c : go->GetComponentsInChildren<LevelController>(true)) controllers.push_back(c);
      if (controllers.size() != 1)
        errors.push_back(
            fmt::format("{}: {} level controllers; the Level scene has one", sceneFile.string(), controllers.size()));
      for (LevelController* c : controllers) {
        for (size_t i = 0; i < c->lds.size(); ++i) {
          if (const hr::Prefab* design = c->lds[i].Get())
            CheckDesign(*design, errors);
          else
            errors.push_back(
                fmt::format("{}: object '{}', component 'LevelController', field 'lds[{}]': no level design",
                            sceneFile.string(), ObjectPath(c->GetGameObject()), i));
        }
        if (c->lds.empty())
          errors.push_back(fmt::format("{}: object '{}', component 'LevelController', field 'lds': no level designs",
                                       sceneFile.string(), ObjectPath(c->GetGameObject())));
        std::string error;
        // The cast gives null for a resource of another type as well as for a null one; the
        // comparisons with the settings are then skipped.
        auto* settings =
            dynamic_cast<GameSettings*>(engine.GetOrAddSubsystem<hr::AssetStore>().LoadResource("GameSettings", error));
        const std::string settingsFile = (root / "resources" / "GameSettings.json").string();
        // An empty list is still compared with LevelCount, but not with the loop start: size() is
        // unsigned, so size() - 1 would wrap to a huge upper bound in that message. With 10
        // designs the accepted loop starts are 0 to 9.
        if (settings && settings->LevelCount != static_cast<int32_t>(c->lds.size()))
          errors.push_back(
              fmt::format("{}: field 'LevelCount': {}, but the Level scene's controller lists {} level designs",
                          settingsFile, settings->LevelCount, c->lds.size()));
        // The list starts again there after its last design.
        if (settings && !c->lds.empty() &&
            (settings->loopStartLevelIndex < 0 || settings->loopStartLevelIndex >= static_cast<int32_t>(c->lds.size())))
          errors.push_back(fmt::format("{}: field 'loopStartLevelIndex': {} is outside the {} level designs (0 to {})",
                                       settingsFile, settings->loopStartLevelIndex, c->lds.size(), c->lds.size() - 1));
      }
    }
    // Stands outside the load test, so whatever a failed load may have left in the scene is
    // removed too.
    for (hr::GameObject* go : scene.GetRootGameObjects()) engine.DestroyImmediate(go);
  }
  hr::Assets::SetRoot(previous);
  return errors;
}

}  // namespace LevelContentCheck
