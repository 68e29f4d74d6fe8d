/*
 * Loads and unloads the content of one level, either a scene or a template. A scene level spans
 * frames, so Load and Unload start an engine operation and hand it to a routine that waits for it;
 * a template level is handled inside the call. Both loads end alike: level and data are linked to
 * each other, the data becomes the manager's active level, then the finish callback runs. The
 * reflection blocks at the end decide which fields a clone receives.
 */
#include "toolkit/levels/LevelData.h"

#include <fmt/format.h>

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "toolkit/levels/LevelManager.h"

namespace CorvaneTools::LevelManager {

namespace {
hr::SceneManager& Scenes() { return hr::Engine::Current().Scenes(); }
}  // namespace

// Roots that no longer exist are skipped. IsActivated takes the requested value even when the list
// is empty.
void Level::SetActive(bool value) {
  for (const auto& root : RootGameObjects)
    if (hr::GameObject* go = root.Get()) go->SetActive(value);
  IsActivated = value;
}

// Works on the type the registry reports for this object, so a subclass is copied as itself and
// needs its own HR_REFLECT block.
std::unique_ptr<LevelData> LevelData::Clone() const {
  const hr::reflect::TypeInfo* type = hr::reflect::Registry::Instance().OfObject(*this);
  if (!type || !type->CanCreate()) {
    hr::Log::Errorf("[LevelManager] the level data {} cannot be copied: its type is not registered", m_id);
    return nullptr;
  }
  std::unique_ptr<hr::Object> object = type->CreateObject();
  // Until release() below, object owns the new instance, so the early return here frees it.
  auto* copy = dynamic_cast<LevelData*>(object.get());
  if (!copy) return nullptr;
  hr::reflect::CloneContext context;
  hr::reflect::CopyFields(*type, type->FromObject(copy), type->FromObject(this), context);
  copy->SetName(Name() + "(Clone)");
  object.release();
  return std::unique_ptr<LevelData>(copy);
}

LevelManager* LevelData::Manager() const {
  if (LevelManager* m = manager_.Get()) return m;
  return LevelManager::Instance();
}

void LevelData::SetManager(LevelManager* manager) { manager_ = manager; }

// Does nothing when there is neither a stored manager nor a current instance.
void LevelData::BecomeActive() {
  if (LevelManager* m = Manager()) m->ActiveLevelData = this;
}

void SceneLevelData::Load(ProgressCallback onProgress, LoadCallback onFinish) {
  // The operation is kept in the field for Unload and also passed to the routine, so replacing the
  // field later does not change what the routine waits for.
  m_asyncOperation = Scenes().LoadSceneAsync(m_sceneIndex, hr::LoadSceneMode::Additive);
  if (Coroutine* host = Coroutine::Instance())
    host->StartCoroutine(CheckLoadProgression(this, m_asyncOperation, std::move(onProgress), std::move(onFinish)));
  hr::Log::Info("[LevelManager] Load SceneLevel of " + m_id);
}

// Static, with a Ref in place of this: the data may be destroyed while the scene loads, and the
// routine must be able to notice that after its waits.
hr::Routine SceneLevelData::CheckLoadProgression(hr::Ref<SceneLevelData> self, std::shared_ptr<hr::AsyncOperation> op,
                                                 ProgressCallback onProgress, LoadCallback onFinish) {
  while (!op->IsDone()) {
    if (onProgress) onProgress(op->Progress());
    co_await hr::NextFrame;
  }
  co_await hr::WaitForSeconds{0};
  SceneLevelData* data = self.Get();
  hr::Scene* scene = op->GetScene().Get();
  // A failed load has been reported by the scene manager; the level never finishes.
  if (!data || !scene || op->Failed()) co_return;
  // Must precede the search below, which takes its roots from the active scene.
  Scenes().SetActiveScene(*scene);
  hr::Scene* active = Scenes().GetActiveScene();
  if (!active) co_return;
  const std::vector<hr::GameObject*> roots = active->GetRootGameObjects();
  ::CorvaneTools::LevelManager::Level* level = nullptr;
  // Stops at the first root that has a SceneLevel on itself or below; level stays null when none
  // has one.
  for (hr::GameObject* root : roots)
    if ((level = root->GetComponentInChildren<SceneLevel>(true))) break;
  if (!level) {
    // The finish callback is never called: say why, or the level would hang without a word.
    hr::Log::Warningf("[LevelManager] the scene of {} (build index {}) has no SceneLevel component", data->m_id,
                      data->m_sceneIndex);
    co_return;
  }
  // The links and the active level are set before OnLevelCreated, so an override can already use
  // Level() and the manager's ActiveLevelData. The finish callback comes last, after that hook.
  level->LevelData = data;
  level->RootGameObjects.assign(roots.begin(), roots.end());
  data->SetLevel(level);
  data->BecomeActive();
  data->OnLevelCreated(*level);
  hr::Log::Info("[LevelManager] CheckLoadProgression Ended ");
  if (onFinish) onFinish();
}

void SceneLevelData::Unload(LoadCallback onFinish) {
  // The scene this data loaded when it is still there, else the loaded scene of that index.
  hr::Scene* loaded = m_asyncOperation && !m_asyncOperation->Failed() ? m_asyncOperation->GetScene().Get() : nullptr;
  // The field now takes the unload operation, which is why the loaded scene had to be read from it
  // first.
  m_asyncOperation =
      loaded && loaded->IsLoaded() ? Scenes().UnloadSceneAsync(*loaded) : Scenes().UnloadSceneAsync(m_sceneIndex);
  if (Coroutine* host = Coroutine::Instance())
    host->StartCoroutine(CheckUnloadProgression(m_asyncOperation, std::move(onFinish)));
  hr::Log::Info("[LevelManager] Destroy SceneLevel of " + m_id);
}

// Needs only the operation and the callback, so it can finish even if the level data is gone by
// then.
hr::Routine SceneLevelData::CheckUnloadProgression(std::shared_ptr<hr::AsyncOperation> op, LoadCallback onFinish) {
  while (!op->IsDone()) co_await hr::NextFrame;
  co_await hr::WaitForSeconds{0};
  if (onFinish) onFinish();
}

// Each error path returns before BecomeActive, leaving the manager's active level as it was and
// the finish callback uncalled.
void PrefabLevelData::Load(ProgressCallback /*onProgress*/, LoadCallback onFinish) {
  hr::Prefab* prefab = m_levelRef.Get();
  if (!prefab) {
    hr::Log::Errorf("[LevelManager] the template level {} has no template set", m_id);
    return;
  }
  LevelManager* manager = Manager();
  hr::GameObject* copy = hr::Instantiate(*prefab, manager ? &manager->GetTransform() : nullptr);
  if (!copy) return;  // the template's errors are logged
  // Looks at the root only; a PrefabLevel deeper in the template is not found, and the copy is
  // then destroyed so that no unlinked content stays behind.
  auto* level = copy->GetComponent<PrefabLevel>();
  if (!level) {
    hr::Log::Errorf("[LevelManager] the template {} of level {} has no PrefabLevel component on its root",
                    prefab->AssetPath(), m_id);
    hr::Destroy(*copy);
    return;
  }
  SetLevel(level);
  level->LevelData = this;
  BecomeActive();
  if (onFinish) onFinish();
  hr::Log::Info("[LevelManager] Load PrefabLevel of " + m_id);
}

// Without a live level nothing is destroyed, but the callback still runs, so a caller waiting to
// load the next level goes on.
void PrefabLevelData::Unload(LoadCallback onFinish) {
  hr::Log::Info("[LevelManager] Destroy PrefabLevel of " + m_id);
  if (::CorvaneTools::LevelManager::Level* level = Level()) hr::Destroy(level->GetGameObject());
  if (onFinish) onFinish();
}

}  // namespace CorvaneTools::LevelManager

HR_REFLECT(CorvaneTools::LevelManager::Level) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(LevelData);
  HR_FIELD(RootGameObjects);
  HR_FIELD(IsActivated);
  HR_METHOD(SetActive, "value");
}
HR_REFLECT(CorvaneTools::LevelManager::SceneLevel) { HR_BASE(CorvaneTools::LevelManager::Level); }
HR_REFLECT(CorvaneTools::LevelManager::PrefabLevel) { HR_BASE(CorvaneTools::LevelManager::Level); }
// level_ and manager_ are not listed, so a clone starts unlinked and its manager has to be set
// afterwards.
HR_REFLECT(CorvaneTools::LevelManager::LevelData) { HR_FIELD(m_id); }
// m_asyncOperation is left out too: a clone has no operation until its own Load.
HR_REFLECT(CorvaneTools::LevelManager::SceneLevelData) {
  HR_BASE(CorvaneTools::LevelManager::LevelData);
  HR_FIELD(m_sceneIndex);
}
HR_REFLECT(CorvaneTools::LevelManager::PrefabLevelData) {
  HR_BASE(CorvaneTools::LevelManager::LevelData);
  HR_FIELD(m_levelRef);
}
HR_REFLECT(CorvaneTools::LevelManager::SceneLevelData::Coroutine) { HR_BASE(hr::Behaviour); }
