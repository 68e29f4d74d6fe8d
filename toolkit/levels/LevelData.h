// The toolkit's general level system: a level's data (an asset naming what to load) and the
// component on the root of the loaded content that links back to it.
//
//  - SceneLevelData loads a scene additively and finds its SceneLevel component;
//  - PrefabLevelData instantiates a template (whose root carries a PrefabLevel) under the manager.
//
// The manager (LevelManager.h) loads and unloads clones of these assets, so an asset shared by
// several level numbers loads once per use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "toolkit/core/Singleton.h"

namespace CorvaneTools::LevelManager {

class LevelData;
class LevelManager;

using LoadCallback = std::function<void()>;
using ProgressCallback = std::function<void(float)>;

// On the root of a level's content.
class Level : public hr::Behaviour {
 public:
  hr::Ref<::CorvaneTools::LevelManager::LevelData> LevelData;  // the data that loaded it
  std::vector<hr::Ref<hr::GameObject>> RootGameObjects;        // the scene's roots (scene levels)
  bool IsActivated = true;

  // Activates or deactivates every root object, in order.
  void SetActive(bool value);
};

// Markers for the two kinds of content.
class SceneLevel : public Level {};
class PrefabLevel : public Level {};

class LevelData : public hr::Asset {
 public:
  std::string m_id;  // identifies the level

  const std::string& Id() const { return m_id; }
  ::CorvaneTools::LevelManager::Level* Level() const { return level_.Get(); }

  // Load and Unload through their public names.
  void LoadLevel(ProgressCallback onProgress = {}, LoadCallback onFinish = {}) {
    Load(std::move(onProgress), std::move(onFinish));
  }
  void UnloadLevel(LoadCallback onFinish = {}) { Unload(std::move(onFinish)); }

  virtual void Load(ProgressCallback onProgress, LoadCallback onFinish) = 0;
  virtual void Unload(LoadCallback onFinish) = 0;

  // A copy of this asset with the same fields (null, logged, for an unregistered type). Named
  // "<name>(Clone)"; the manager owns it.
  std::unique_ptr<LevelData> Clone() const;
  // The manager whose level this is: the one that loaded it, else the current instance.
  ::CorvaneTools::LevelManager::LevelManager* Manager() const;
  void SetManager(::CorvaneTools::LevelManager::LevelManager* manager);

 protected:
  void SetLevel(::CorvaneTools::LevelManager::Level* level) { level_ = level; }
  // Makes this data the manager's active level.
  void BecomeActive();

 private:
  hr::Ref<::CorvaneTools::LevelManager::Level> level_;
  hr::Ref<::CorvaneTools::LevelManager::LevelManager> manager_;
};

class SceneLevelData : public LevelData {
 public:
  // Hosts the scene levels' routines: made on first need in the active scene and gone with it; a
  // newer host replaces the one in place.
  class Coroutine : public Core::Singleton<Coroutine> {
   public:
    static constexpr Core::SingletonAttribute singletonAttribute{
        Core::SingletonAttribute::DontDestroyOnLoadMode::Disable,
        Core::SingletonAttribute::MultipleInstanceMode::Replace, Core::SingletonAttribute::AutoCreateMode::Enable,
        Core::SingletonAttribute::DestroyMode::GameObject};
  };

  int m_sceneIndex = 0;  // build index of the level's scene
  std::shared_ptr<hr::AsyncOperation> m_asyncOperation;

  void Load(ProgressCallback onProgress, LoadCallback onFinish) override;
  void Unload(LoadCallback onFinish) override;

  // Called when the level's content has been found; for subclasses.
  virtual void OnLevelCreated(::CorvaneTools::LevelManager::Level& /*level*/) {}

 private:
  static hr::Routine CheckLoadProgression(hr::Ref<SceneLevelData> self, std::shared_ptr<hr::AsyncOperation> op,
                                          ProgressCallback onProgress, LoadCallback onFinish);
  static hr::Routine CheckUnloadProgression(std::shared_ptr<hr::AsyncOperation> op, LoadCallback onFinish);
};

class PrefabLevelData : public LevelData {
 public:
  hr::Ref<hr::Prefab> m_levelRef;  // the template; its root carries a PrefabLevel

  // The progress callback is not used: the copy is made inside the call.
  void Load(ProgressCallback onProgress, LoadCallback onFinish) override;
  void Unload(LoadCallback onFinish) override;
};

}  // namespace CorvaneTools::LevelManager
