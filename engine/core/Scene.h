// Scenes and their asynchronous loading. A build list maps indices to scene names (Main = 0,
// Menus = 1, Level = 2 by default); content comes from a provider (files, or builder functions).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace hr {

class GameObject;
class Engine;

class Scene final : public Object {
 public:
  int BuildIndex() const { return buildIndex_; }
  bool IsLoaded() const { return loaded_; }
  // Root objects in sibling order, objects being destroyed left out.
  std::vector<GameObject*> GetRootGameObjects() const;
  int RootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class SceneManager;
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  std::vector<GameObject*> roots_;
  int buildIndex_ = -1;
  bool loaded_ = false;
};

enum class LoadSceneMode { Single, Additive };

// Progress of a load or unload. A load holds at 0.9 until allowSceneActivation is true; it then
// activates at the end of a frame (content built, Awake and OnEnable run), reaches 1 and completes.
class AsyncOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool allowSceneActivation = true;
  // Raised once, when done; a handler added after completion is not called.
  Event<AsyncOperation&> completed;
  // The scene being loaded or unloaded (none for a failed load).
  Ref<Scene> GetScene() const { return scene_; }
  bool Failed() const { return failed_; }

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  bool unload_ = false;
  int buildIndex_ = -1;
  LoadSceneMode mode_ = LoadSceneMode::Additive;
  int framesLoading_ = 0;
  Ref<Scene> scene_;
};

// Builds a scene's content; returns false with a message on failure (nothing is left half-loaded).
using SceneContentProvider = std::function<bool(Scene& scene, std::string& error)>;

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  // The build list. A name listed twice is refused (logged, the list unchanged): a build index
  // must name one scene.
  bool SetBuildList(std::vector<std::string> names);
  const std::vector<std::string>& BuildList() const { return buildList_; }
  int BuildIndexOf(std::string_view name) const;  // -1 when absent

  // Where scene content comes from. The default looks up builder functions registered by name.
  void SetContentProvider(std::function<bool(Scene&, std::string&)> provider);
  // A second builder for a name that has one is refused (logged), never a silent replacement.
  bool RegisterBuilder(std::string sceneName, std::function<void(Scene&)> builder);
  bool HasBuilder(std::string_view sceneName) const { return builders_.find(sceneName) != builders_.end(); }
  // Runs the builder registered for the scene's name (true, building nothing, when there is none).
  // For providers that fall back to builders.
  bool RunBuilder(Scene& scene, std::string& error);

  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  // Loads at the end of the current frame.
  void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

  Scene* GetActiveScene() const { return active_.Get(); }
  bool SetActiveScene(Scene& scene);
  Scene* GetSceneByBuildIndex(int index) const;
  Scene* GetSceneByName(std::string_view name) const;
  Scene* GetSceneAt(int i) const;
  int SceneCount() const { return static_cast<int>(scenes_.size()); }
  // Loaded scenes in load order; the keep-across-loads scene last.
  std::vector<Scene*> LoadedScenes() const;
  // The scene objects are moved to by DontDestroyOnLoad, created on first use.
  Scene& DontDestroyOnLoadScene();
  // An empty scene made at run time (not in the build list).
  Scene& CreateScene(std::string name);

  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<Scene&> sceneUnloaded;

  // Called by the engine once a frame, at the end of the frame.
  void EndOfFrame();

 private:
  bool BuildContent(Scene& scene, std::string& error);
  void Activate(AsyncOperation& op);
  void Unload(Scene& scene);

  Engine& engine_;
  std::vector<std::string> buildList_{"Main", "Menus", "Level"};
  std::map<std::string, std::function<void(Scene&)>, std::less<>> builders_;
  std::function<bool(Scene&, std::string&)> provider_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> dontDestroy_;
  Ref<Scene> active_;
  std::vector<std::shared_ptr<AsyncOperation>> ops_;
};

}  // namespace hr
