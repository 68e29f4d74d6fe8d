// The shipped game played as a person plays it, through the input source: taps on the platforms at a
// patient rhythm (a second or more apart) and quick taps in the money-shot round as soon as it asks
// for a touch. A patient player meets the defenders, a defender on the ground blocks nothing, every
// quick tap of the round throws a ball, and a scored basket stays on its spot.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/flow/Commands.h"
#include "game/flow/GameStartup.h"
#include "game/level/Ball.h"
#include "game/level/Basket.h"
#include "game/level/Defender.h"
#include "game/level/LevelController.h"
#include "game/level/RagdollControl.h"
#include "game/level/ShootingGame.h"
#include "game/minigame/Minigame.h"
#include "game/screens/GameSave.h"
#include "game/screens/Shaker.h"
#include "game/screens/UserSave.h"
#include "tests/common/TestEngine.h"
#include "tests/game/flow/LevelRobot.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/menus/MenuManager.h"

namespace patient_play_test {

using CorvaneTools::Menus::Menu;

// A finger with a person's timing, in frames of 1/60 s.
struct Rhythm {
  int platformGap;  // between the starts of two platform taps
  int tapHold;      // on the glass for a tap
  int roundNotice;  // a money-shot attempt seen ready, before the tap
};

class Hand {
 public:
  explicit Hand(Rhythm r) : rhythm_(r) {}

  void Tick() {
    ++frame_;
    hr::InputSource& input = hr::InputSource::Current();
    if (down_) {
      if (frame_ >= upAt_) {
        input.PushUp(0, Point());
        down_ = false;
        if (roundTap_) pendingRoundCheck_ = true;
      }
      return;
    }
    if (pendingRoundCheck_) {  // one frame after a round tap's release: did it throw?
      pendingRoundCheck_ = false;
      if (Minigame* round = Round()) roundShotsAfterTap.push_back(round->spotToShot.size());
    }
    Minigame* round = Round();
    if (round && !round->Attempts().empty()) {
      // Each attempt asks for a touch once its basket has stopped.
      if (ReadyChanged(*round)) promptAt_ = frame_ + rhythm_.roundNotice;
      if (promptAt_ >= 0 && frame_ >= promptAt_) {
        promptAt_ = -1;
        Press(true);
        ++roundTaps;
      }
      return;
    }
    if (PlatformWaiting() && frame_ >= nextTapAt_) {
      Press(false);
      nextTapAt_ = frame_ + rhythm_.platformGap;
    }
  }

  int roundTaps = 0;
  std::vector<size_t> roundShotsAfterTap;  // the round's shots one frame after each of its taps

 private:
  static Minigame* Round() { return Minigame::Of(LevelController::Instance()); }
  static bool PlatformWaiting() {
    LevelController* level = LevelController::Instance();
    if (!level) return false;
    for (const BasicShootingGame* p : level->ShootingPlatforms())
      if (p->shootSession.shotAttemptCount > 0 && !p->isLastShot && p->GetGameObject().ActiveInHierarchy()) return true;
    return false;
  }
  // An attempt became ready since the last look.
  bool ReadyChanged(Minigame& round) {
    if (subscribed_.Get() != &round) {
      subscribed_ = &round;
      round.OnReadyToShoot.Add([this](Minigame::AttemptPtr) { ++readies_; });
    }
    const bool changed = readies_ > seenReadies_;
    seenReadies_ = readies_;
    return changed;
  }
  static hr::Vector2 Point() {
    return {static_cast<float>(hr::Screen::Width()) * 0.5f, static_cast<float>(hr::Screen::Height()) * 0.45f};
  }
  void Press(bool roundTap) {
    hr::InputSource::Current().PushDown(0, Point());
    down_ = true;
    roundTap_ = roundTap;
    upAt_ = frame_ + rhythm_.tapHold;
  }

  Rhythm rhythm_;
  hr::Ref<Minigame> subscribed_;
  int frame_ = 0, upAt_ = 0, nextTapAt_ = 0, promptAt_ = -1, readies_ = 0, seenReadies_ = 0;
  bool down_ = false, roundTap_ = false, pendingRoundCheck_ = false;
};

class PatientPlayTest : public hr::test::EngineTest {
 protected:
  PatientPlayTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    hr::InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    LevelController::SetSuccessCommandFactory([] { return std::make_shared<LevelSuccessCommand>(); });
  }
  ~PatientPlayTest() override { LevelController::SetSuccessCommandFactory(nullptr); }

  // Starts the game at a level design, as --level does. straightToRound skips the platforms (the
  // level controller's startWithMinigame); `spots`, when given, replace the round's drawn distances.
  void StartAt(int design, bool straightToRound = false, std::vector<int32_t> spots = {}) {
    spots_ = std::move(spots);
    engine->Scenes().sceneLoaded.Add([design, straightToRound](hr::Scene& scene, hr::LoadSceneMode) {
      if (scene.BuildIndex() == 0)
        if (UserSave* save = GameSave::GetUserSave()) save->LevelToLoad = design;
      if (straightToRound)
        if (auto* level = hr::FindObjectOfType<LevelController>()) level->startWithMinigame = true;
    });
    engine->Scenes().LoadSceneAsync(0, hr::LoadSceneMode::Single);
  }
  static Minigame* Round() { return Minigame::Of(LevelController::Instance()); }
  // After every frame: the spots given to StartAt go in between the round's draw and its start.
  void AfterFrame() {
    Minigame* round = Round();
    if (round && !spots_.empty() && round->Attempts().empty() && !round->spots.empty()) {
      round->GenerateMinigame(spots_);
      spots_.clear();
    }
    Watch();
  }

  // What each platform's shots did against its defenders.
  struct PlatformShots {
    int defenders = 0;
    int blocks = 0;
    int blocksByFallen = 0;  // blocked although every defender of the platform already lay down
    int idleAtShot = 0;      // a defender standing and not jumping when a shot was fired
    int idleUnmoved = 0;     // ... that had not jumped by the end of that shot's flight
  };

  // Plays until the money-shot round has ended or `frames` ran out.
  void Play(Hand& hand, int frames) {
    for (int i = 0; i < frames; ++i) {
      Step();
      hand.Tick();
      AfterFrame();
      Minigame* round = Round();
      if (round && !round->Attempts().empty() && round->CurrentAttempt() >= round->AttemptsCount()) return;
    }
  }

  std::map<const BasicShootingGame*, PlatformShots> shots;

 private:
  struct Guard {
    Defender* defender;
    RagdollControl* body;
    bool Down() const { return body && body->IsRagdollActive(); }
    bool idleLastFrame = false;
  };
  struct Watched {
    std::vector<Guard> guards;
    size_t shotsSeen = 0;
    bool allDown = false;  // every defender lay down when the last shot ended
  };

  void Watch() {
    LevelController* level = LevelController::Instance();
    if (!level) return;
    for (BasicShootingGame* p : level->ShootingPlatforms()) {
      auto [it, added] = watched_.try_emplace(p);
      Watched& w = it->second;
      if (added) {
        for (Defender* d : p->GetGameObject().GetComponentsInChildren<Defender>(true))
          w.guards.push_back({d, d->GetGameObject().GetComponentInChildren<RagdollControl>(true)});
        shots[p].defenders = static_cast<int>(w.guards.size());
        p->OnShotEnd.Add([this, p](ShotPtr shot) { ShotEnded(*p, *shot); });
      }
      // A shot fired this frame: the defenders that stood idle just before it must meet its ball.
      for (; w.shotsSeen < p->shootSession.shotsTaken.size(); ++w.shotsSeen) {
        std::vector<Defender*> idle;
        for (const Guard& g : w.guards)
          if (g.idleLastFrame) idle.push_back(g.defender);
        shots[p].idleAtShot += static_cast<int>(idle.size());
        idleAtShot_[p->shootSession.shotsTaken[w.shotsSeen].get()] = idle;
      }
      for (Guard& g : w.guards) g.idleLastFrame = !g.defender->isJumping && !g.Down();
    }
  }

  void ShotEnded(const BasicShootingGame& p, const Shot& shot) {
    Watched& w = watched_[&p];
    PlatformShots& s = shots[&p];
    if (shot.result.result == ShootResult::Result::Block) {
      ++s.blocks;
      if (w.allDown) ++s.blocksByFallen;
    }
    for (Defender* d : idleAtShot_[&shot]) s.idleUnmoved += d->isJumping ? 0 : 1;
    bool down = !w.guards.empty();
    for (const Guard& g : w.guards) down = down && g.Down();
    w.allDown = down;
  }

  std::vector<int32_t> spots_;
  std::map<const BasicShootingGame*, Watched> watched_;
  std::map<const Shot*, std::vector<Defender*>> idleAtShot_;
};

// The basket's shake plays on the object the round slides from spot to spot: a score must leave the
// basket on its own spot, not pull it back to where it stood before the round.
TEST_F(PatientPlayTest, ScoredMoneyShotsLeaveTheBasketOnTheirSpots) {
  const std::vector<int32_t> distances{16, 27};
  StartAt(0, true, distances);
  level_robot::LevelRobot robot({true, true});
  int ready = 0;
  float farthest[2] = {-1, -1};
  bool shook[2] = {false, false};
  hr::Ref<Minigame> subscribed;
  for (int i = 0; i < 60 * 60; ++i) {
    Step();
    robot.Tick();
    AfterFrame();
    Minigame* round = Round();
    if (!round || round->Attempts().empty()) continue;
    if (subscribed.Get() != round) {
      subscribed = round;
      round->OnReadyToShoot.Add([&ready](Minigame::AttemptPtr) { ++ready; });
    }
    const int k = round->CurrentAttempt();
    if (k >= round->AttemptsCount()) break;
    // From its ready point until the attempt is over (the flight, the score's shake, the second after).
    if (ready != k + 1) continue;
    Basket* basket = round->Basket();
    const hr::Vector3 spot = round->Corner()->Position() + hr::Vector3(0, 0, static_cast<float>(distances[k]));
    const size_t a = static_cast<size_t>(k);
    farthest[a] = std::max(farthest[a], glm::length(basket->GetTransform().Position() - spot));
    shook[a] = shook[a] || basket->shaker->IsShaking();
  }
  Minigame* round = Round();
  ASSERT_NE(round, nullptr);
  ASSERT_EQ(round->AttemptsCount(), 2);
  ASSERT_EQ(round->shootSession.shotsTaken.size(), 2u);
  const float amount = round->Basket()->shaker->defaultAmount;
  for (size_t a = 0; a < 2; ++a) {
    SCOPED_TRACE("spot " + std::to_string(distances[a]));
    EXPECT_EQ(round->shootSession.shotsTaken[a]->result.result, ShootResult::Result::Score);
    EXPECT_TRUE(shook[a]) << "the score shook the basket";
    EXPECT_GE(farthest[a], 0.0f) << "the attempt was watched";
    EXPECT_LE(farthest[a], amount + 1e-3f) << "the basket stood on its spot through and after its shake";
  }
  EXPECT_LT(
      glm::length(round->Basket()->GetTransform().Position() - round->Corner()->Position() - hr::Vector3(0, 0, 27)),
      1e-3f)
      << "and rests on the last spot";
}

struct RhythmCase {
  const char* name;
  Rhythm rhythm;
};

void PrintTo(const RhythmCase& c, std::ostream* os) { *os << c.name; }

class PatientRhythmTest : public PatientPlayTest, public ::testing::WithParamInterface<RhythmCase> {};

TEST_P(PatientRhythmTest, APatientPlayerMeetsTheDefendersAndAFallenOneBlocksNothing) {
  StartAt(3);  // the fourth design: platforms with defenders
  Hand hand(GetParam().rhythm);
  Play(hand, 60 * 90);
  int blocks = 0, defenders = 0, idle = 0;
  for (const auto& [platform, s] : shots) {
    blocks += s.blocks;
    defenders += s.defenders;
    idle += s.idleAtShot;
    EXPECT_EQ(s.idleUnmoved, 0) << platform->DebugPath() << ": a standing defender let a ball fly by without a jump";
    EXPECT_EQ(s.blocksByFallen, 0) << platform->DebugPath() << ": a defender lying down blocked";
  }
  ASSERT_GT(defenders, 0) << "the design has defenders";
  EXPECT_GT(idle, 0) << "shots were fired at standing defenders";
  EXPECT_GT(blocks, 0) << "a defender met a patient player";
}

INSTANTIATE_TEST_SUITE_P(Rhythms, PatientRhythmTest,
                         ::testing::Values(RhythmCase{"Taps1500msApart", {90, 5, 30}},
                                           RhythmCase{"Taps1000msApart", {60, 9, 30}},
                                           RhythmCase{"Taps700msApart", {42, 7, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace patient_play_test

namespace patient_play_test {

struct QuickTapCase {
  const char* name;
  Rhythm rhythm;
};

void PrintTo(const QuickTapCase& c, std::ostream* os) { *os << c.name; }

class QuickTapTest : public PatientPlayTest, public ::testing::WithParamInterface<QuickTapCase> {};

// A touch released at once fires at the round's lowest speed, the first attempt's included: the hint
// hiding at the round's first touch raises the menus' input blocker under the finger, and its release
// must still fire.
TEST_P(QuickTapTest, EveryQuickTapOfTheRoundThrowsABall) {
  StartAt(0, true);
  Hand hand(GetParam().rhythm);
  Play(hand, 60 * 60);
  Minigame* round = Round();
  ASSERT_NE(round, nullptr);
  ASSERT_GT(round->AttemptsCount(), 1);
  EXPECT_EQ(hand.roundTaps, round->AttemptsCount()) << "one tap an attempt";
  std::vector<size_t> expected;
  for (size_t i = 1; i <= hand.roundShotsAfterTap.size(); ++i) expected.push_back(i);
  EXPECT_EQ(hand.roundShotsAfterTap, expected) << "each tap threw its ball at once";
  for (const ShotPtr& shot : round->shootSession.shotsTaken) EXPECT_EQ(shot->result.result, ShootResult::Result::Miss);
  // At the lowest speed, grown only by the frames the finger was on the glass.
  const float held = static_cast<float>(GetParam().rhythm.tapHold) / 60.0f;
  EXPECT_GE(round->trajectorySpeed, round->trajectorySpeedClamp.x);
  EXPECT_LE(round->trajectorySpeed, round->trajectorySpeedClamp.x + round->trajectoryIncreaseSpeed * held + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Taps, QuickTapTest,
                         ::testing::Values(QuickTapCase{"Tap50msAtOnce", {60, 3, 2}},
                                           QuickTapCase{"Tap150msAtOnce", {60, 9, 2}},
                                           QuickTapCase{"Tap50msAfterALook", {60, 3, 40}},
                                           QuickTapCase{"Tap150msAfterALook", {60, 9, 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace patient_play_test

namespace patient_play_test {

// Held past the longest arc, an attempt fires by itself; the finger still held when the next attempt
// is ready aims nothing, and its release fires nothing: the next attempt waits for a new touch-down.
TEST_F(PatientPlayTest, AFingerHeldThroughAnAutomaticShotSpendsNoSecondAttempt) {
  StartAt(0, true);
  int ready = 0;
  hr::Ref<Minigame> subscribed;
  auto stepUntil = [&](int frames, auto done) {
    for (int i = 0; i < frames && !done(); ++i) {
      Step();
      AfterFrame();
      Minigame* round = Round();
      if (round && subscribed.Get() != round) {
        subscribed = round;
        round->OnReadyToShoot.Add([&ready](Minigame::AttemptPtr) { ++ready; });
      }
    }
    return done();
  };
  auto shots = [&] { return Round() ? Round()->shootSession.shotsTaken.size() : 0u; };
  hr::InputSource& input = hr::InputSource::Of(*engine);
  const hr::Vector2 at{static_cast<float>(hr::Screen::Width()) * 0.5f,
                       static_cast<float>(hr::Screen::Height()) * 0.45f};

  ASSERT_TRUE(stepUntil(60 * 20, [&] { return ready == 1; })) << "the first attempt is ready";
  input.PushDown(0, at);
  ASSERT_TRUE(stepUntil(60 * 30, [&] { return ready == 2; })) << "held on: fired by itself, the next one ready";
  EXPECT_EQ(shots(), 1u);
  stepUntil(60 * 5, [] { return false; });  // still held, longer than an automatic shot takes
  EXPECT_EQ(shots(), 1u) << "the held finger does not aim the next attempt";
  EXPECT_FALSE(Round()->trajectoryDisplay->GetGameObject().ActiveSelf()) << "no arc grows";
  input.PushUp(0, at);
  stepUntil(10, [] { return false; });
  EXPECT_EQ(shots(), 1u) << "its release fires nothing";
  input.PushDown(0, at);
  stepUntil(3, [] { return false; });
  input.PushUp(0, at);
  stepUntil(3, [] { return false; });
  EXPECT_EQ(shots(), 2u) << "a new tap fires the next attempt";
}

}  // namespace patient_play_test

namespace patient_play_test {

// A long money-shot flight hands the view to the shot-travel camera; once the ball reaches the basket
// (a score) or its distance (a miss flying on over it), the basket stays in the frame until the attempt
// ends, instead of the camera following the ball down the net or over empty ground.
TEST_F(PatientPlayTest, TheFlightCameraKeepsTheBasketInTheFrameWhenTheBallGetsThere) {
  StartAt(0, true, {30, 40});
  // Attempt 0 is let go as soon as the arc shows a score; attempt 1 is held on 0.7 s past it.
  const int overshoot[2] = {0, 42};
  hr::InputSource& input = hr::InputSource::Of(*engine);
  const hr::Vector2 at{static_cast<float>(hr::Screen::Width()) * 0.5f,
                       static_cast<float>(hr::Screen::Height()) * 0.45f};
  int ready = 0, pressedFor = -1, greenFor = -1;
  bool travelled[2] = {false, false};
  int watched[2] = {0, 0}, outOfFrame[2] = {0, 0};
  hr::Ref<Minigame> subscribed;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    Step();
    AfterFrame();
    Minigame* round = Round();
    if (!round || round->Attempts().empty()) continue;
    if (subscribed.Get() != round) {
      subscribed = round;
      round->OnReadyToShoot.Add([&](Minigame::AttemptPtr) {
        ++ready;
        input.PushDown(0, at);
        pressedFor = 0;
        greenFor = -1;
      });
    }
    const int k = round->CurrentAttempt();
    if (k >= round->AttemptsCount()) break;
    const size_t a = static_cast<size_t>(k);
    if (pressedFor >= 0) {  // aiming: let go once the arc shows a score, plus this attempt's overshoot
      ++pressedFor;
      const hr::Transform* target = round->Basket()->basketTarget.Get();
      float range = 0, off = 0;
      if (greenFor < 0 && round->PreCalculateShot(target->Position(), range, off)) greenFor = 0;
      if (greenFor >= 0 && greenFor++ >= overshoot[a]) {
        input.PushUp(0, at);
        pressedFor = -1;
      }
      continue;
    }
    if (ready != k + 1 || round->shootSession.shotsTaken.size() != a + 1) continue;
    auto* manager = CorvaneTools::CameraManager::CameraManager::Instance();
    PlayerCamera* rig = Player::Instance()->Cam();
    if (manager->CurrentManagedCamera() != rig->shootTravelCam.Get()) continue;
    travelled[a] = true;
    const Ball* ball = round->shotToBallDictionnary.at(round->shootSession.shotsTaken[a]).Get();
    const hr::Vector3 target = round->Basket()->basketTarget->Position();
    if (ball->isInShotTrajectory && ball->GetTransform().Position().z <= target.z) continue;  // on its way
    // The ball is there (or down, or past): the basket must be in what the camera renders.
    ++watched[a];
    const hr::Vector3 v = manager->Camera()->WorldToViewportPoint(target);
    const bool inFrame = v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    outOfFrame[a] += inFrame ? 0 : 1;
  }
  Minigame* round = Round();
  ASSERT_NE(round, nullptr);
  ASSERT_EQ(round->shootSession.shotsTaken.size(), 2u);
  EXPECT_EQ(round->shootSession.shotsTaken[0]->result.result, ShootResult::Result::Score);
  EXPECT_EQ(round->shootSession.shotsTaken[1]->result.result, ShootResult::Result::Miss);
  for (size_t a = 0; a < 2; ++a) {
    SCOPED_TRACE(a == 0 ? "the score" : "the long miss");
    EXPECT_TRUE(travelled[a]) << "the long flight had the travel camera";
    EXPECT_GT(watched[a], 30) << "frames watched after the ball got there";
    EXPECT_EQ(outOfFrame[a], 0) << "frames the basket was out of the frame";
  }
}

}  // namespace patient_play_test
