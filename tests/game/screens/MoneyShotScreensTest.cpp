// The money-shot screens: the intro that hides itself on real time, the prize badge, and the shot
// counter's marks, states and order over a stand-in level and round.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/core/LevelLink.h"
#include "game/core/MoneyShotLink.h"
#include "game/screens/MoneyShotScreens.h"
#include "tests/common/TestEngine.h"
#include "toolkit/menus/MenuManager.h"
#include "toolkit/menus/ScreenBuilders.h"

namespace money_shot_screens_test {

using Result = ShootResult::Result;
using State = Menus::MinigameShotUnitUI::ShotState;

// The level hands the round out as a plain hr::Behaviour, so this class has to be a behaviour and
// a MoneyShotLink at once for the counter to reach the shots through it.
class StandInRound : public hr::Behaviour, public MoneyShotLink {
 public:
  const std::vector<ShotPtr>& ShotsTaken() const override { return shots; }
  hr::Event<ShotPtr>& ShotEndEvent() override { return OnShotEnd; }
  // A shot fired and ended with `result`.
  void Land(Result result) {
    // The shot's number is its place in the list, counted from 0. The shot is stored and its
    // result written before the event fires, because listeners read the list during the call.
    shots.push_back(std::make_shared<Shot>(static_cast<int>(shots.size()), std::vector<hr::Vector3>{}));
    shots.back()->result.result = result;
    OnShotEnd.Invoke(shots.back());
  }
  std::vector<ShotPtr> shots;
  hr::Event<ShotPtr> OnShotEnd;
};

// Tests set base and bonus before showing the counter, which builds its marks from them. The
// remaining answers are fixed and empty.
class StandInLevel : public hr::Behaviour, public LevelLink {
 public:
  LevelState State() const override { return LevelState::Started; }
  int32_t ScorePoints() const override { return 0; }
  float ScoreRatio() const override { return 0; }
  std::vector<float> BonusBallTresholds() const override { return {}; }
  std::vector<int32_t> ScoredMoneyShotSpots() const override { return {}; }
  hr::Behaviour& RoutineHost() override { return *this; }
  int BaseEndgameAttempt() const override { return base; }
  int BonusGameAttempt() const override { return bonus; }
  hr::Behaviour* MoneyShotRound() override { return round; }
  int base = 0, bonus = 0;
  StandInRound* round = nullptr;
};

// A mark template: the unit with one display per state, named after it.
std::unique_ptr<hr::Prefab> MarkTemplate(const std::string& name) {
  std::string error;
  // The order of shotDisplays ties each display to a state: the first is for None, the second for
  // Fail and the third for Success. Changing the order here would light the wrong child.
  auto prefab = hr::Prefab::FromText(R"({"root": {"id": "m", "name": ")" + name + R"(",
    "components": [{"type": "MinigameShotUnitUI", "fields": {"shotDisplays": [{"ref": "n"}, {"ref": "f"}, {"ref": "s"}]}}],
    "children": [{"id": "n", "name": "None"}, {"id": "f", "name": "Fail"}, {"id": "s", "name": "Success"}]}})",
                                     "mark.json", error);
  // A failed parse is reported with its message but does not stop the test, so the caller may
  // still receive a null prefab.
  EXPECT_TRUE(prefab) << error;
  return prefab;
}

// The fixture owns the two mark templates, while the counter holds plain pointers to them. The
// level and round are scene objects and are only pointed at.
class MoneyShotScreensTest : public hr::test::EngineTest {
 protected:
  MoneyShotScreensTest() {
    auto& manager = CorvaneTools::Menus::BuildMenuManager(
        {"MoneyShotIntroMenu", "MinigameShotMenu"}, 100,
        [](hr::GameObject& canvas, const std::string& name) -> CorvaneTools::Menus::Menu& {
          if (name == "MoneyShotIntroMenu") return canvas.AddComponent<Menus::MoneyShotIntroMenu>();
          return canvas.AddComponent<Menus::MinigameShotMenu>();
        });
    intro = manager.GetGameObject().GetComponentInChildren<Menus::MoneyShotIntroMenu>(true);
    counter = manager.GetGameObject().GetComponentInChildren<Menus::MinigameShotMenu>(true);
    unit = MarkTemplate("Unit");
    bonusUnit = MarkTemplate("Bonus");
    counter->unitPrefab = unit.get();
    counter->unitBonusPrefab = bonusUnit.get();
    counter->container = &hr::GameObject::Create("Marks").GetTransform();
    level = &hr::GameObject::Create("Level").AddComponent<StandInLevel>();
    round = &hr::GameObject::Create("Round").AddComponent<StandInRound>();
    level->round = round;
    // The level is registered, with its round attached, before the first frame runs, so the menus
    // find both from the start.
    LevelLink::Register(*level);
    Step();
  }
  // The marks under the container, in creation order.
  std::vector<std::string> Made() const {
    std::vector<std::string> names;
    hr::Transform& c = *counter->container;
    // Names tell the two templates apart: copies are called Unit(Clone) or Bonus(Clone).
    for (int i = 0; i < c.ChildCount(); ++i) names.push_back(c.GetChild(i).GetGameObject().Name());
    return names;
  }
  // This follows the counter's own list, which runs opposite to the order of Made: the first entry
  // here is the last mark created.
  std::vector<State> States() const {
    std::vector<State> s;
    for (const auto& m : counter->shots) s.push_back(m->State());
    return s;
  }

  Menus::MoneyShotIntroMenu* intro = nullptr;
  Menus::MinigameShotMenu* counter = nullptr;
  std::unique_ptr<hr::Prefab> unit, bonusUnit;
  StandInLevel* level = nullptr;
  StandInRound* round = nullptr;
};

TEST_F(MoneyShotScreensTest, TheIntroHidesItselfAfterItsDelayInRealTime) {
  intro->ShowImmediately();
  hr::Time::SetTimeScale(0);  // a paused game still loses the banner
  intro->HideAfterDelay(1.4f);
  // The delay of 1.4 s falls between the two checks: 80 frames are 1.33 s and 86 are 1.43 s. With
  // the time scale at 0, a delay counted in game time would never end.
  Step(80);  // 1.33 s
  EXPECT_TRUE(intro->IsShownOrAlmost());
  Step(6);
  EXPECT_TRUE(intro->IsHiddenOrAlmost());
}

TEST_F(MoneyShotScreensTest, BaseMarksComeAtOnceBonusMarksAfterAndTheFirstShotLightsTheLastMark) {
  level->base = 2;
  level->bonus = 2;
  counter->ShowImmediately();
  Step();
  // One frame is enough for the base marks, and no bonus mark is there yet.
  EXPECT_EQ(Made(), (std::vector<std::string>{"Unit(Clone)", "Unit(Clone)"}));
  // With the frame already stepped this makes 30, or 0.5 s since the showing; the next 18 bring it
  // to 48, or 0.8 s.
  Step(29);  // 0.5 s
  EXPECT_EQ(Made().size(), 3u) << "the first bonus mark at 0.5 s";
  Step(18);  // 0.3 s more
  EXPECT_EQ(Made().back(), "Bonus(Clone)");
  ASSERT_EQ(Made().size(), 4u);
  Step(20);
  ASSERT_EQ(counter->shots.size(), 4u);
  // Sibling index 3 is the last of four marks, so the first shot lights the mark furthest along
  // the container.
  EXPECT_EQ(counter->shots.front()->GetTransform().GetSiblingIndex(), 3) << "the list runs backwards";

  round->Land(Result::Score);
  EXPECT_EQ(States(), (std::vector<State>{State::Success, State::None, State::None, State::None}));
  // A blocked shot still uses up its mark: the second stays at None and the miss after it goes to
  // the third.
  round->Land(Result::Block);  // neither fail nor success
  round->Land(Result::Miss);
  round->shots.push_back(std::make_shared<Shot>());  // fired, still in flight
  // The event is raised again with the fourth shot already in the list, so the counter redraws
  // while that shot has no outcome. Its mark must stay at None and the earlier three must not
  // change.
  round->OnShotEnd.Invoke(round->shots.front());
  EXPECT_EQ(States(), (std::vector<State>{State::Success, State::None, State::Fail, State::None}));

  // Each showing rebuilds the marks from nothing.
  counter->HideImmediately();
  counter->ShowImmediately();
  // Four marks stood here before. Two frames later only the two base marks exist, so the old ones
  // were removed and the bonus delay began again.
  Step(2);
  EXPECT_EQ(Made().size(), 2u);
}

TEST_F(MoneyShotScreensTest, AHiddenCounterNoLongerFollowsTheShots) {
  level->base = 1;
  counter->ShowImmediately();
  // Forty frames are well past the 0.5 s at which a first bonus mark would come, so the single
  // mark shows that none is made when bonus is 0.
  Step(40);
  ASSERT_EQ(counter->shots.size(), 1u);
  counter->HideImmediately();
  round->Land(Result::Score);
  EXPECT_EQ(counter->shots.front()->State(), State::None);
  // The unchanged mark alone could hide a listener that does nothing, so the event itself must
  // have no subscribers left.
  EXPECT_TRUE(round->OnShotEnd.Empty());
}

TEST_F(MoneyShotScreensTest, AMarkShowsTheDisplayOfItsStateOnly) {
  // The mark is made straight from the template without the counter, so its starting state is its
  // own doing.
  hr::GameObject* go = hr::Instantiate(*unit);
  auto* mark = go->GetComponent<Menus::MinigameShotUnitUI>();
  auto shown = [&] {
    std::vector<bool> s;
    for (const auto& d : mark->shotDisplays) s.push_back(d->ActiveSelf());
    return s;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false})) << "a new mark is at None";
  mark->SetState(State::Fail);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(mark->State(), State::Fail);
}

TEST_F(MoneyShotScreensTest, ThePrizeIsWrittenPlainAndItsBadgeShownOrHidden) {
  auto& prize = hr::GameObject::Create("MoneyShotPrizeMenu").AddComponent<Menus::MoneyShotPrizeMenu>();
  prize.main = &hr::GameObject::Create("Badge");
  prize.moneyAmountText = &hr::GameObject::Create("Amount").AddComponent<hr::Text>();
  // The amount has no sign, currency mark or thousands separator.
  prize.SetPrize(12500);
  EXPECT_EQ(prize.moneyAmountText->GetText(), "12500");
  prize.ShowPrize(false);
  EXPECT_FALSE(prize.main->ActiveSelf());
  prize.ShowPrize(true);
  EXPECT_TRUE(prize.main->ActiveSelf());
  prize.PlayFx();  // no effect set: nothing to play
}

}  // namespace money_shot_screens_test
