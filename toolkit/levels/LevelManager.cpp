/*
 * Turns level numbers into loaded levels. A load request is recorded, the active level is unloaded
 * first if asked, and then the sequence's data is cloned and the clone loaded. The manager owns
 * the clones through clones_, while m_loadedLevels and ActiveLevelData only refer to them. A
 * number the sequence cannot answer is logged and ends the request.
 */
#include "toolkit/levels/LevelManager.h"

#include <fmt/format.h>

#include <exception>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::LevelManager {

void LevelManager::LoadLevel(int _index, LoadCallback _onStartLoad, ProgressCallback _onProgressLoad,
                             LoadCallback _onFinishLoad, bool _autoUnload) {
  m_loadingLevelsInfo.push_back(
      {_index, std::move(_onStartLoad), std::move(_onProgressLoad), std::move(_onFinishLoad)});
  // Copied, not referenced: a further LoadLevel call may grow the vector and move its elements
  // before this request is used.
  const sLoadingLevelInfos info = m_loadingLevelsInfo.back();
  if (LevelData* active = ActiveLevelData.Get(); active && _autoUnload) {
    // The unload may finish frames later, so the callback holds a Ref and drops the load if the
    // manager is gone by then.
    hr::Ref<LevelManager> self(this);
    active->Unload([self, _index, info] {
      if (LevelManager* manager = self.Get()) manager->StartLoad(_index, info);
    });
    return;
  }
  StartLoad(_index, info);
}

// The start callback runs before the lookup, so it is called even when no data is found and
// nothing loads.
void LevelManager::StartLoad(int index, const sLoadingLevelInfos& info) {
  if (info._onStartLoad) info._onStartLoad();
  LevelData* source = SequenceData(index, "load");
  if (!source) return;
  std::unique_ptr<LevelData> data = source->Clone();
  if (!data) return;
  // Has to be set before Load, because BecomeActive finds its manager through it.
  data->SetManager(this);
  LevelData* loading = data.get();
  // Ownership moves first so that the clone outlives a load lasting many frames. The raw pointer
  // stays valid when the vector grows, since only the unique_ptrs move.
  clones_.push_back(std::move(data));
  loading->Load(info._onProgressLoad, info._onFinishLoad);
  m_loadedLevels.emplace_back(loading);
}

void LevelManager::Unload(int _index, LoadCallback _onFinishUnload) {
  LevelData* source = SequenceData(_index, "unload");
  if (!source) return;
  // Compared by id because the loaded object is a clone, never the sequence's own data.
  for (const auto& loaded : m_loadedLevels)
    if (LevelData* data = loaded.Get(); data && data->m_id == source->m_id) {
      data->Unload(std::move(_onFinishUnload));
      return;
    }
  hr::Log::Errorf("[LevelManager] cannot unload level {}: no loaded level has the id \"{}\"", _index, source->m_id);
}

LevelData* LevelManager::SequenceData(int index, const char* what) const {
  Levels::LevelSequences::LevelSequence* sequence = m_levelSequence.Get();
  if (!sequence) {
    hr::Log::Errorf("[LevelManager] cannot {} level {}: no level sequence is set on {}", what, index, DebugPath());
    return nullptr;
  }
  LevelData* data = nullptr;
  // Sequences throw for numbers they cannot answer; here that becomes a log entry and null. The
  // verb in what completes the message.
  try {
    data = sequence->GetLevel(index);
  } catch (const std::exception& e) {
    hr::Log::Errorf("[LevelManager] cannot {} level {}: sequence '{}': {}", what, index, sequence->Name(), e.what());
    return nullptr;
  }
  if (!data)
    hr::Log::Errorf("[LevelManager] cannot {} level {}: sequence '{}' gives no level data", what, index,
                    sequence->Name());
  return data;
}

::CorvaneTools::LevelManager::Level* LevelManager::ActiveLevel() const {
  LevelData* data = ActiveLevelData.Get();
  return data ? data->Level() : nullptr;
}

LevelData* LevelManager::GetLoadedLevelDataAt(int i) const {
  if (i < 0 || i >= static_cast<int>(m_loadedLevels.size()))
    throw hr::IndexOutOfRangeException(
        fmt::format("loaded level data {} is outside the {} loaded so far", i, m_loadedLevels.size()));
  return m_loadedLevels[static_cast<size_t>(i)].Get();
}

}  // namespace CorvaneTools::LevelManager

HR_REFLECT(CorvaneTools::LevelManager::LevelManager) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(m_levelSequence);
  HR_FIELD(ActiveLevelData);
}
