// The money-shot round: spots, aiming by a held finger, judging by the arc, the attempts in order,
// the end, and the multiplier hoop.
#include "game/minigame/Minigame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/level/Basket.h"
#include "game/level/MultiplicatorHoop.h"
#include "game/level/Player.h"
#include "game/screens/MoneyShotScreens.h"
#include "game/trajectory/Trajectory.h"
#include "game/trajectory/TrajectoryDisplay.h"
#include "tests/game/level/LevelFixture.h"
#include "toolkit/menus/MenuManager.h"
#include "toolkit/menus/ScreenBuilders.h"

namespace leveltest {
namespace {

using Input = Game::Input::ShootInput;
using Result = ShootResult::Result;

// Only the first colour is handed to the round by the fixture; the other two are expected from the
// round's own defaults.
const hr::Color kAlmost(1, 0.5f, 0, 1), kDefault(1, 1, 1, 1), kScore(0, 1, 0, 1);

// A round as the level holds it: the corner at the origin, a basket whose target stands 1.9 high,
// the arc object (45 degrees, stopped by nothing) and the character's shooter with its hand at 1.5.
class MinigameTest : public LevelTest {
 protected:
  MinigameTest() {
    // The input events are static, so the handlers of an earlier test would still be counted and
    // called here. The destructor clears them again for the next test.
    Input::ResetStatics();
    shooter = &MakeShooter();
    corner = &hr::GameObject::Create("Corner").GetTransform();
    hr::GameObject& basketGo = hr::GameObject::Create("Basket");
    hr::GameObject& target = hr::GameObject::Create("Target");
    target.GetTransform().SetParent(&basketGo.GetTransform(), false);
    target.GetTransform().SetLocalPosition({0, 1.9f, 0});
    basket = &basketGo.AddComponent<Basket>();
    basket->basketTarget = &target.GetTransform();
    // The round picks between two effects by distance: index 0 is the small one, index 1 the big
    // one.
    for (int i = 0; i < 2; ++i) {
      hr::GameObject& fxGo = hr::GameObject::Create("Fx");
      basket->scoreFx.push_back(&fxGo.AddComponent<hr::ParticleSystem>());
    }

    hr::GameObject& arcGo = hr::GameObject::Create("Arc");
    arc = &arcGo.AddComponent<Trajectory>();
    arc->Angle = 45;
    arc->Step = 0.2f;
    arc->mask = 0;
    line = &arcGo.AddComponent<hr::LineRenderer>();
    display = &arcGo.AddComponent<TrajectoryDisplay>();
    display->Line = line;

    hr::GameObject& go = hr::GameObject::Create("Minigame");
    game = &go.AddComponent<Minigame>();
    game->corner = corner;
    game->basket = basket;
    game->trajectoryDisplay = display;
    game->almostTrajectoryColor = kAlmost;
    game->OnShotEnd.Add([this](ShotPtr s) { events.push_back("shotEnd " + std::to_string(s->index)); });
    game->OnEnd.Add([this] { events.push_back("end"); });
    game->OnReadyToShoot.Add([this](Minigame::AttemptPtr) { events.push_back("ready"); });
    // The ground's top lies at height 0, where missed shots are expected to land, and it reaches
    // past the farthest spot played here.
    Box({-20, -1, -20}, {20, 0, 60}, kGround);
  }
  ~MinigameTest() override { Input::ResetStatics(); }

  // Starts with spots at these distances and runs to the first attempt's ready point.
  void StartAtFirstAttempt(std::vector<float> distances) {
    // The money follows the distance, so 2 units are worth 200. The spots have to be in place
    // before StartGame, because a round without any ends at once.
    for (float d : distances) game->spots.push_back({d, 0, static_cast<int32_t>(100 * d)});
    game->StartGame(shooter);
    StepFor(Minigame::kAfterIntroDelay + Minigame::kBasketMoveDuration + 0.05f);
  }
  // A round is ready when it listens for the release. The loop returns at once if that is already
  // so, and stops after 600 steps so that a round that never gets ready fails the caller's checks
  // instead of hanging.
  void RunToReady() {
    for (int i = 0; i < 600 && Input::OnUpEvent.Empty(); ++i) Step();
  }
  // No held event comes between touch and release, so the speed stays at its minimum.
  static void Tap() {
    Input::OnDownEvent.Invoke();
    Input::OnUpEvent.Invoke();
  }
  int ShotCount() const { return static_cast<int>(game->shootSession.shotsTaken.size()); }
  hr::Color ArcColor() const { return line->Material().GetColor("_Color"); }

  Shooter* shooter = nullptr;
  hr::Transform* corner = nullptr;
  Basket* basket = nullptr;
  Trajectory* arc = nullptr;
  hr::LineRenderer* line = nullptr;
  TrajectoryDisplay* display = nullptr;
  Minigame* game = nullptr;
  std::vector<std::string> events;
};

TEST_F(MinigameTest, GeneratedSpotsWinAHundredPerUnitAndRateTheEffectsByDistance) {
  game->GenerateMinigame({15, 20, 50, 60});
  ASSERT_EQ(game->AttemptsCount(), 4);
  std::vector<int32_t> money;
  for (const auto& s : game->spots) {
    money.push_back(s.moneyAmount);
    EXPECT_EQ(s.difficultyModifier, 0.0f);
  }
  EXPECT_EQ(money, (std::vector<int32_t>{1500, 2000, 5000, 6000}));
  EXPECT_EQ(game->spots[1].distance, 20.0f);

  // The rate runs from 0 at 15 units to 1 at 50 and is held at both ends: 32.5 gives 17.5 / 35 =
  // 0.5, and 80 still gives 1.
  const std::pair<float, float> rates[] = {{0, 0}, {15, 0}, {32.5f, 0.5f}, {50, 1}, {80, 1}};
  for (auto [distance, rate] : rates) EXPECT_FLOAT_EQ(Minigame::EffectRate(distance), rate) << distance;
}

TEST_F(MinigameTest, BasketSlidesAlongWorldZAndTheArcWaitsAtTheHandUntilTheAttemptIsReady) {
  corner->SetPosition({3, 0, 2});
  game->spots = {{12, 0, 1200}};
  game->StartGame(shooter);
  EXPECT_FALSE(display->GetGameObject().ActiveSelf()) << "the arc is hidden at the start";
  // Stops just short of the end of the intro, the last stretch in which touches must be ignored.
  StepFor(Minigame::kAfterIntroDelay - 0.1f);
  EXPECT_TRUE(Input::OnDownEvent.Empty()) << "no touch is taken during the intro";
  RunToReady();
  EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
  // The corner at (3, 0, 2) plus 12 units along world z gives (3, 0, 14); the sideways offset is
  // untouched.
  const hr::Vector3 at = basket->GetGameObject().GetTransform().Position();
  EXPECT_NEAR(glm::length(at - hr::Vector3(3, 0, 14)), 0, 1e-3f);
  EXPECT_NEAR(glm::length(display->GetGameObject().GetTransform().Position() - shooter->shootStartPoint()), 0, 1e-4f);
  EXPECT_EQ(Input::OnDownEvent.Count(), 2u) << "the first-touch and the touch-down handlers";
  EXPECT_EQ(Input::OnHeldEvent.Count(), 1u);
  EXPECT_EQ(Input::OnUpEvent.Count(), 1u);
}

// The hand is at 1.5, so an arc that is 0.43 higher after 2 units passes at about 1.93, close to
// the target's 1.9.
TEST_F(MinigameTest, TapFiresAtTheMinimumSpeedJudgedWithIt) {
  StartAtFirstAttempt({2});
  RunToReady();
  Tap();
  ASSERT_EQ(ShotCount(), 1);
  // The round's speed and the arc's speed have to agree, or the shot would be judged by another
  // arc than the one shown.
  EXPECT_EQ(game->trajectorySpeed, 5.0f);
  EXPECT_EQ(arc->InitialSpeed, 5.0f);
  EXPECT_TRUE(game->alreadyTouchOnce);
  // At 5 units/s the 45-degree arc is 0.43 above the hand 2 units out: inside the window.
  EXPECT_EQ(game->lastShotResult, Result::Score);
  // Firing drops all the touch handlers at once, so no second shot can come from the same attempt.
  EXPECT_TRUE(Input::OnUpEvent.Empty() && Input::OnHeldEvent.Empty() && Input::OnDownEvent.Empty());
  EXPECT_FALSE(display->GetGameObject().ActiveSelf());
}

TEST_F(MinigameTest, HoldingPastTheMaximumFiresOnceAndTheFollowingReleaseDoesNothing) {
  StartAtFirstAttempt({30});
  RunToReady();
  Input::OnDownEvent.Invoke();
  float held = 0;
  int heldFrames = 0;
  // The limit of 16 s lies just above the expected 15 s, so a round that never fires ends the loop
  // and fails the next check.
  while (ShotCount() == 0 && held < 16) {
    Step();
    held += hr::Time::DeltaTime();
    // Raised after the step, so the handler works with the same frame time that was just added to
    // the total.
    Input::OnHeldEvent.Invoke();
    ++heldFrames;
  }
  ASSERT_EQ(ShotCount(), 1) << "fired by itself";
  // From 5 to 20 units/s at a growth of 1 per second takes 15 s.
  EXPECT_NEAR(held, 15.0f, 0.05f);
  EXPECT_EQ(game->trajectorySpeed, 20.0f);
  EXPECT_EQ(arc->InitialSpeed, 20.0f) << "the arc was drawn at the maximum";
  EXPECT_TRUE(Input::OnUpEvent.Empty());
  // The finger is still down when the shot goes off, so a release and perhaps a held event follow;
  // neither may fire again or add a second entry for the spot.
  Input::OnUpEvent.Invoke();
  Input::OnHeldEvent.Invoke();
  EXPECT_EQ(ShotCount(), 1);
  EXPECT_EQ(game->spotToShot.size(), 1u);
}

TEST_F(MinigameTest, ArcSpeedGrowsWithScaledTimeWhileHeld) {
  StartAtFirstAttempt({30});
  RunToReady();
  hr::Time::SetTimeScale(0.5f);
  Input::OnDownEvent.Invoke();
  // 120 frames at half speed make one second of game time, so the speed grows from 5 to 6. Growth
  // by real time would give 7.
  for (int i = 0; i < 120; ++i) {  // two real seconds, one of game time
    Step();
    Input::OnHeldEvent.Invoke();
  }
  // The time scale is global, so it is set back before anything else runs.
  hr::Time::SetTimeScale(1);
  EXPECT_NEAR(game->trajectorySpeed, 6.0f, 0.02f);
  EXPECT_TRUE(display->GetGameObject().ActiveSelf());
}

// The judging window with the arc measured at the hand's own distance (height 0 there), so every
// bound is exact: window = [h - snap, h + |target - backboard| + snap], both ends included.
TEST_F(MinigameTest, WindowBoundsAreInclusiveAndNearMissesAreTintedUnderTheThreshold) {
  // The round is not started here: the arc object and the target share the same place in the
  // plane, so the arc's height at the target is 0 whatever this speed is.
  arc->InitialSpeed = 8;
  hr::Transform& target = *basket->basketTarget;
  hr::GameObject& board = hr::GameObject::Create("Board");
  basket->backboardHeightRef = &board.GetTransform();
  struct Case {
    float snap, targetY, boardAbove;
    bool scores;
    float dist;
    hr::Color color;
  };
  // The smallest float above zero, so the case that uses it misses the low bound by the least
  // possible amount.
  const float justAbove0 = std::nextafter(0.0f, 1.0f);
  // Two rows worked through: snap 1 with the target at 1 gives the window [0, 2], and with the
  // target at -1 it gives [-2, 0]; the arc at 0 lies on the edge of both and scores. The near-miss
  // tint needs a distance strictly below the threshold of 5, so 4.9 is tinted and 5.0 is not.
  const Case cases[] = {
      {0, 0, 0, true, 0, kScore},                      // low == high == the arc
      {0, justAbove0, 0, false, justAbove0, kAlmost},  // just under the low bound
      {0, -2, 2, true, 0, kScore},                     // the high bound reaches the backboard
      {0, -2, 1.999999f, false, 1e-6f, kAlmost},       // a backboard a hair lower: just over it
      {1, 1, 0, true, 0, kScore},                      // the tolerance widens the low bound
      {1, -1, 0, true, 0, kScore},                     // and the high one
      {0, 4.9f, 0, false, 4.9f, kAlmost},              // a near miss below the window
      {0, 5.0f, 0, false, 5.0f, kDefault},             // at the threshold: a clear miss
      {0, -5.0f, 0, false, 5.0f, kDefault},            // the same above it
  };
  for (const Case& c : cases) {
    game->snapDistanceDifficulty = c.snap;
    target.SetPosition({0, c.targetY, 0});
    board.GetTransform().SetPosition({0, c.targetY + c.boardAbove, 0});
    // Starts at -1, so a call that leaves the distance unset fails even where 0 is expected.
    float range = 0, dist = -1;
    EXPECT_EQ(game->PreCalculateShot(target.Position(), range, dist), c.scores) << c.targetY;
    // For these tiny distances the tolerance below would accept 0 as well, so the sign is checked
    // instead.
    if (c.dist > 0 && c.dist < 1e-3f)
      EXPECT_GT(dist, 0.0f) << c.targetY;
    else
      EXPECT_NEAR(dist, c.dist, 1e-6f) << c.targetY;
    game->UpdateColor();
    EXPECT_EQ(ArcColor(), c.color) << c.targetY;
  }
}

// At 5 units/s the arc comes down about 3.6 units from the hand, far short of the basket at 8.
TEST_F(MinigameTest, MissIsAimedAtTheLandingPointButFliesByPhysicsAlongTheArc) {
  StartAtFirstAttempt({8});
  RunToReady();
  const hr::Vector3 L = display->GetGameObject().GetTransform().Position();
  // The height is measured from the launch point, and the ground lies below the hand, so it is
  // negative.
  const float expectedRange = Trajectory::GetRangeAt(-L.y, 45, 5);
  Tap();
  ASSERT_EQ(ShotCount(), 1);
  EXPECT_EQ(game->lastShotResult, Result::Miss);
  ShotPtr shot = game->shootSession.GetShot(0);
  const hr::Vector3 end = shot->path.back();
  EXPECT_NEAR(end.x, L.x, 1e-4f);
  EXPECT_EQ(end.y, 0.0f);
  EXPECT_NEAR(end.z, L.z + expectedRange, 1e-3f);
  Ball* ball = game->shotToBallDictionnary.at(shot).Get();
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->isInPhysicBasedTrajectory);
  // A single step, so that gravity has hardly bent the path and the direction of the launch still
  // shows.
  Step();
  // Launched at 5 along (0, sin 45, cos 45): no sideways speed, forward and up alike at first.
  const hr::Vector3 p = ball->GetGameObject().GetTransform().Position();
  EXPECT_NEAR(p.x, L.x, 1e-3f);
  EXPECT_GT(p.z, L.z);
  // The flight time has to stay between 0.5 s and 2 s for a miss as well.
  EXPECT_GE(shot->duration, 0.5f);
  EXPECT_LE(shot->duration, 2.0f);
}

TEST_F(MinigameTest, ThreeAttemptsInOrderTwoScoresAndOneEndThatRemovesOnlyTheRoundsListeners) {
  // At the minimum speed a tap scores from 2 units and misses from 8, so the three taps give
  // score, miss, score.
  StartAtFirstAttempt({2, 8, 2});
  int readyCount = 0;
  // Added when the first attempt is already ready, so it hears only the second and the third. The
  // attempt it is handed must be the current one, which means the index moves on before the event
  // is raised.
  game->OnReadyToShoot.Add([&](Minigame::AttemptPtr a) {
    ++readyCount;
    EXPECT_EQ(a, game->attempts[static_cast<size_t>(game->currentAttempt)]);
  });
  std::vector<std::pair<bool, bool>> fxAtShotEnd;  // the basket's small and big score effects playing
  game->OnShotEnd.Add([&](ShotPtr) {
    // Sampled inside the event, because an effect may have run out by the time the round is over.
    fxAtShotEnd.push_back({basket->scoreFx[0]->IsPlaying(), basket->scoreFx[1]->IsPlaying()});
  });
  int othersHeard = 0;
  Input::OnDownEvent.Add([&] { ++othersHeard; });  // someone else's listener: not the round's to remove
  for (int attempt = 0; attempt < 3; ++attempt) {
    RunToReady();
    ASSERT_FALSE(Input::OnUpEvent.Empty()) << "attempt " << attempt << " became ready";
    EXPECT_EQ(game->currentAttempt, attempt);
    Tap();
    // Waits until the attempt has moved on or its release handler is gone, whichever comes first;
    // the next RunToReady then waits for the new attempt.
    for (int i = 0; i < 600 && game->currentAttempt == attempt && !Input::OnUpEvent.Empty(); ++i) Step();
  }
  StepFor(5);  // past the last flight's end and the last attempt's end 2 s later
  EXPECT_EQ(game->score.shotScoredCount, 2);
  EXPECT_EQ(game->spotToShot.size(), 3u);
  std::vector<Result> results;
  for (const ShotPtr& s : game->shootSession.shotsTaken) {
    results.push_back(s->result.result);
    // Each shot must be tied to the attempt with its own index, since the prize is looked up
    // through this link.
    EXPECT_EQ(game->spotToShot.at(s), game->attempts[static_cast<size_t>(s->index)]);
  }
  EXPECT_EQ(results, (std::vector<Result>{Result::Score, Result::Miss, Result::Score}));
  // Two scored spots at 2 units pay 100 * 2 each; the 800 of the missed one must not appear.
  EXPECT_EQ(game->ScoredSpots(), (std::vector<int32_t>{200, 200})) << "the money of the scored spots only";
  EXPECT_EQ(readyCount, 2) << "the later attempts";
  // One past the last index, which marks that no attempt is left.
  EXPECT_EQ(game->currentAttempt, 3);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "end");
  EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 1) << "the round ends once";
  EXPECT_TRUE(Input::OnUpEvent.Empty() && Input::OnHeldEvent.Empty()) << "the round's own handlers are gone";
  // The listener has already heard the round's own taps, so only the increase is compared.
  const int heard = othersHeard;
  Input::OnDownEvent.Invoke();
  EXPECT_EQ(othersHeard, heard + 1) << "the other listener still hears touches";
  EXPECT_EQ(ShotCount(), 3) << "and the round fires nothing";
  ASSERT_FALSE(fxAtShotEnd.empty());
  EXPECT_EQ(fxAtShotEnd[0], std::make_pair(true, false)) << "distance 2 is under 15: the first effect";
}

TEST_F(MinigameTest, TheRoundDrivesItsScreensIntroHintPrizeBadgeAndCounter) {
  using CorvaneTools::Menus::Menu;
  using CorvaneTools::Menus::MenuList;
  // The callback picks the menu class by the canvas name; the tutorial menu is the one left over
  // for the final return.
  auto& manager = CorvaneTools::Menus::BuildMenuManager(
      {"MoneyShotIntroMenu", "MoneyShotTutoMenu", "MoneyShotPrizeMenu", "MinigameShotMenu"}, 100,
      [](hr::GameObject& canvas, const std::string& name) -> Menu& {
        if (name == "MoneyShotIntroMenu") return canvas.AddComponent<Menus::MoneyShotIntroMenu>();
        if (name == "MoneyShotPrizeMenu") return canvas.AddComponent<Menus::MoneyShotPrizeMenu>();
        if (name == "MinigameShotMenu") return canvas.AddComponent<Menus::MinigameShotMenu>();
        return canvas.AddComponent<Menus::MoneyShotTutoMenu>();
      });
  // The lookups pass true to include inactive objects, as a menu that is not shown may be
  // inactive.
  auto* intro = manager.GetGameObject().GetComponentInChildren<Menus::MoneyShotIntroMenu>(true);
  auto* tuto = manager.GetGameObject().GetComponentInChildren<Menus::MoneyShotTutoMenu>(true);
  auto* prize = manager.GetGameObject().GetComponentInChildren<Menus::MoneyShotPrizeMenu>(true);
  auto* counter = manager.GetGameObject().GetComponentInChildren<Menus::MinigameShotMenu>(true);
  manager.menuList.moneyShotIntroMenu = intro;
  manager.menuList.moneyShotTutoMenu = tuto;
  manager.menuList.moneyShotPrizeMenu = prize;
  manager.menuList.minigameShotMenu = counter;
  prize->main = &hr::GameObject::Create("Badge");
  prize->moneyAmountText = &hr::GameObject::Create("Amount").AddComponent<hr::Text>();
  // One step lets the new menus start before the round begins to show and hide them.
  Step();

  game->spots = {{12, 0, 1200}, {20, 0, 2000}};
  game->StartGame(shooter);
  Step();
  EXPECT_TRUE(intro->IsShownOrAlmost());
  StepFor(Minigame::kIntroHideDelay + 0.03f);
  EXPECT_TRUE(intro->IsHiddenOrAlmost()) << "the banner hid itself";
  EXPECT_FALSE(tuto->IsShownOrAlmost());
  // Together with the wait above this ends 0.03 s after the intro delay: the hint and counter are
  // up, but the basket is still sliding.
  StepFor(Minigame::kAfterIntroDelay - Minigame::kIntroHideDelay);
  EXPECT_TRUE(tuto->IsShownOrAlmost());
  EXPECT_TRUE(counter->IsShownOrAlmost());
  EXPECT_TRUE(prize->IsShownOrAlmost());
  EXPECT_FALSE(prize->main->ActiveSelf()) << "no badge while the basket slides";
  RunToReady();
  EXPECT_TRUE(prize->main->ActiveSelf());
  EXPECT_EQ(prize->moneyAmountText->GetText(), "1200");
  // Touch and release are raised separately here, so that the hint can be checked while the finger
  // is still down.
  Input::OnDownEvent.Invoke();
  EXPECT_TRUE(tuto->IsHiddenOrAlmost()) << "the first touch of the round";
  Input::OnUpEvent.Invoke();
  EXPECT_FALSE(prize->main->ActiveSelf()) << "hidden at release";
  // Waits for the second attempt, whose badge must show the new spot's amount and not the old one.
  RunToReady();
  EXPECT_EQ(prize->moneyAmountText->GetText(), "2000");
  EXPECT_TRUE(prize->main->ActiveSelf());
}

// The end comes inside StartGame, before any step, and no touch handler is left behind.
TEST_F(MinigameTest, RoundWithoutSpotsEndsAtOnce) {
  game->StartGame(shooter);
  EXPECT_EQ(events, (std::vector<std::string>{"end"}));
  EXPECT_TRUE(Input::OnDownEvent.Empty());
}

TEST_F(MinigameTest, HoopMultipliesOnEveryEntryAndSpinsBeyondAFullTurn) {
  hr::GameObject& hoopGo = hr::GameObject::Create("Hoop");
  hr::GameObject& ring = hr::GameObject::Create("Ring");
  ring.GetTransform().SetParent(&hoopGo.GetTransform(), false);
  ring.GetTransform().SetLocalEulerAngles({0, 30, 0});
  // Inactive while it is wired, because the hoop notes the ring's starting angle on activation;
  // the ring has to be known by then.
  hoopGo.SetActive(false);
  auto& hoop = hoopGo.AddComponent<MultiplicatorHoop>();
  hoop.hoop = &ring.GetTransform();
  hoop.fx = &hoopGo.AddComponent<hr::ParticleSystem>();
  hoopGo.SetActive(true);
  EXPECT_NEAR(hoop.originalEuler.y, 30, 1e-3f);

  shooter->PrepareBall();
  Ball* ball = shooter->lastBall.Get();
  ASSERT_NE(ball, nullptr);
  ball->scorePoints = 3;
  auto& ballCollider = *ball->GetGameObject().GetComponent<hr::Collider>();
  // Called directly, without the physics step. The ball enters twice and each entry counts: 3 * 2
  // * 2 = 12.
  hoop.OnTriggerEnter(ballCollider);
  hoop.OnTriggerEnter(ballCollider);
  EXPECT_EQ(ball->scorePoints, 12);
  EXPECT_TRUE(hoop.fx->IsPlaying());
  hoop.OnTriggerEnter(basket->GetGameObject().AddComponent<hr::SphereCollider>());
  EXPECT_EQ(ball->scorePoints, 12) << "not a ball";

  // 2^30 doubled is 2^31, one more than a 32-bit count can hold, so the first entry already
  // reaches the limit and the second must stay there.
  ball->scorePoints = 1 << 30;
  hoop.OnTriggerEnter(ballCollider);
  hoop.OnTriggerEnter(ballCollider);
  EXPECT_EQ(ball->scorePoints, std::numeric_limits<int32_t>::max()) << "held at the largest count, not wrapped";
  // Long enough for the spin to finish. A full turn ends at 30 + 360 degrees, which reads as 30
  // again.
  StepFor(0.6f);
  EXPECT_NEAR(ring.GetTransform().LocalEulerAngles().y, 30, 0.5f) << "a full turn back to where it was";
}

TEST_F(MinigameTest, RoundAndHoopLoadFromAContentFile) {
  // The keys must match the field names exactly as the code spells them. The values differ from
  // the defaults, so a field that was not read shows up in the checks.
  auto prefab = Template(R"({"root": {"id": 1, "name": "Round", "components": [
      {"type": "Minigame", "fields": {"spots": [{"distance": 20, "difficultyModifier": 0, "moneyAmount": 2000}],
        "trajectorySpeedClamp": [4, 12], "almostTreshold": 3, "almostTrajectoryColor": [1, 0.5, 0, 1]}},
      {"type": "MultiplicatorHoop", "fields": {"multiplicator": 3}}]}})");
  ASSERT_TRUE(prefab);
  hr::GameObject* go = hr::Instantiate(*prefab);
  ASSERT_NE(go, nullptr);
  auto* round = go->GetComponent<Minigame>();
  ASSERT_NE(round, nullptr);
  ASSERT_EQ(round->AttemptsCount(), 1);
  EXPECT_EQ(round->spots[0].distance, 20.0f);
  EXPECT_EQ(round->spots[0].moneyAmount, 2000);
  EXPECT_EQ(round->trajectorySpeedClamp, hr::Vector2(4, 12));
  EXPECT_EQ(round->almostTreshold, 3.0f);
  EXPECT_EQ(round->almostTrajectoryColor, hr::Color(1, 0.5f, 0, 1));
  EXPECT_EQ(round->trajectoryIncreaseSpeed, 1.0f) << "unset fields keep their defaults";
  ASSERT_NE(go->GetComponent<MultiplicatorHoop>(), nullptr);
  EXPECT_EQ(go->GetComponent<MultiplicatorHoop>()->multiplicator, 3);
}

}  // namespace
}  // namespace leveltest
