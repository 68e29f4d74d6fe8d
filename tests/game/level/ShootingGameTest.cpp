// Shooting platforms: shots from touches, the bonus ball, the end after the last flight, the outro,
// the counter and what is shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/Basket.h"
#include "game/level/Player.h"
#include "game/level/ShootingGame.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

using Result = ShootResult::Result;
using Type = Ball::BallType;

// AddShot answers through its two flag arguments. With a single attempt the shot is the last one
// and no shot is ever the second to last.
TEST(ShootSessionTest, FlagsTheLastAndSecondToLastShots) {
  struct Case {
    int attempts;
    std::vector<std::pair<bool, bool>> flags;  // (last, second to last) after each shot
  };
  const std::vector<Case> cases = {
      {1, {{true, false}}}, {2, {{false, true}, {true, false}}}, {3, {{false, false}, {false, true}, {true, false}}}};
  for (const Case& c : cases) {
    ShootSession session(c.attempts);
    for (size_t i = 0; i < c.flags.size(); ++i) {
      // Reset for each shot, so that a flag left true by the previous one cannot pass for an
      // answer.
      bool last = false, lastLast = false;
      session.AddShot(std::make_shared<Shot>(static_cast<int>(i), std::vector<hr::Vector3>{}), last, lastLast);
      EXPECT_EQ(std::make_pair(last, lastLast), c.flags[i]) << c.attempts << " attempts, shot " << i;
    }
    EXPECT_EQ(session.remainingShotCount(), 0);
    EXPECT_EQ(session.GetShot(0), session.shotsTaken[0]);
    // The valid indices are 0 to attempts - 1; the first index past the end and a negative one
    // both give null.
    EXPECT_EQ(session.GetShot(c.attempts), nullptr);
    EXPECT_EQ(session.GetShot(-1), nullptr);
  }
}

// Three scored of four gives 0.75, and a score over zero shots gives 0 instead of a NaN.
TEST(ShootingScoreTest, RatioOfScoredShotsAndNoDivisionByZero) {
  ShootingGame::Score score(4);
  score.shotScoredCount = 3;
  EXPECT_FLOAT_EQ(score.scoreRatio(), 0.75f);
  EXPECT_EQ(ShootingGame::Score(0).scoreRatio(), 0.0f);
}

// A platform as the level holds it: a basket ahead with its target, a walkway, a decor part, the
// counter, and the character's shooter.
class PlatformTest : public LevelTest {
 protected:
  PlatformTest() {
    shooter = &MakeShooter();
    hr::GameObject& basketGo = hr::GameObject::Create("Basket");
    hr::GameObject& target = hr::GameObject::Create("Target");
    target.GetTransform().SetParent(&basketGo.GetTransform(), false);
    target.GetTransform().SetPosition({0, 3, 6});
    basket = &basketGo.AddComponent<Basket>();
    basket->basketTarget = &target.GetTransform();
    walkway = &hr::GameObject::Create("Walkway");
  }

  // Builds a platform of the given class around the shared basket and records its events. The base
  // class can be asked for as well, to compare the two.
  template <class G = BasicShootingGame>
  G& MakePlatform(int attempts) {
    hr::GameObject& go = hr::GameObject::Create("Platform");
    // Kept inactive until the fields are set, so that what the component does on activation
    // already sees its attempts, basket and counter.
    go.SetActive(false);
    decor = &hr::GameObject::Create("Decor");
    decor->GetTransform().SetParent(&go.GetTransform(), false);
    hr::GameObject& counter = hr::GameObject::Create("Counter");
    // The transform is swapped before the parenting, so that the parent is set on the
    // RectTransform that stays.
    counter.ReplaceTransform<hr::RectTransform>();
    counter.GetTransform().SetParent(&go.GetTransform(), false);
    text = &counter.AddComponent<hr::Text>();
    auto& g = go.AddComponent<G>();
    g.shootAttempt = attempts;
    g.basket = basket;
    if constexpr (std::is_same_v<G, BasicShootingGame>) {
      g.pathAccessPlatform = walkway;
      g.hideWhenNotActive = {decor};
      g.remainingShotTxt = text;
    }
    go.SetActive(true);
    // All four listeners write to one list, which lets the tests check the order between different
    // kinds of events.
    g.OnShotEnd.Add([this](ShotPtr s) { events.push_back("shotEnd " + std::to_string(s->index)); });
    g.OnScore.Add([this](int points) { events.push_back("score " + std::to_string(points)); });
    g.OnEnd.Add([this] {
      events.push_back("end");
      endedAt = hr::Time::GetTime();
    });
    g.OnOutroEnd.Add([this] {
      events.push_back("outro");
      outroAt = hr::Time::GetTime();
    });
    return g;
  }
  // Raises the static touch event directly, so it reaches whatever is listening at that moment,
  // and nothing if the platform takes no touches.
  static void Touch() { Game::Input::ShootInput::OnDownEvent.Invoke(); }
  // The lookup throws if no ball was recorded for the shot, which fails the test instead of
  // returning a made-up type.
  Type TypeOf(ShootingGame& g, int shot) const {
    return g.shotToBallDictionnary.at(g.shootSession.GetShot(shot))->type;
  }

  Shooter* shooter = nullptr;
  Basket* basket = nullptr;
  hr::GameObject* walkway = nullptr;
  hr::GameObject* decor = nullptr;
  hr::Text* text = nullptr;
  std::vector<std::string> events;
  float endedAt = -1, outroAt = -1;
};

struct AttemptsCase {
  int attempts;
  std::vector<Type> balls;
};
// GoogleTest finds this overload by the argument's type and uses it to name the case in its
// messages.
void PrintTo(const AttemptsCase& c, std::ostream* os) { *os << c.attempts << " attempts"; }

class PlatformAttempts : public PlatformTest, public ::testing::WithParamInterface<AttemptsCase> {};

TEST_P(PlatformAttempts, EachTouchFiresOneBallTheLastIsBonusAndTheEndWaitsForItsFlight) {
  const AttemptsCase& c = GetParam();
  auto& platform = MakePlatform(c.attempts);
  EXPECT_EQ(text->GetText(), std::to_string(c.attempts)) << "before the start";
  platform.StartGame(shooter);
  EXPECT_EQ(text->GetText(), std::to_string(c.attempts));
  for (int i = 0; i < c.attempts; ++i) {
    Touch();
    EXPECT_EQ(text->GetText(), std::to_string(c.attempts - i - 1));
    // No time passes after the last touch, so the extra touches and the check that the end has not
    // come yet all happen while the last ball is in flight.
    if (i + 1 < c.attempts) StepFor(0.1f);
  }
  Touch();  // spent: nothing more is fired
  Touch();
  ASSERT_EQ(static_cast<int>(platform.shootSession.shotsTaken.size()), c.attempts);
  std::vector<Type> fired;
  for (int i = 0; i < c.attempts; ++i) fired.push_back(TypeOf(platform, i));
  EXPECT_EQ(fired, c.balls);
  EXPECT_EQ(shooter->lastBall.Get(), nullptr) << "no ball is loaded after the last shot";
  EXPECT_THAT(events, ::testing::Not(::testing::Contains("end")));
  StepFor(platform.shootSession.GetShot(c.attempts - 1)->duration + 0.1f);
  ASSERT_FALSE(events.empty());
  EXPECT_THAT(events, ::testing::Contains("end"));
  EXPECT_EQ(platform.score.shotScoredCount, c.attempts);
  int points = 0;
  // Adds up the number behind the "score " prefix: three attempts give 1 + 1 + 2 = 4, a single one
  // gives 1.
  for (const std::string& e : events)
    if (e.rfind("score ", 0) == 0) points += std::stoi(e.substr(6));
  EXPECT_EQ(points, platform.MaxPoints()) << "a perfect run scores the platform's maximum, no more, no less";
  // The end comes after the last shot's own end (its score already counted).
  const std::vector<std::string> tail(events.end() - 3, events.end());
  // A perfect run always has these three closing events, even with one attempt: "score 1",
  // "shotEnd 0", "end". The outro comes later than the 0.1 s margin, so it cannot be among them.
  const int bonusPoints = c.balls.back() == Type::Bonus ? 2 : 1;
  EXPECT_THAT(tail, ::testing::ElementsAre("score " + std::to_string(bonusPoints),
                                           "shotEnd " + std::to_string(c.attempts - 1), "end"));
  EXPECT_EQ(text->GetText(), "0");
}

// The second case shows that the last shot is not a bonus when it is also the only one.
INSTANTIATE_TEST_SUITE_P(Cases, PlatformAttempts,
                         ::testing::Values(AttemptsCase{3, {Type::Default, Type::Default, Type::Bonus}},
                                           AttemptsCase{1, {Type::Default}}));

TEST_F(PlatformTest, ABlockedShotEndsWithoutScoring) {
  // Two attempts, so that the blocked shot is not the last one and no "end" follows it in the
  // list.
  auto& platform = MakePlatform(2);
  platform.StartGame(shooter);
  Touch();
  Ball* ball = platform.shotToBallDictionnary.at(platform.shootSession.GetShot(0)).Get();
  ASSERT_NE(ball, nullptr);
  StepFor(0.05f);
  ball->BlockShot();
  StepFor(1.0f);
  EXPECT_THAT(events, ::testing::ElementsAre("shotEnd 0"));
  EXPECT_EQ(platform.score.shotScoredCount, 0);
  EXPECT_EQ(platform.shootSession.GetShot(0)->result.result, Result::Block);
}

TEST_F(PlatformTest, OutroEndsOneAndAFifthSecondsAfterTheEndOnAPlatformAndOneOnTheBase) {
  const std::vector<std::pair<bool, float>> cases = {{true, 1.2f}, {false, 1.0f}};
  for (const auto& [level, outro] : cases) {
    events.clear();
    ShootingGame& game = level ? static_cast<ShootingGame&>(MakePlatform(1)) : MakePlatform<ShootingGame>(1);
    game.StartGame(shooter);
    // Fired directly and not by touch, so that both classes are driven the same way.
    game.TriggerShoot();
    StepFor(3.0f);
    ASSERT_THAT(events, ::testing::Contains("outro")) << outro;
    // Times are taken on whole frames, so the gap may be off by a little over one frame; the
    // tolerance is one and a half frames at 60 per second.
    EXPECT_NEAR(outroAt - endedAt, outro, 1.5f / 60.0f) << outro;
    // The shooter and the touch event are shared, so the first game has to be gone before the next
    // one starts.
    hr::DestroyImmediate(game.GetGameObject());
  }
}

TEST_F(PlatformTest, VisibilityTakesTheWalkwayAlongAndTheDecorOnlyWhenFullyShown) {
  auto& platform = MakePlatform(1);
  platform.Show(false);
  EXPECT_FALSE(platform.GetGameObject().ActiveSelf());
  // The walkway is not a child of the platform, so hiding the platform's object would not hide it;
  // it has to be switched along.
  EXPECT_FALSE(walkway->ActiveSelf());
  platform.HidePartially();
  EXPECT_TRUE(platform.GetGameObject().ActiveSelf());
  EXPECT_TRUE(walkway->ActiveSelf());
  EXPECT_FALSE(decor->ActiveSelf());
  platform.ShowTotally();
  EXPECT_TRUE(decor->ActiveSelf());
  // The end shows it partially again.
  platform.StartGame(shooter);
  // The only attempt, so this shot also brings the end.
  Touch();
  StepFor(2.0f);
  EXPECT_FALSE(decor->ActiveSelf());
  EXPECT_TRUE(platform.GetGameObject().ActiveSelf());
}

// The end comes inside StartGame, without a single step, and the zero count is logged as an error.
// The touch afterwards must not add a shot.
TEST_F(PlatformTest, APlatformWithoutAttemptsEndsAtOnceAndTakesNoTouch) {
  auto& platform = MakePlatform(0);
  platform.StartGame(shooter);
  EXPECT_THAT(events, ::testing::ElementsAre("end"));
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "shootAttempt 0"));
  Touch();
  EXPECT_TRUE(platform.shootSession.shotsTaken.empty());
}

TEST_F(PlatformTest, ADestroyedPlatformDropsItsListenersAndTheTouchInput) {
  auto& platform = MakePlatform(3);
  platform.StartGame(shooter);
  EXPECT_EQ(Game::Input::ShootInput::OnDownEvent.Count(), 1u);
  // The touch event is static and outlives the platform; a listener left in it would call into a
  // destroyed object.
  hr::DestroyImmediate(platform.GetGameObject());
  EXPECT_EQ(Game::Input::ShootInput::OnDownEvent.Count(), 0u);
}

}  // namespace
}  // namespace leveltest
