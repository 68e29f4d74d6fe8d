/*
 * Queues scene loads and unloads and carries them out at the end of frames. The async calls only
 * append an AsyncOperation to ops_; EndOfFrame advances that queue, and Activate or Unload then
 * does the work. Activate creates the scene, makes it active while its content is built by the
 * provider or a named builder, and removes it again if that fails. Scenes are owned by scenes_,
 * apart from the DontDestroyOnLoad one, which is held separately and survives Single loads.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hr {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* g : roots_)
    if (!g->IsBeingDestroyed()) out.push_back(g);
  return out;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() = default;

bool SceneManager::SetBuildList(std::vector<std::string> names) {
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (names[i] == names[j]) {
        Log::Errorf("SceneManager.SetBuildList: '{}' is listed twice (build indexes {} and {}); the list is refused",
                    names[i], j, i);
        return false;
      }
  buildList_ = std::move(names);
  return true;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::SetContentProvider(std::function<bool(Scene&, std::string&)> provider) {
  provider_ = std::move(provider);
}

bool SceneManager::RegisterBuilder(std::string sceneName, std::function<void(Scene&)> builder) {
  if (HasBuilder(sceneName)) {
    Log::Errorf("SceneManager.RegisterBuilder: scene '{}' already has a builder; the second one is refused", sceneName);
    return false;
  }
  builders_.emplace(std::move(sceneName), std::move(builder));
  return true;
}

// A bad index yields an operation that is already done and failed. It never enters ops_, so its
// completed event is not raised; callers must check Failed().
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  op->mode_ = mode;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Errorf("Scene with build index {} couldn't be loaded because it is not in the build list", buildIndex);
    op->failed_ = true;
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  ops_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  const int idx = BuildIndexOf(name);
  if (idx < 0) {
    Log::Errorf("Scene '{}' couldn't be loaded because it is not in the build list", name);
    auto op = std::make_shared<AsyncOperation>();
    op->failed_ = op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  return LoadSceneAsync(idx, mode);
}

// Uses the same queue, so nothing changes during the call. The operation is dropped, which leaves
// the log as the place where a failure shows.
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { LoadSceneAsync(buildIndex, mode); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
  auto op = std::make_shared<AsyncOperation>();
  op->unload_ = true;
  // Held as a Ref: if the scene is gone before this operation's turn, EndOfFrame skips the unload
  // and still completes it.
  op->scene_ = Ref<Scene>(&scene);
  op->buildIndex_ = scene.buildIndex_;
  ops_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  if (Scene* s = GetSceneByBuildIndex(buildIndex)) return UnloadSceneAsync(*s);
  Log::Errorf("Unload: no loaded scene with build index {}", buildIndex);
  auto op = std::make_shared<AsyncOperation>();
  op->failed_ = op->done_ = true;
  op->progress_ = 1;
  return op;
}

bool SceneManager::SetActiveScene(Scene& scene) {
  // The DontDestroyOnLoad scene has loaded_ set but is refused too.
  if (!scene.loaded_ || &scene == dontDestroy_.get()) {
    Log::Errorf("SetActiveScene: scene '{}' is not loaded", scene.Name());
    return false;
  }
  active_ = Ref<Scene>(&scene);
  return true;
}

// An index loaded additively twice has two scenes here; the earliest loaded one is returned.
Scene* SceneManager::GetSceneByBuildIndex(int index) const {
  for (const auto& s : scenes_)
    if (s->buildIndex_ == index && s->loaded_) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->Name() == name && s->loaded_) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneAt(int i) const {
  if (i < 0 || i >= static_cast<int>(scenes_.size()))
    throw IndexOutOfRangeException("SceneManager.GetSceneAt: index " + std::to_string(i));
  return scenes_[static_cast<size_t>(i)].get();
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  if (dontDestroy_) out.push_back(dontDestroy_.get());
  return out;
}

Scene& SceneManager::DontDestroyOnLoadScene() {
  if (!dontDestroy_) {
    dontDestroy_ = std::make_unique<Scene>();
    dontDestroy_->SetName("DontDestroyOnLoad");
    dontDestroy_->loaded_ = true;
  }
  return *dontDestroy_;
}

Scene& SceneManager::CreateScene(std::string name) {
  auto s = std::make_unique<Scene>();
  s->SetName(std::move(name));
  s->loaded_ = true;
  Scene& ref = *s;
  scenes_.push_back(std::move(s));
  if (!active_) active_ = Ref<Scene>(&ref);
  return ref;
}

bool SceneManager::BuildContent(Scene& scene, std::string& error) {
  // A provider replaces the builders entirely; they then run only if it calls RunBuilder.
  if (provider_) return provider_(scene, error);
  return RunBuilder(scene, error);
}

bool SceneManager::RunBuilder(Scene& scene, std::string& error) {
  auto it = builders_.find(scene.Name());
  if (it == builders_.end()) return true;  // an empty scene
  bool ok = SafeCall("scene builder", [&] { it->second(scene); });
  if (!ok) error = "the builder of scene '" + scene.Name() + "' failed";
  return ok;
}

void SceneManager::Unload(Scene& scene) {
  const auto roots = scene.roots_;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) engine_.DestroyImmediate(*it);
  // Cleared before the event, so a handler's lookup by name or index no longer finds the scene,
  // though the object is still alive for it to read.
  scene.loaded_ = false;
  SafeCall("sceneUnloaded", [&] { sceneUnloaded.Invoke(scene); });
  // The active role passes to the earliest scene still loaded, or to none.
  if (active_.Get() == &scene) {
    active_.Reset();
    for (const auto& s : scenes_)
      if (s.get() != &scene && s->loaded_) {
        active_ = Ref<Scene>(s.get());
        break;
      }
  }
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
  if (it != scenes_.end()) {
    // Must precede the erase, which frees the scene and leaves the caller's reference dangling.
    engine_.NotifyDestroyed(**it);
    scenes_.erase(it);
  }
}

void SceneManager::Activate(AsyncOperation& op) {
  // Single mode unloads the old scenes before building, so a failed build does not bring them
  // back.
  if (op.mode_ == LoadSceneMode::Single) {
    const auto loaded = LoadedScenes();
    for (Scene* s : loaded)
      if (s != dontDestroy_.get()) Unload(*s);
  }
  auto s = std::make_unique<Scene>();
  s->SetName(buildList_[static_cast<size_t>(op.buildIndex_)]);
  s->buildIndex_ = op.buildIndex_;
  s->loaded_ = true;
  Scene& scene = *s;
  scenes_.push_back(std::move(s));
  // Decided before active_ is overwritten below. An additive load with a scene already active only
  // borrows the role while building.
  const bool makeActive = !active_ || op.mode_ == LoadSceneMode::Single;
  Ref<Scene> previousActive = active_;
  active_ = Ref<Scene>(&scene);  // objects created while building land in this scene
  std::string error;
  bool ok;
  {
    Engine::Batch batch(engine_);
    ok = BuildContent(scene, error);
    if (!ok) {
      // Nothing is left half-loaded.
      const auto roots = scene.roots_;
      for (GameObject* g : roots) engine_.DestroyImmediate(g);
    }
  }
  if (!makeActive) active_ = previousActive;
  if (!ok) {
    Log::Errorf("Scene '{}' failed to load: {}", scene.Name(), error);
    scene.loaded_ = false;
    op.failed_ = true;
    if (active_.Get() == &scene) active_ = previousActive;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
    engine_.NotifyDestroyed(scene);
    scenes_.erase(it);
  } else {
    op.scene_ = Ref<Scene>(&scene);
    SafeCall("sceneLoaded", [&] { sceneLoaded.Invoke(scene, op.mode_); });
  }
}

// Loads advance one step a frame up to 0.9, then wait for activation; activations happen in request
// order, so a held load also holds the ones queued after it, as the loading screen expects.
void SceneManager::EndOfFrame() {
  if (ops_.empty()) return;
  // Builders and event handlers may queue more operations; those go to ops_, not this copy, and
  // wait for the next call.
  auto ops = ops_;
  // Set by the first load that cannot activate yet. Later unloads and activations then wait, while
  // later loads keep counting frames.
  bool blocked = false;
  std::vector<std::shared_ptr<AsyncOperation>> finished;
  for (auto& op : ops) {
    if (op->done_) continue;
    if (op->unload_) {
      if (blocked) continue;
      if (Scene* s = op->scene_.Get()) Unload(*s);
      op->progress_ = 1;
      op->done_ = true;
      finished.push_back(op);
      continue;
    }
    ++op->framesLoading_;
    if (op->progress_ < 0.9f) {
      // Gives 0.3, 0.6, then 0.9 on the third call, so that is the earliest a load can activate.
      // One that waited behind another may already be at 0.9 and activate in the same call as it.
      op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
      if (op->progress_ < 0.9f) {
        blocked = true;
        continue;
      }
    }
    if (blocked || !op->allowSceneActivation) {
      blocked = true;
      continue;
    }
    Activate(*op);
    op->progress_ = 1;
    op->done_ = true;
    finished.push_back(op);
  }
  // Done operations leave the queue before any handler runs, so handlers see this frame's loads
  // and unloads finished and can queue new ones.
  std::erase_if(ops_, [](const auto& o) { return o->done_; });
  for (auto& op : finished) {
    AsyncOperation& ref = *op;
    op->completed.Invoke(ref);
  }
}

}  // namespace hr
