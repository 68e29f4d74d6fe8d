// Additive scene loading for the game's three scenes. A SceneLoader loads one scene asynchronously,
// optionally behind the loading screen, reports its progress mapped from the engine's [0, 0.9] to
// [0, 1], allows activation once the load reaches 0.9, holds the end for the loading screen's wait
// time, optionally makes the scene active and then calls back. A MultipleSceneLoader runs several at
// once and calls back once, when every one of its scenes is in. Routines run on a host component and
// die with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "toolkit/menus/SceneLoadingScreen.h"

namespace CorvaneTools::LevelManager {

// Each value is also the scene's index in the build list.
enum class EScene : int32_t { Main = 0, Menus = 1, Level = 2 };
const char* ToString(EScene scene);

class SceneLoader : public std::enable_shared_from_this<SceneLoader> {
 public:
  using Callback = std::function<void()>;
  using Progress = std::function<void(float)>;

  // Raised after every scene any SceneLoader loads.
  static hr::Event<EScene>& OnSceneLoad();

  hr::Ref<hr::Behaviour> mono;  // runs the loader's routines
  hr::Ref<Menus::SceneLoadingScreen> loadingScreen;
  Callback atSceneLoadEnd;
  Progress onSceneLoadProgress;
  bool hideLoadingScreenAtEnd = true;
  hr::Event<> OnSceneLoadEnd;  // before atSceneLoadEnd

  SceneLoader(hr::Behaviour* host, Callback atSceneLoadEnd = {}, Menus::SceneLoadingScreen* loadingScreen = nullptr,
              bool hideLoadingScreenAtEnd = true);
  SceneLoader(hr::Behaviour* host, Callback atSceneLoadEnd, Progress onSceneLoadProgress);

  // Unloads a loaded copy first (when asked) and waits for that, then loads. Call on a loader held by
  // a shared_ptr: the running load keeps it alive until it ends.
  void LoadAsyncAdditiveScene(EScene eScene, hr::LoadSceneMode mode = hr::LoadSceneMode::Additive,
                              bool makeActiveScene = false, bool forceUnloadExisting = true);
  // Forgets atSceneLoadEnd and OnSceneLoadEnd.
  void Dispose();

  // Unloads a loaded copy (without waiting), loads with the engine's immediate load (in place from the
  // next frame) and raises OnSceneLoad.
  static void LoadAdditiveScene(EScene eScene, bool forceUnload = true);
  static void UnloadScene(EScene eScene);
  static std::shared_ptr<hr::AsyncOperation> UnloadAsyncAdditiveScene(EScene eScene);
  static hr::Scene* GetScene(EScene eScene);

  // The reported progress for an engine progress: [0, 0.9] mapped to [0, 1], clamped.
  static float MapProgress(float engineProgress);

 private:
  friend class MultipleSceneLoader;
  static hr::Routine Run(std::shared_ptr<SceneLoader> self, EScene scene, hr::LoadSceneMode mode, bool makeActive,
                         bool forceUnload);
  std::shared_ptr<void> owner_;  // what must live while the load runs; dropped by Dispose
};

class MultipleSceneLoader : public std::enable_shared_from_this<MultipleSceneLoader> {
 public:
  struct SceneLoad {
    std::shared_ptr<SceneLoader> loader;
    EScene scene = EScene::Main;
    bool isLoaded = false;
    bool makeActiveScene = false;
  };

  std::function<void()> atEnd;
  std::vector<std::shared_ptr<SceneLoad>> scenesLoadingList;

  // The host runs every load (the game passes its main context); without one, Load logs an error and
  // loads nothing. Only the scene equal to sceneUsingLoadingScreen uses the loading screen.
  static std::shared_ptr<MultipleSceneLoader> Create(std::function<void()> atEnd, std::vector<EScene> sceneList,
                                                     int activeSceneIndex = -1, int sceneUsingLoadingScreen = -1,
                                                     Menus::SceneLoadingScreen* loadingScreen = nullptr,
                                                     hr::Behaviour* host = nullptr);
  // Starts every load at once, in list order.
  void Load();
  // Forgets atEnd and clears the list.
  void Dispose();

 private:
  void CheckSceneLoadEnd();
  hr::Ref<hr::Behaviour> host_;
};

}  // namespace CorvaneTools::LevelManager
