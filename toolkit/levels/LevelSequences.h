// Level sequences: assets that answer which level data belongs to level number i (numbers start
// at 0), also beyond the authored list.
//
//  - LevelSequenceByLoop: the list, then entries m_resetIndex .. end repeating for ever;
//  - LevelSequenceByLoopAndHub: the same, with a hub level for negative numbers;
//  - LevelSequenceByLoopAndStep: loops (each from a first level number) of steps, each step a pool
//    of interchangeable levels picked by a seeded shuffle; answers are cached for the run.
//
// Data that cannot answer (a negative number on a loop sequence, a reset index outside the list,
// an empty pool, a loop without steps) throws hr::IndexOutOfRangeException naming the asset.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/assets/Asset.h"
#include "toolkit/levels/LevelData.h"

namespace CorvaneTools::LevelManager::Levels::LevelSequences {

class LevelSequence : public hr::Asset {
 public:
  virtual LevelData* GetLevel(int _index) = 0;
};

class LevelSequenceByLoop : public LevelSequence {
 public:
  std::vector<hr::Ref<LevelData>> m_levelsData;
  int32_t m_resetIndex = 0;  // the first index of the looping part

  int NbLevels() const { return static_cast<int>(m_levelsData.size()); }
  int MaxIndex() const { return NbLevels() - 1; }
  LevelData* GetLevel(int _index) override;
};

class LevelSequenceByLoopAndHub : public LevelSequence {
 public:
  hr::Ref<LevelData> m_hubData;
  std::vector<hr::Ref<LevelData>> m_levelsData;
  int32_t m_resetIndex = 0;

  int NbLevels() const { return static_cast<int>(m_levelsData.size()); }
  int MaxIndex() const { return NbLevels() - 1; }
  // A negative number gives the hub.
  LevelData* GetLevel(int _index) override;
};

class LevelSequenceByLoopAndStep : public LevelSequence {
 public:
  struct Step {
    std::vector<hr::Ref<LevelData>> m_levels;  // the pool
    LevelData* GetLevel(int _index, int _seed) const;
  };
  struct Loop {
    int32_t m_levelMin = 0;  // the first level number this loop serves
    std::vector<Step> m_steps;
    int LevelMin() const { return m_levelMin; }
    int NumberOfStep() const { return static_cast<int>(m_steps.size()); }
    LevelData* GetLevel(int _index, int _seed) const;
  };

  hr::Ref<LevelData> m_defaultlevel;
  int32_t m_seed = 0;
  std::vector<Loop> m_loops;  // expected in increasing order of m_levelMin
  std::map<int32_t, hr::Ref<LevelData>> m_cachedLevels;
  hr::Ref<LevelData> m_cachedLevel;  // the last answer

  LevelData* GetLevel(int _index) override;
};

// The list in a seeded order: the first element stays first and one random value decides the rest.
// The same list and seed always give the same order.
std::vector<hr::Ref<LevelData>> ShuffleOrdered(const std::vector<hr::Ref<LevelData>>& list, int32_t seed);
// The first value of the generator behind ShuffleOrdered for a seed: a non-negative 31-bit integer.
int32_t FirstRandomValue(int32_t seed);

}  // namespace CorvaneTools::LevelManager::Levels::LevelSequences
