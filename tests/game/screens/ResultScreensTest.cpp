// The level result screens over a stand-in level.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameFlow.h"
#include "game/core/LevelLink.h"
#include "game/screens/GameSave.h"
#include "game/screens/ResultScreens.h"
#include "tests/common/TestEngine.h"

namespace result_screens_test {

// The tests write the score, thresholds and scored spots straight into these fields, and the
// screens read them back through LevelLink. Values must be set before the call that displays them.
class StandInLevel : public hr::Behaviour, public LevelLink {
 public:
  int32_t points = 0;
  float ratio = 0;
  std::vector<float> tresholds;
  std::vector<int32_t> scoredSpots;
  LevelState State() const override { return LevelState::Started; }
  int32_t ScorePoints() const override { return points; }
  float ScoreRatio() const override { return ratio; }
  std::vector<float> BonusBallTresholds() const override { return tresholds; }
  std::vector<int32_t> ScoredMoneyShotSpots() const override { return scoredSpots; }
  hr::Behaviour& RoutineHost() override { return *this; }
};

// The notifications are the framework's to call; the tests call them as a show would.
struct Victory : Menus::VictoryMenu {
  using VictoryMenu::OnShowStart;
};
struct LevelDisplay : Menus::LevelDisplayMenu {
  using LevelDisplayMenu::OnShowStart;
};

class ResultScreensTest : public hr::test::EngineTest {
 protected:
  ResultScreensTest() {
    // Saves go to the test's own data directory, set before any test asks for the user save.
    hr::Application::SetPersistentDataPath(dataDir.Path());
    // Reloads are recorded, with the cover flag each one passed, and nothing is actually reloaded.
    GameFlow::SetReloadHandler([this](bool cover) { reloads.push_back(cover); });
    level = &hr::GameObject::Create("Level").AddComponent<StandInLevel>();
    LevelLink::Register(*level);
  }
  // The handler captures this fixture, so it is removed before the fixture goes away; a later
  // reload would otherwise write into a dead vector.
  ~ResultScreensTest() override { GameFlow::SetReloadHandler({}); }
  hr::Text& Label(const char* name) { return hr::GameObject::Create(name).AddComponent<hr::Text>(); }

  StandInLevel* level = nullptr;
  std::vector<bool> reloads;
};

TEST_F(ResultScreensTest, TheVictoryScreenTurnsTheResultIntoMoneyAndCreditsItOnce) {
  level->points = 37;
  // Each entry is already an amount of money, a hundred times the spot.
  level->scoredSpots = {1800, 2500};  // spots 18 and 25 scored
  UserSave* save = GameSave::GetUserSave();
  save->SetRawCurrency(1000);
  auto& menu = hr::GameObject::Create("VictoryMenu").AddComponent<Victory>();
  menu.moneyPointsTxt = &Label("MoneyPoints");
  menu.pointsTxt = &Label("Points");
  menu.moneyBonusTxt = &Label("Bonus");
  menu.totalMoneyTxt = &Label("Total");
  auto& claim = hr::GameObject::Create("Claim").AddComponent<hr::Button>();
  // The button calls the same handler that the test later calls directly, so both ways of claiming
  // are covered.
  claim.onClick.AddListener([&] { menu.OnClickClaim(); });
  menu.claimButton = &claim;
  menu.OnShowStart();
  // Points pay ten each, so 37 give 370. The spots add 1800 + 2500 = 4300, and the total is 4670.
  EXPECT_EQ(menu.moneyPointsTxt->GetText(), "+370");
  EXPECT_EQ(menu.pointsTxt->GetText(), "SCORE : 37 pts");
  EXPECT_EQ(menu.moneyBonusTxt->GetText(), "+4300");
  EXPECT_EQ(menu.totalMoneyTxt->GetText(), "+4670");
  EXPECT_EQ(menu.moneyAmount, 4670);
  EXPECT_TRUE(claim.Interactable());

  const int impacts = hr::Haptics::ImpactCount();
  claim.Press();
  // The 1000 already in the save plus the 4670 won.
  EXPECT_EQ(save->Currency(), 5670);
  EXPECT_FALSE(claim.Interactable());
  EXPECT_EQ(hr::Haptics::ImpactCount(), impacts + 1) << "the claim is felt";
  Step(30);
  claim.Press();
  // The direct call goes round the disabled button, so the handler itself must refuse a second
  // claim.
  menu.OnClickClaim();
  EXPECT_EQ(save->Currency(), 5670) << "a second press does nothing";
  EXPECT_EQ(hr::Haptics::ImpactCount(), impacts + 1);
  // The time runs from the first claim: 30 + 55 frames are 1.42 s, and 8 more make 1.55 s. Had the
  // second claim restarted the wait, the reload would not have come yet.
  Step(55);
  EXPECT_TRUE(reloads.empty()) << "the reload waits 1.5 s";
  Step(8);
  EXPECT_EQ(reloads, std::vector<bool>{true});
  Step(120);
  EXPECT_EQ(reloads.size(), 1u);

  // The record on disk has the money.
  UserSave reread;
  // A fresh record shares only the configuration and loads the rest itself, so the amount it
  // reports was written out by the claim and not merely held in memory.
  reread.saveConfig = GameSave::GetUserSave()->saveConfig;
  reread.Load();
  EXPECT_EQ(reread.Currency(), 5670);
}

TEST_F(ResultScreensTest, WithoutALevelNothingIsWonAndItIsSaid) {
  // This undoes the registration made by the fixture. The menu also has just one label and no
  // claim button, so showing it must cope with those being unset.
  LevelLink::ResetStatics();
  auto& menu = hr::GameObject::Create("VictoryMenu").AddComponent<Victory>();
  menu.totalMoneyTxt = &Label("Total");
  menu.OnShowStart();
  EXPECT_EQ(menu.totalMoneyTxt->GetText(), "+0");
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "no level"));
}

TEST_F(ResultScreensTest, TheThresholdMarksAreRebuiltAtTheirFractions) {
  std::string error;
  // The template starts with an offset of 40, 3 on purpose, so that the zero position expected
  // below can only come from the placing code.
  auto mark = hr::Prefab::FromText(
      R"({"root": {"name": "Mark", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
          "sizeDelta": [6, 0], "anchoredPosition": [40, 3]}}})",
      "mark.json", error);
  ASSERT_TRUE(mark) << error;
  hr::GameObject& barGo = hr::GameObject::Create("Bar");
  barGo.ReplaceTransform<hr::RectTransform>();
  auto& bar = barGo.AddComponent<Menus::ShotPointBar>();
  bar.container = &static_cast<hr::RectTransform&>(barGo.GetTransform());
  bar.tresholdPrefab = mark.get();
  bar.PositionTreshold({0.1f, 0.5f, 0.9f});
  // The second call replaces the three marks of the first. No frame is stepped before the count,
  // so the old ones must leave the bar within the call.
  bar.PositionTreshold({0.3f, 0.7f});
  ASSERT_EQ(barGo.GetTransform().ChildCount(), 2);
  const float expected[] = {0.3f, 0.7f};
  for (int i = 0; i < 2; ++i) {
    auto& rt = static_cast<hr::RectTransform&>(barGo.GetTransform().GetChild(i));
    // A mark is placed by its anchors: both horizontal ones take the fraction, which keeps it in
    // proportion at whatever width the bar has.
    EXPECT_EQ(rt.AnchorMin(), hr::Vector2(expected[i], 0));
    EXPECT_EQ(rt.AnchorMax(), hr::Vector2(expected[i], 1)) << "the vertical anchors are kept";
    EXPECT_EQ(rt.AnchoredPosition(), hr::Vector2(0, 0));
  }
}

TEST_F(ResultScreensTest, TheScoreFollowsScorePointOnlyWhileEnabled) {
  level->tresholds = {0.3f, 0.7f};
  hr::GameObject& go = hr::GameObject::Create("ScoreMenu");
  // The object stays inactive while its components are wired, so that enabling happens once, with
  // the display already assigned.
  go.SetActive(false);
  auto& menu = go.AddComponent<Menus::ScoreMenu>();
  auto& display = go.AddComponent<IntDisplay>();
  display.TxtDisplay = &Label("Score");
  display.TextFormat = "{0}";
  // Without the refresh on each frame, the text can change only through the event under test.
  display.UpdateEachFrame = false;
  menu.scoreDisplay = &display;
  go.SetActive(true);
  level->points = 12;
  level->ratio = 0.4f;
  EventDispatcher::Dispatch(EGlobal::ScorePoint);
  EXPECT_EQ(display.TxtDisplay->GetText(), "12");
  // Disabling must end the subscription: the points go to 13 and the event fires again, yet the
  // label keeps 12.
  go.SetActive(false);
  level->points = 13;
  EventDispatcher::Dispatch(EGlobal::ScorePoint);
  EXPECT_EQ(display.TxtDisplay->GetText(), "12");
}

TEST_F(ResultScreensTest, TheLevelBadgeAndTheButtonsThatReload) {
  GameSave::GetUserSave()->LastLevel = 11;
  auto& badge = hr::GameObject::Create("LevelDisplayMenu").AddComponent<LevelDisplay>();
  auto& display = badge.GetGameObject().AddComponent<IntDisplay>();
  display.TxtDisplay = &Label("Level");
  display.TextFormat = "LEVEL {0}";
  // The saved level counts from 0, so 11 is shown as LEVEL 12.
  display.addOne = true;
  badge.levelDisplay = &display;
  badge.OnShowStart();
  EXPECT_EQ(display.TxtDisplay->GetText(), "LEVEL 12");

  hr::GameObject::Create("FailMenu").AddComponent<Menus::FailMenu>().OnClickContinue();
  hr::GameObject::Create("TestMenu").AddComponent<Menus::TestMenu>().Reload();
  // Both buttons ask for a reload with the cover, in the order they were pressed.
  EXPECT_EQ(reloads, (std::vector<bool>{true, true}));
}

}  // namespace result_screens_test
