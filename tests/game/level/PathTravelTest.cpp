// The path, the traveller and the movement controller stepped by the time machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/EGlobal.h"
#include "game/level/Path.h"
#include "tests/common/ExpectNear.h"
#include "tests/game/level/LevelTestSupport.h"

namespace level_test {
namespace {

using Game::Path;
using Game::PathNode;
using Game::PathTraveler;
using Game::Movement::CharacterController;

TEST(PathTest, EachCornerPointsAtTheNextAndTheLastKeepsTheOneBefore) {
  const Path path({PathNode({0, 0, 0}), PathNode({0, 0, 10}), PathNode({10, 0, 10})});
  // A direction is the plain difference to the next corner, not a unit vector: (0, 0, 10) - (0, 0,
  // 0), then (10, 0, 10) - (0, 0, 10). The last corner has no next one and repeats (10, 0, 0).
  const std::vector<hr::Vector3> directions = {{0, 0, 10}, {10, 0, 0}, {10, 0, 0}};
  ASSERT_EQ(path.GetPathLength(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(path.corners[static_cast<size_t>(i)].index, i);
    EXPECT_EQ(path.corners[static_cast<size_t>(i)].direction, directions[static_cast<size_t>(i)]) << i;
  }
}

TEST(PathTest, CornerLookupRefusesEveryIndexOutsideThePath) {
  const Path path({PathNode({0, 0, 0}), PathNode({0, 0, 10})});
  // With two corners the valid indices are 0 and 1, so 2 is the first one past the end.
  for (int index : {-1, 2, 100}) {
    // A marker position no corner has, so that a lookup which fails but still writes to the node
    // shows up.
    PathNode node({7, 7, 7});
    EXPECT_FALSE(path.TryGetCornerPosition(index, node)) << index;
    EXPECT_EQ(node.position, hr::Vector3(7, 7, 7)) << "left untouched";
  }
  PathNode node;
  ASSERT_TRUE(path.TryGetCornerPosition(1, node));
  EXPECT_EQ(node.position, hr::Vector3(0, 0, 10));
}

TEST_F(LevelTest, LevelPathBuildsAFreshPathFromACopyOfTheNodes) {
  auto& lp = hr::GameObject::Create("Path").AddComponent<Game::LevelPath>();
  std::vector<PathNode> nodes = {PathNode({0, 0, 0}), PathNode({0, 0, 5})};
  lp.CreatePath(nodes);
  // Holds its own share of the path, so the second CreatePath below cannot free it.
  const auto first = lp.path();
  EXPECT_EQ(nodes[0].direction, hr::Vector3(0)) << "the caller's nodes are not changed";
  lp.CreatePath({PathNode({1, 0, 0}), PathNode({2, 0, 0}), PathNode({3, 0, 0})});
  EXPECT_NE(lp.path(), first);
  EXPECT_EQ(lp.path()->GetPathLength(), 3);
  EXPECT_EQ(first->GetPathLength(), 2) << "a traveller holding the old path keeps it whole";
}

// --- the movement controller --------------------------------------------------------------------

struct MoveCase {
  const char* name;
  float timeScale;
  int stepsBeforeArrival;  // steps after which the move has certainly not ended yet
  int stepsToArrive;       // steps after which it has
};
// gtest finds this by argument lookup and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from LevelTest.
class MoveDuration : public LevelTest, public ::testing::WithParamInterface<MoveCase> {};

// The arrival is bracketed, not pinned to one step, so that rounding in the summed step times
// cannot fail the test. At normal time it must fall after step 98 and by step 101, around the
// exact 100.
TEST_P(MoveDuration, TwentyUnitsAtDefaultSpeedTakeTwoSecondsOfStepTime) {
  const MoveCase& c = GetParam();
  TimeMachine::TimeMachine::SetTimeScale(c.timeScale);
  auto& ch = MakeCharacter();
  int arrivals = 0;
  ch.MoveCharacterTo({0, 0, 20}, [&] { ++arrivals; });
  Steps(c.stepsBeforeArrival);
  EXPECT_EQ(arrivals, 0);
  EXPECT_TRUE(ch.IsMoving());
  EXPECT_LT(ch.GetTransform().Position().z, 20.0f);
  // Steps add up, so only the difference is run here: 101 - 98 = 3 more.
  Steps(c.stepsToArrive - c.stepsBeforeArrival);
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(ch.IsMoving());
  hr::test::ExpectNear(ch.GetTransform().Position(), {0, 0, 20});
}

// 2 s at 0.02 s a step is 100 steps; at half speed the clock's steps are 0.01 s, so 200.
INSTANTIATE_TEST_SUITE_P(Cases, MoveDuration,
                         ::testing::Values(MoveCase{"normal time", 1.0f, 98, 101},
                                           MoveCase{"half time scale", 0.5f, 197, 201}));

TEST_F(LevelTest, ADisabledControllerMakesTheMoveButDoesNotAdvanceIt) {
  auto& ch = MakeCharacter({0, 0, 0}, /*enabled=*/false);
  int arrivals = 0;
  ch.MoveCharacterTo({0, 0, 20}, [&] { ++arrivals; });
  // Twice the 100 steps an enabled controller needs for these 20 units, so standing still cannot
  // be mere slowness.
  Steps(200);
  EXPECT_TRUE(ch.IsMoving());
  EXPECT_EQ(ch.GetTransform().Position(), hr::Vector3(0));
  EXPECT_EQ(arrivals, 0);
  // StartPlaying switches it on; EndLevel off again and stops the move where it is.
  EventDispatcher::Dispatch(EGlobal::StartPlaying);
  // 50 steps are 1 s of a 2 s move: well under way, but not yet arrived.
  Steps(50);
  const float halfway = ch.GetTransform().Position().z;
  EXPECT_GT(halfway, 5.0f);
  EventDispatcher::Dispatch(EGlobal::EndLevel);
  EXPECT_FALSE(ch.MovementEnabled());
  EXPECT_FALSE(ch.IsMoving());
  Steps(100);
  // Compared exactly, because a stopped move must not shift the character at all. The 100 steps
  // would have been enough to finish it, and the arrival action must stay silent too.
  EXPECT_EQ(ch.GetTransform().Position().z, halfway);
  EXPECT_EQ(arrivals, 0);
}

TEST_F(LevelTest, ANewMoveEndsTheOldOneWithoutItsArrivalAction) {
  auto& ch = MakeCharacter();
  std::vector<std::string> calls;
  // Speeds above zero are left out, or the many reports of a walk would bury the order of the
  // events.
  ch.OnMoveNormalized.Add([&](float s) {
    if (s == 0) calls.push_back("speed0");
  });
  ch.OnReachDestination.Add([&] { calls.push_back("ended"); });
  ch.MoveCharacterTo({0, 0, 20}, [&] { calls.push_back("arrived A"); });
  Steps(20);
  // Drops whatever the start and the first 20 steps of move A logged, so the next check sees just
  // what starting move B causes.
  calls.clear();
  ch.MoveCharacterTo({5, 0, 0}, [&] { calls.push_back("arrived B"); });
  // No step has run since move B was asked for, so move A is ended inside the call itself: its
  // speed goes to zero, then the end event fires, and "arrived A" is missing.
  EXPECT_THAT(calls, ::testing::ElementsAre("speed0", "ended"));
  EXPECT_TRUE(ch.IsMoving());
  calls.clear();
  Steps(150);
  EXPECT_THAT(calls, ::testing::Not(::testing::Contains("arrived A")));
  // Stops the test here if the list is too short, because end() - 3 below would otherwise point
  // before its beginning.
  ASSERT_GE(calls.size(), 3u);
  // Only the tail is checked, since a zero speed may also be reported earlier in the move. The
  // arrival action comes last, after the end event.
  EXPECT_THAT(std::vector<std::string>(calls.end() - 3, calls.end()),
              ::testing::ElementsAre("speed0", "ended", "arrived B"));
  hr::test::ExpectNear(ch.GetTransform().Position(), {5, 0, 0});
}

TEST_F(LevelTest, NormalisedSpeedStaysWithinOneEvenWhenAStepJumpsFar) {
  auto& ch = MakeCharacter();
  std::vector<float> speeds;
  ch.OnMoveNormalized.Add([&](float s) { speeds.push_back(s); });
  ch.MoveCharacterTo({0, 0, 20});
  Steps(30);
  // Something else shoves the body 50 units in one step.
  ch.GetTransform().SetPosition(ch.GetTransform().Position() + hr::Vector3(50, 0, 0));
  Steps(1);
  // 50 units in a 0.02 s step is 2500 units a second, against a walk of 20 units in 2 s, and it
  // must still read as exactly 1.
  EXPECT_FLOAT_EQ(ch.NormalizedSpeed(), 1.0f);
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(speeds.empty());
  for (float s : speeds) {
    EXPECT_GE(s, 0.0f);
    EXPECT_LE(s, 1.0f);
  }
}

TEST_F(LevelTest, TheCharacterFacesWhereItWalks) {
  auto& ch = MakeCharacter();
  ch.MoveCharacterTo({10, 0, 0});
  Steps(40);
  // The dot product of two unit vectors is the cosine of the angle between them, so 0.95 allows
  // about 18 degrees. Step 40 is still within the 10 unit walk, which takes about 50.
  EXPECT_GT(glm::dot(ch.GetTransform().Forward(), hr::Vector3(1, 0, 0)), 0.95f);
}

TEST_F(LevelTest, ABadSpeedArrivesAtOnceInsteadOfAnEndlessMove) {
  auto& ch = MakeCharacter();
  ch.translationSpeed = 0;
  int arrivals = 0;
  ch.MoveCharacterTo({3, 0, 0}, [&] { ++arrivals; });
  // No step is run in this test: the arrival action and the jump to the target both happen inside
  // MoveCharacterTo.
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(ch.IsMoving());
  EXPECT_EQ(ch.GetTransform().Position(), hr::Vector3(3, 0, 0));
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "translationSpeed 0"));
}

// --- the traveller ------------------------------------------------------------------------------

class TravelerTest : public LevelTest {
 protected:
  // The recorder is added before any path is set, because a warp announces its corner at once. It
  // also counts as one of the handlers on OnReachNewCorner. The path is an L of two 10 unit legs,
  // so walking into corner 1 and facing along its direction are 90 degrees apart.
  TravelerTest() {
    controller = &MakeCharacter();
    traveler = &controller->GetGameObject().AddComponent<PathTraveler>();
    traveler->characterController = controller;
    traveler->OnReachNewCorner.Add([this](const PathNode& n) { reached.push_back(n.index); });
    path =
        std::make_shared<Path>(std::vector<PathNode>{PathNode({0, 0, 0}), PathNode({0, 0, 10}), PathNode({10, 0, 10})});
  }
  CharacterController* controller = nullptr;
  PathTraveler* traveler = nullptr;
  std::shared_ptr<Path> path;
  std::vector<int> reached;
};

TEST_F(TravelerTest, WarpAnnouncesTheCornerAtOnceFacingItsDirection) {
  traveler->WarpTo(PathNode({3, 0, 4}, {-1, 0, 0}));
  // The node was made by hand and not through a Path, so it still has the index it was built with,
  // 0.
  EXPECT_EQ(reached, std::vector<int>{0});
  hr::test::ExpectNear(controller->GetTransform().Position(), {3, 0, 4});
  hr::test::ExpectNear(controller->GetTransform().Forward(), {-1, 0, 0});
}

TEST_F(TravelerTest, SetOnPathWarpsToCornerZeroThenWalksAndTurnsToEachCorner) {
  path->corners[1].direction = {1, 0, 0};  // the level turns corner 1 towards its basket
  traveler->SetOnPath(path);
  EXPECT_EQ(reached, std::vector<int>{0});
  hr::test::ExpectNear(controller->GetTransform().Forward(), {0, 0, 1});
  traveler->GoNextCorner();
  EXPECT_EQ(traveler->CurrentCornerPathIndex(), 1);
  // 30 steps are 0.6 s of a leg that takes about 1 s, so this looks at the character in mid-walk;
  // the next 30 carry it past the arrival.
  Steps(30);
  EXPECT_GT(glm::dot(controller->GetTransform().Forward(), hr::Vector3(0, 0, 1)), 0.95f) << "faces where it walks";
  Steps(30);
  EXPECT_EQ(reached, (std::vector<int>{0, 1}));
  hr::test::ExpectNear(controller->GetTransform().Position(), {0, 0, 10});
  // The turn to the corner's direction plays out over time after the arrival, so it gets 60 steps
  // of its own.
  Steps(60);
  EXPECT_GT(glm::dot(controller->GetTransform().Forward(), hr::Vector3(1, 0, 0)), 0.99f)
      << "turned to the corner's way";
}

TEST_F(TravelerTest, AMissingCornerIsLoggedAndTheCharacterStays) {
  traveler->SetOnPath(path);
  traveler->GoToPathCorner(1);
  Steps(60);
  // The character now rests on corner 1 with an empty log, so the error, the kept index and the
  // lack of movement below all come from the refused calls.
  log.Clear();
  traveler->GoToPathCorner(3);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "no corner for index 3"));
  EXPECT_EQ(traveler->CurrentCornerPathIndex(), 1);
  EXPECT_FALSE(controller->IsMoving());
  traveler->GoToPathCorner(-1);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "no corner for index -1"));
}

TEST_F(TravelerTest, SettingThePathAgainDoesNotTurnTwiceOrKeepTheOldIndex) {
  traveler->SetOnPath(path);
  // Leaves the index at 2 with the walk still under way, so the second SetOnPath has both to
  // replace.
  traveler->GoToPathCorner(2);
  traveler->SetOnPath(path);
  EXPECT_EQ(traveler->CurrentCornerPathIndex(), 0);
  // A turn handler left over from the first SetOnPath would make this 3.
  EXPECT_EQ(traveler->OnReachNewCorner.Count(), 2u) << "the test's recorder and one turn handler";
}

}  // namespace
}  // namespace level_test
