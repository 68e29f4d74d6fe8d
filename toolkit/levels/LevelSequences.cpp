/*
 * Works out which level data belongs to a level number. The loop and hub sequences share one rule
 * that repeats the tail of a list. The step sequence chooses a loop by level number, a step within
 * the loop, and then an entry from a seeded shuffle of that step's pool. No random state is
 * carried between calls: the order is computed anew from the number and the seed, and the step
 * sequence remembers its answers by number.
 */
#include "toolkit/levels/LevelSequences.h"

#include <fmt/format.h>

#include "engine/core/Exceptions.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::LevelManager::Levels::LevelSequences {

namespace {

// Managed integers wrap: a seed near the top of the range plus a block number stays an int.
int32_t WrappingAdd(int32_t a, int32_t b) {
  // Added as unsigned because signed overflow is undefined: 2147483647 plus 1 gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The index is 64 bits wide so that a caller's wide result is checked before it is narrowed.
template <class List>
const auto& At(const List& list, int64_t index, const char* what) {
  if (index < 0 || index >= static_cast<int64_t>(list.size()))
    throw hr::IndexOutOfRangeException(
        fmt::format("{} index {} is outside the {} entries of the list", what, index, list.size()));
  return list[static_cast<size_t>(index)];
}

// The loop rule shared by the loop and hub sequences.
LevelData* LoopLevel(const std::vector<hr::Ref<LevelData>>& levels, int32_t resetIndex, int index) {
  // With 5 levels and reset index 2, number 9 gives 2 + (9 - 5) % 3 = 3, so entries 2, 3, 4
  // repeat. The reset index is checked only past the end of the list; the check keeps the divisor
  // at 1 or more and also catches an empty list.
  const int n = static_cast<int>(levels.size());
  if (index < n) return At(levels, index, "level").Get();
  if (resetIndex < 0 || resetIndex >= n)
    throw hr::IndexOutOfRangeException(
        fmt::format("level {}: the reset index {} is outside the {} levels of the sequence", index, resetIndex, n));
  return At(levels, resetIndex + (index - n) % (n - resetIndex), "level").Get();
}

}  // namespace

int32_t FirstRandomValue(int32_t seed) {
  // SplitMix64: one step is enough for a well-mixed value, and it is the same on every platform.
  uint64_t z = static_cast<uint64_t>(static_cast<uint32_t>(seed)) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 31 bits, so the result is never negative and can be used directly in a modulo.
  return static_cast<int32_t>(z >> 33);
}

std::vector<hr::Ref<LevelData>> ShuffleOrdered(const std::vector<hr::Ref<LevelData>>& list, int32_t seed) {
  std::vector<hr::Ref<LevelData>> pool = list;
  std::vector<hr::Ref<LevelData>> result;
  result.reserve(pool.size());
  // One value serves every pick. For A B C D and a value of 5: A is taken first, then 5 % 3 = 2
  // takes D, 5 % 2 = 1 takes C, and B is left.
  const int32_t a = FirstRandomValue(seed);
  size_t k = 0;
  while (!pool.empty()) {
    result.push_back(pool[k]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    // Leaves before the modulo below would divide by zero.
    if (pool.empty()) break;
    k = static_cast<size_t>(a) % pool.size();
  }
  return result;
}

LevelData* LevelSequenceByLoop::GetLevel(int _index) {
  if (_index < 0)
    throw hr::IndexOutOfRangeException(fmt::format("level {}: a loop sequence has no negative levels", _index));
  return LoopLevel(m_levelsData, m_resetIndex, _index);
}

LevelData* LevelSequenceByLoopAndHub::GetLevel(int _index) {
  if (_index < 0) return m_hubData.Get();
  return LoopLevel(m_levelsData, m_resetIndex, _index);
}

LevelData* LevelSequenceByLoopAndStep::Step::GetLevel(int _index, int _seed) const {
  const int n = static_cast<int>(m_levels.size());
  if (n == 0) throw hr::IndexOutOfRangeException(fmt::format("level {}: the step's pool is empty", _index));
  // The seed changes with each block of n numbers: with 3 levels, number 7 uses seed + 2 and
  // position 1. As the shuffle keeps the first entry in front, multiples of n get the pool's first
  // level.
  const auto order = ShuffleOrdered(m_levels, WrappingAdd(_seed, _index / n));
  return At(order, _index % n, "pool").Get();
}

LevelData* LevelSequenceByLoopAndStep::Loop::GetLevel(int _index, int _seed) const {
  if (m_steps.empty())
    throw hr::IndexOutOfRangeException(
        fmt::format("level {}: the loop starting at level {} has no steps", _index, m_levelMin));
  // Expects a number not below m_levelMin, which both callers ensure. From level 10 with 3 steps,
  // number 14 gives step 4 % 3 = 1. The subtraction is 64-bit so it cannot overflow.
  const int64_t step = (static_cast<int64_t>(_index) - m_levelMin) % NumberOfStep();
  return At(m_steps, step, "step").GetLevel(_index, _seed);
}

LevelData* LevelSequenceByLoopAndStep::GetLevel(int _index) {
  if (auto it = m_cachedLevels.find(_index); it != m_cachedLevels.end()) {
    m_cachedLevel = it->second;
    return it->second.Get();
  }
  // Searched from the back, so the last loop that starts at or before the number wins: with loops
  // from 0, 10 and 20, number 15 uses the one from 10. This relies on the increasing order.
  for (auto loop = m_loops.rbegin(); loop != m_loops.rend(); ++loop) {
    if (loop->m_levelMin > _index) continue;
    LevelData* level = loop->GetLevel(_index, m_seed);
    m_cachedLevels[_index] = level;
    m_cachedLevel = level;
    return level;
  }
  if (m_loops.empty()) {
    m_cachedLevel = m_defaultlevel;
    return m_defaultlevel.Get();
  }
  // Below every loop: raised by whole rounds of the first loop's steps into it.
  const Loop& first = m_loops.front();
  if (first.m_steps.empty())
    throw hr::IndexOutOfRangeException(fmt::format(
        "level {} is below every loop and the first loop (from level {}) has no steps", _index, first.m_levelMin));
  const int64_t steps = first.NumberOfStep();
  const int64_t gap = static_cast<int64_t>(first.m_levelMin) - _index;
  // Rounds the gap up to whole rounds: with a first loop from 10 and 3 steps, number 5 has gap 5,
  // is raised by 6 to 11 and lands on step 1.
  const auto raised = static_cast<int32_t>(_index + (gap + steps - 1) / steps * steps);
  if (auto it = m_cachedLevels.find(raised); it != m_cachedLevels.end()) {
    m_cachedLevel = it->second;
    return it->second.Get();
  }
  LevelData* level = first.GetLevel(raised, m_seed);
  m_cachedLevels[raised] = level;
  m_cachedLevel = level;
  return level;
}

}  // namespace CorvaneTools::LevelManager::Levels::LevelSequences

HR_REFLECT(CorvaneTools::LevelManager::Levels::LevelSequences::LevelSequenceByLoop) {
  HR_FIELD(m_levelsData);
  HR_FIELD(m_resetIndex);
}
HR_REFLECT(CorvaneTools::LevelManager::Levels::LevelSequences::LevelSequenceByLoopAndHub) {
  HR_FIELD(m_hubData);
  HR_FIELD(m_levelsData);
  HR_FIELD(m_resetIndex);
}
HR_REFLECT(CorvaneTools::LevelManager::Levels::LevelSequences::LevelSequenceByLoopAndStep::Step) { HR_FIELD(m_levels); }
HR_REFLECT(CorvaneTools::LevelManager::Levels::LevelSequences::LevelSequenceByLoopAndStep::Loop) {
  HR_FIELD(m_levelMin);
  HR_FIELD(m_steps);
}
// Only the authored data is listed; the cached answers are left out.
HR_REFLECT(CorvaneTools::LevelManager::Levels::LevelSequences::LevelSequenceByLoopAndStep) {
  HR_FIELD(m_defaultlevel);
  HR_FIELD(m_seed);
  HR_FIELD(m_loops);
}
