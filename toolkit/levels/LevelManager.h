// The level manager: asks its level sequence which data belongs to a level number, loads a clone
// of it (optionally unloading the active level first) and reports start, progress and end of each
// load through callbacks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/Singleton.h"
#include "toolkit/levels/LevelData.h"
#include "toolkit/levels/LevelSequences.h"

namespace CorvaneTools::LevelManager {

class LevelManager : public Core::Singleton<LevelManager> {
 public:
  // Placed in the scene with its sequence: asking when none is loaded gives none (a made-up one
  // would have no levels to load).
  static constexpr Core::SingletonAttribute singletonAttribute{
      Core::SingletonAttribute::DontDestroyOnLoadMode::Disable, Core::SingletonAttribute::MultipleInstanceMode::Ignore,
      Core::SingletonAttribute::AutoCreateMode::Disable, Core::SingletonAttribute::DestroyMode::GameObject};

  struct sLoadingLevelInfos {
    int32_t _index = 0;
    LoadCallback _onStartLoad;
    ProgressCallback _onProgressLoad;
    LoadCallback _onFinishLoad;
  };

  hr::Ref<Levels::LevelSequences::LevelSequence> m_levelSequence;
  // The clones created so far, in creation order; none is ever removed.
  std::vector<hr::Ref<LevelData>> m_loadedLevels;
  // Every load request made so far.
  std::vector<sLoadingLevelInfos> m_loadingLevelsInfo;
  // The level data that finished loading last.
  hr::Ref<LevelData> ActiveLevelData;

  // With autoUnload and an active level, that level is unloaded first and the new one starts
  // loading once the unload has finished.
  void LoadLevel(int _index, LoadCallback _onStartLoad = {}, ProgressCallback _onProgressLoad = {},
                 LoadCallback _onFinishLoad = {}, bool _autoUnload = true);
  // Unloads the first loaded clone whose id is that of the level number's data. Logged as an
  // error when no clone matches.
  void Unload(int _index, LoadCallback _onFinishUnload = {});

  ::CorvaneTools::LevelManager::Level* ActiveLevel() const;
  template <class T>
  T* GetActiveLevel() const {
    return dynamic_cast<T*>(ActiveLevel());
  }
  template <class T>
  T* GetActiveLevelData() const {
    return dynamic_cast<T*>(ActiveLevelData.Get());
  }
  Levels::LevelSequences::LevelSequence* LevelSequence() const { return m_levelSequence.Get(); }
  Levels::LevelSequences::LevelSequence* GetLevelSequence() const { return m_levelSequence.Get(); }
  const std::vector<hr::Ref<LevelData>>& GetAllLoadedLevelData() const { return m_loadedLevels; }
  // IndexOutOfRangeException outside the list.
  LevelData* GetLoadedLevelDataAt(int i) const;
  // The number of load requests made so far.
  int LoadedLevelDataCount() const { return static_cast<int>(m_loadingLevelsInfo.size()); }

 private:
  void StartLoad(int index, const sLoadingLevelInfos& info);
  // The sequence's data for a level number; null (logged) when there is none.
  LevelData* SequenceData(int index, const char* what) const;

  std::vector<std::unique_ptr<LevelData>> clones_;  // owns what m_loadedLevels refers to
};

}  // namespace CorvaneTools::LevelManager
