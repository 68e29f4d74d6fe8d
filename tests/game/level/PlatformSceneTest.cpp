// Two shooting platforms, the path through them and the player, all from the shipped content files,
// driven by scripted touches: the level's chain of platform, outro, walk and next platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Screen.h"
#include "game/core/EGlobal.h"
#include "game/level/Basket.h"
#include "game/level/CharacterController.h"
#include "game/level/Path.h"
#include "game/level/Player.h"
#include "game/level/ShootingGame.h"
#include "tests/common/ExpectNear.h"
#include "tests/game/level/LevelFixture.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/input/TouchInputHandler.h"
#include "toolkit/timing/TimeMachine.h"

namespace leveltest {
namespace {

using Game::PathNode;

class PlatformSceneTest : public LevelTest {
 protected:
  PlatformSceneTest() {
    hr::Screen::SetSize(1080, 1920);
    TimeMachine::TimeMachine::Install();
    // This is a copy of the list, so it has to be handed back with the new scene in it before that
    // scene is loaded by name.
    auto list = engine->Scenes().BuildList();
    list.emplace_back("platforms");
    engine->Scenes().SetBuildList(list);
    engine->Scenes().LoadSceneAsync("platforms");
    // The load is asynchronous; these frames let it finish before WireLevel looks for the scene's
    // objects.
    Step(6);
  }

  // What the level controller does at the level's start: a corner per platform turned to its
  // basket, each platform started when its corner is reached and moving the character on after it.
  void WireLevel() {
    platforms = hr::FindObjectsOfType<BasicShootingGame>();
    // The search promises no useful order. Sorting by z makes a platform's place in the list equal
    // to its corner's index, which the lookups below rely on.
    std::sort(platforms.begin(), platforms.end(),
              [](auto* a, auto* b) { return a->GetTransform().Position().z < b->GetTransform().Position().z; });
    ASSERT_EQ(platforms.size(), 2u);
    std::vector<PathNode> nodes;
    for (auto* p : platforms) nodes.emplace_back(p->Corner()->Position());
    auto* levelPath = hr::FindObjectOfType<Game::LevelPath>();
    ASSERT_NE(levelPath, nullptr);
    levelPath->CreatePath(nodes);
    // Done after CreatePath, which fills in directions towards the next corner, and before
    // SetOnPath, which turns the character to corner 0 at once.
    for (auto& corner : levelPath->path()->corners)
      corner.direction =
          platforms[static_cast<size_t>(corner.index)]->Basket()->basketTarget->Position() - corner.position;
    player = Player::Instance();
    ASSERT_NE(player, nullptr);
    traveler = player->Avatar()->Traveler();
    // Must be added before SetOnPath below: corner 0 is announced inside that call, and a later
    // handler would miss it and leave platform 0 unstarted.
    traveler->OnReachNewCorner.Add([this](const PathNode& node) {
      BasicShootingGame* p = platforms[static_cast<size_t>(node.index)];
      p->StartGame(player->Avatar()->Shooter());
      started.push_back(node.index);
      // Corner 1 is the last, so platform 1 gets no link onwards; there is no corner 2 to walk to.
      if (node.index == 0) p->OnOutroEnd.Add(traveler, &Game::PathTraveler::GoNextCorner);
    });
    traveler->SetOnPath(levelPath->path());
    EventDispatcher::Dispatch(EGlobal::ReadyToPlay);
  }

  // Press and release go into separate frames, so the input code sees the finger down for one
  // frame before it lifts.
  void Tap(hr::Vector2 at = {300, 500}) {
    auto& src = hr::InputSource::Of(*engine);
    src.PushDown(0, at);
    Step();
    src.PushUp(0, at);
    Step();
  }
  hr::Vector3 Forward() const { return player->Avatar()->GetTransform().Forward(); }

  // In order of z after WireLevel, so platforms[i] stands at corner i.
  std::vector<BasicShootingGame*> platforms;
  Player* player = nullptr;
  Game::PathTraveler* traveler = nullptr;
  std::vector<int> started;
};

TEST_F(PlatformSceneTest, ShootsOutPlatformZeroWalksToCornerOneTurnsToItsBasketAndStartsIt) {
  WireLevel();
  EXPECT_EQ(started, std::vector<int>{0}) << "placed on corner 0, the first platform starts before any touch";
  BasicShootingGame& first = *platforms[0];
  const int attempts = first.ShootAttempts();
  // A platform with no attempts would skip the loop and leave nothing to test.
  ASSERT_GT(attempts, 0);
  for (int i = 0; i < attempts; ++i) {
    Tap();
    // 0.3 s is 18 frames between one tap and the next.
    StepFor(0.3f);
  }
  EXPECT_EQ(static_cast<int>(first.shootSession.shotsTaken.size()), attempts);
  EXPECT_EQ(player->State(), Player::PlayerState::Playing) << "the first touch started play";
  // The last ball lands, the outro plays, the character sets off.
  const hr::Vector3 corner1 = traveler->path()->corners[1].position;
  // Worked out before the character sets off, while it still stands on corner 0; from corner 1
  // there would be no direction left to normalise.
  const hr::Vector3 walk = glm::normalize(corner1 - player->Avatar()->GetTransform().Position());
  bool facedTheWalk = false;
  // Ends as soon as platform 1 starts; 600 frames, 10 s, is the limit if it never does.
  for (int frame = 0; frame < 600 && started.size() < 2; ++frame) {
    Step();
    auto* controller = traveler->characterController.Get();
    // Facing is sampled only at more than half speed, as the character starts out turned to basket
    // 0 and needs a moment to swing round.
    if (controller->IsMoving() && controller->NormalizedSpeed() > 0.5f)
      facedTheWalk = facedTheWalk || glm::dot(Forward(), walk) > 0.95f;
  }
  EXPECT_TRUE(facedTheWalk) << "faces where it walks";
  ASSERT_EQ(started, (std::vector<int>{0, 1}));
  EXPECT_EQ(traveler->CurrentCornerPathIndex(), 1);
  hr::test::ExpectNear(player->Avatar()->GetTransform().Position(), corner1, 1e-3f);
  StepFor(2.0f);
  hr::Vector3 toBasket = platforms[1]->Basket()->basketTarget->Position() - corner1;
  // Height is dropped from both vectors, so a basket above or below the corner does not count as a
  // wrong turn.
  toBasket.y = 0;
  hr::Vector3 forward = Forward();
  forward.y = 0;
  EXPECT_GT(glm::dot(glm::normalize(forward), glm::normalize(toBasket)), 0.99f) << "turned to basket 1";
  // Platform 1 takes the next touch.
  Tap();
  EXPECT_EQ(platforms[1]->shootSession.shotsTaken.size(), 1u);
  EXPECT_EQ(log.Count(hr::LogType::Error), 0) << "the content loads and plays without a complaint";
}

}  // namespace
}  // namespace leveltest
