// Level sequences: the loop rule with its reset point, the hub, the stepped loops with their
// seeded pools and cache, and the data errors that stop a call.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "tests/common/TestEngine.h"
#include "toolkit/levels/LevelSequences.h"

namespace CorvaneTools::LevelManager::Levels::LevelSequences::test {

namespace {

// Data that only carries an id: the sequences never load what they hand out.
class StubLevelData : public LevelData {
 public:
  void Load(ProgressCallback, LoadCallback) override {}
  void Unload(LoadCallback) override {}
};

class LevelSequenceTest : public hr::test::FreshProcessTest {
 protected:
  LevelData* Make(const std::string& id) {
    auto d = std::make_unique<StubLevelData>();
    d->m_id = id;
    owned_.push_back(std::move(d));
    return owned_.back().get();
  }
  std::vector<hr::Ref<LevelData>> MakeList(int n, const std::string& prefix = "L") {
    std::vector<hr::Ref<LevelData>> list;
    for (int i = 0; i < n; ++i) list.emplace_back(Make(prefix + std::to_string(i)));
    return list;
  }
  static std::string Id(LevelData* d) { return d ? d->m_id : "none"; }

 private:
  std::vector<std::unique_ptr<LevelData>> owned_;
};

TEST_F(LevelSequenceTest, LoopRepeatsFromTheResetIndex) {
  struct Case {
    int levels, reset, index;
    std::string expected;
  };
  const Case cases[] = {
      {10, 3, 0, "L0"}, {10, 3, 9, "L9"}, {10, 3, 10, "L3"},  {10, 3, 16, "L9"},    {10, 3, 17, "L3"},
      {5, 0, 7, "L2"},  {5, 4, 5, "L4"},  {5, 4, 1000, "L4"}, {1, 0, 123456, "L0"},
  };
  for (const Case& c : cases) {
    LevelSequenceByLoop loop;
    loop.m_levelsData = MakeList(c.levels);
    loop.m_resetIndex = c.reset;
    EXPECT_EQ(Id(loop.GetLevel(c.index)), c.expected)
        << c.levels << " levels, reset " << c.reset << ", level " << c.index;
    EXPECT_EQ(loop.MaxIndex(), c.levels - 1);
  }
}

TEST_F(LevelSequenceTest, LoopDataThatCannotAnswerIsAnError) {
  struct Case {
    int levels, reset, index;
  };
  // A negative number, a reset index at or past the end or below 0, an empty list.
  const Case cases[] = {{5, 0, -1}, {5, 5, 5}, {5, 9, 6}, {5, -1, 5}, {0, 0, 0}};
  for (const Case& c : cases) {
    LevelSequenceByLoop loop;
    loop.m_levelsData = MakeList(c.levels);
    loop.m_resetIndex = c.reset;
    EXPECT_THROW(loop.GetLevel(c.index), hr::IndexOutOfRangeException)
        << c.levels << " levels, reset " << c.reset << ", level " << c.index;
  }
  // Inside the authored list the reset index is not consulted.
  LevelSequenceByLoop loop;
  loop.m_levelsData = MakeList(3);
  loop.m_resetIndex = 7;
  EXPECT_EQ(Id(loop.GetLevel(2)), "L2");
}

TEST_F(LevelSequenceTest, HubAnswersEveryNegativeNumber) {
  LevelSequenceByLoopAndHub hub;
  hub.m_hubData = Make("hub");
  hub.m_levelsData = MakeList(4);
  hub.m_resetIndex = 2;
  const std::pair<int, std::string> cases[] = {{-1, "hub"}, {-1000, "hub"}, {0, "L0"}, {3, "L3"}, {4, "L2"}, {5, "L3"}};
  for (const auto& [index, expected] : cases) EXPECT_EQ(Id(hub.GetLevel(index)), expected) << index;
}

TEST_F(LevelSequenceTest, ShuffleKeepsTheFirstElementAndIsRepeatable) {
  const auto list = MakeList(5);
  std::set<std::vector<std::string>> orders;
  for (int32_t seed : {0, 1, 2, 3, 7, 42, -5, 2147483647}) {
    const auto order = ShuffleOrdered(list, seed);
    std::vector<std::string> ids;
    for (const auto& d : order) ids.push_back(d->m_id);
    EXPECT_EQ(ids.front(), "L0") << seed;
    std::vector<std::string> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"L0", "L1", "L2", "L3", "L4"})) << seed;
    EXPECT_EQ(ShuffleOrdered(list, seed), order) << seed;
    EXPECT_GE(FirstRandomValue(seed), 0);
    orders.insert(ids);
  }
  EXPECT_GT(orders.size(), 1u) << "the seed changes the order";
  // With two elements or fewer the order never changes.
  const auto two = MakeList(2, "T");
  for (int32_t seed : {0, 1, 99}) EXPECT_EQ(ShuffleOrdered(two, seed), two);
  EXPECT_TRUE(ShuffleOrdered({}, 3).empty());
}

class StepSequenceTest : public LevelSequenceTest {
 protected:
  // Loop A from 0: S0 = [L1], S1 = [L2, L3]; loop B from 10: T0 = [L4, L5, L6].
  StepSequenceTest() {
    LevelSequenceByLoopAndStep::Loop a;
    a.m_levelMin = 0;
    a.m_steps = {{{Make("L1")}}, {{Make("L2"), Make("L3")}}};
    LevelSequenceByLoopAndStep::Loop b;
    b.m_levelMin = 10;
    b.m_steps = {{{Make("L4"), Make("L5"), Make("L6")}}};
    seq.m_loops = {a, b};
    seq.m_seed = 17;
    seq.m_defaultlevel = Make("default");
  }
  LevelSequenceByLoopAndStep seq;
};

TEST_F(StepSequenceTest, PicksTheStepOfTheLastQualifyingLoop) {
  EXPECT_EQ(Id(seq.GetLevel(0)), "L1");
  EXPECT_EQ(Id(seq.GetLevel(2)), "L1");
  // Step S1, its order for seed + 3 / 2 is [L2, L3] (two elements never move), position 3 % 2 = 1.
  EXPECT_EQ(Id(seq.GetLevel(3)), "L3");
  EXPECT_EQ(Id(seq.GetLevel(5)), "L3");
  EXPECT_EQ(Id(seq.GetLevel(1)), "L3");
  // Loop B: level 12 is position 0 of its block's order, and the first element never moves.
  EXPECT_EQ(Id(seq.GetLevel(12)), "L4");
  EXPECT_EQ(Id(seq.m_cachedLevel.Get()), "L4");
  // Within a block of three numbers the picks are the three levels of one order.
  std::set<std::string> block;
  for (int i = 15; i < 18; ++i) block.insert(Id(seq.GetLevel(i)));
  EXPECT_EQ(block, (std::set<std::string>{"L4", "L5", "L6"}));
}

TEST_F(StepSequenceTest, TheFirstAnswerForANumberIsKept) {
  LevelData* first = seq.GetLevel(13);
  // Changing the pool afterwards does not change a cached answer: there is no second draw.
  seq.m_loops[1].m_steps[0].m_levels = {Make("other")};
  EXPECT_EQ(seq.GetLevel(13), first);
  EXPECT_EQ(seq.m_cachedLevels.size(), 1u);
  EXPECT_EQ(seq.m_cachedLevels.at(13).Get(), first);
}

TEST_F(StepSequenceTest, LoopsOutOfOrderLetTheOneNearestTheEndWin) {
  std::swap(seq.m_loops[0], seq.m_loops[1]);  // B (from 10) first, A (from 0) last
  EXPECT_EQ(Id(seq.GetLevel(12)), "L1");      // A qualifies and is nearer the end: its step (12 - 0) % 2 = 0
}

TEST_F(LevelSequenceTest, StepSequenceWithoutLoopsGivesTheDefaultUncached) {
  LevelSequenceByLoopAndStep seq;
  seq.m_defaultlevel = Make("default");
  for (int i : {-3, 0, 5, 1000}) EXPECT_EQ(Id(seq.GetLevel(i)), "default") << i;
  EXPECT_TRUE(seq.m_cachedLevels.empty());
}

TEST_F(LevelSequenceTest, NumberBelowEveryLoopIsRaisedByWholeRoundsOfTheFirstLoop) {
  LevelSequenceByLoopAndStep seq;
  LevelSequenceByLoopAndStep::Loop loop;
  loop.m_levelMin = 2;
  loop.m_steps = {{{Make("S0")}}, {{Make("S1")}}, {{Make("S2")}}};
  seq.m_loops = {loop};
  // Level 0 is answered as level 3: step (3 - 2) % 3 = 1, cached under 3 and not under 0.
  EXPECT_EQ(Id(seq.GetLevel(0)), "S1");
  EXPECT_EQ(seq.m_cachedLevels.count(3), 1u);
  EXPECT_EQ(seq.m_cachedLevels.count(0), 0u);
  EXPECT_EQ(Id(seq.GetLevel(3)), "S1");
  EXPECT_EQ(Id(seq.GetLevel(-7)), "S0");  // raised by three rounds to 2: step 0
  EXPECT_EQ(seq.m_cachedLevels.count(2), 1u);
}

TEST_F(LevelSequenceTest, StepDataThatCannotAnswerIsAnError) {
  {
    LevelSequenceByLoopAndStep seq;  // an empty pool
    LevelSequenceByLoopAndStep::Loop loop;
    loop.m_steps = {LevelSequenceByLoopAndStep::Step{}};
    seq.m_loops = {loop};
    EXPECT_THROW(seq.GetLevel(0), hr::IndexOutOfRangeException);
  }
  {
    LevelSequenceByLoopAndStep seq;  // a loop without steps, asked inside and below it
    LevelSequenceByLoopAndStep::Loop loop;
    loop.m_levelMin = 4;
    seq.m_loops = {loop};
    EXPECT_THROW(seq.GetLevel(5), hr::IndexOutOfRangeException);
    EXPECT_THROW(seq.GetLevel(1), hr::IndexOutOfRangeException);
    EXPECT_TRUE(seq.m_cachedLevels.empty());
  }
}

}  // namespace
}  // namespace CorvaneTools::LevelManager::Levels::LevelSequences::test
