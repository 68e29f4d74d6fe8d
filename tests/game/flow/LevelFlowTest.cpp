// The level flow commands over a stand-in level controller and the game's screens built in code.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameFlow.h"
#include "game/core/LevelLink.h"
#include "game/flow/Commands.h"
#include "game/flow/FlowServices.h"
#include "game/flow/VantixMethods.h"
#include "game/screens/GameSave.h"
#include "tests/common/TestEngine.h"
#include "toolkit/menus/ScreenBuilders.h"

namespace level_flow_test {

using CorvaneTools::Menus::Menu;
using CorvaneTools::Menus::MenuManager;

// Ends when EndLevel is dispatched, as the level controller does.
class StandInLevel : public hr::Behaviour, public LevelLink {
 public:
  LevelState state = LevelState::Started;
  LevelState State() const override { return state; }
  int32_t ScorePoints() const override { return 0; }
  float ScoreRatio() const override { return 0; }
  std::vector<float> BonusBallTresholds() const override { return {}; }
  std::vector<int32_t> ScoredMoneyShotSpots() const override { return {}; }
  hr::Behaviour& RoutineHost() override { return *this; }
  void End() { state = LevelState::Ended; }
  void OnEnable() override {
    EventDispatcher::Bind(EGlobal::EndLevel, EventDispatcher::Action(this, &StandInLevel::End));
  }
  void OnDisable() override {
    EventDispatcher::UnBind(EGlobal::EndLevel, EventDispatcher::Action(this, &StandInLevel::End));
  }
};

class LevelFlowTest : public hr::test::EngineTest {
 protected:
  LevelFlowTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    std::vector<std::string> names;
    for (const auto& [field, member] : CorvaneTools::Menus::MenuList::Fields()) {
      std::string n = field;
      n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
      names.push_back(n);
    }
    MenuManager& manager = CorvaneTools::Menus::BuildMenuManager(names);
    for (Menu* menu : manager.GetGameObject().GetComponentsInChildren<Menu>(true))
      for (const auto& [field, member] : CorvaneTools::Menus::MenuList::Fields())
        if (std::string(field).substr(1) == menu->ID().substr(1)) manager.menuList.*member = menu;
    Step();
    level = &hr::GameObject::Create("Level").AddComponent<StandInLevel>();
    LevelLink::Register(*level);
    FlowServices::Current().setTouchProcessing = [this](bool on) { touch.push_back(on); };
    FlowServices::Current().loadScenes = [this](FlowServices::SceneLoadRequest) { ++gameStarts; };
    events.clear();
    for (EGlobal e : {EGlobal::StartLevel, EGlobal::ReadyToPlay, EGlobal::EndLevel, EGlobal::LevelSuccess,
                      EGlobal::LevelFail, EGlobal::GameReady})
      EventDispatcher::Bind(e, EventDispatcher::Action([this, e] { events.push_back(e); }));
  }
  static bool Shown(Menu* m) { return m && m->IsShownOrAlmost(); }
  CorvaneTools::Menus::MenuList& List() { return MenuManager::Instance()->MenuList(); }

  StandInLevel* level = nullptr;
  std::vector<bool> touch;
  std::vector<EGlobal> events;
  int gameStarts = 0;
};

TEST_F(LevelFlowTest, StartingALevelStoresItShowsItsScreensAndWaitsForATouch) {
  UserSave* save = GameSave::GetUserSave();
  save->LevelToLoad = 4;
  List().VictoryMenu()->ShowImmediately();
  LevelStartCommand().Execute();
  EXPECT_EQ(save->LastLevel, 4);
  EXPECT_EQ(events, (std::vector<EGlobal>{EGlobal::StartLevel, EGlobal::ReadyToPlay}));
  EXPECT_FALSE(Shown(List().VictoryMenu())) << "every other screen hidden";
  EXPECT_TRUE(Shown(List().LevelDisplayMenu()));
  EXPECT_TRUE(Shown(List().ScoreMenu()));
  EXPECT_TRUE(Shown(List().TutoMenu()));
  EXPECT_EQ(touch, std::vector<bool>{true});
  UserSave reread;
  reread.saveConfig = GameSave::GetUserSave()->saveConfig;
  reread.Load();
  EXPECT_EQ(reread.LastLevel, 4) << "saved";
}

TEST_F(LevelFlowTest, WinningAdvancesRoundThenTheLevelAndShowsTheVictoryHalfASecondLater) {
  UserSave* save = GameSave::GetUserSave();
  save->LevelToLoad = 2;
  save->Round = 5;
  LevelStartCommand().Execute();
  touch.clear();
  events.clear();
  // The file as the end step's "end" line is written: Round saved, LevelToLoad not yet.
  int roundAtEnd = -1, levelAtEnd = -1;
  LevelLink::LevelState stateAtSuccess = LevelLink::LevelState::Ended;
  EventDispatcher::Bind(EGlobal::LevelSuccess, EventDispatcher::Action([&] { stateAtSuccess = level->State(); }));
  const int listener = hr::Log::AddListener([&](const std::string& text, const std::string&, hr::LogType) {
    if (text != "end") return;
    UserSave reread;
    reread.saveConfig = GameSave::GetUserSave()->saveConfig;
    reread.Load();
    roundAtEnd = reread.Round;
    levelAtEnd = reread.LevelToLoad;
  });
  LevelSuccessCommand().Execute();
  hr::Log::RemoveListener(listener);
  EXPECT_EQ(stateAtSuccess, LevelLink::LevelState::Started);
  EXPECT_EQ(level->State(), LevelLink::LevelState::Ended);
  EXPECT_EQ(roundAtEnd, 6);
  EXPECT_EQ(levelAtEnd, 2);
  EXPECT_EQ(save->Round, 6);
  EXPECT_EQ(save->LevelToLoad, 3);
  EXPECT_EQ(events, (std::vector<EGlobal>{EGlobal::LevelSuccess, EGlobal::EndLevel}));
  EXPECT_EQ(touch, std::vector<bool>{false}) << "touch processing off from the end";
  EXPECT_FALSE(Shown(List().ScoreMenu()));
  Step(27);
  EXPECT_FALSE(Shown(List().VictoryMenu()));
  Step(5);
  EXPECT_TRUE(Shown(List().VictoryMenu()));
  EXPECT_TRUE(Shown(List().CurrencyMenu()));

  LevelSuccessCommand().Execute();
  LevelFailCommand().Execute();
  EXPECT_EQ(save->Round, 6) << "only the first end counts";
  EXPECT_EQ(save->LevelToLoad, 3);
  EXPECT_TRUE(log.Contains("END")) << "a late fail still says so";
  UserSave reread;
  reread.saveConfig = GameSave::GetUserSave()->saveConfig;
  reread.Load();
  EXPECT_EQ(reread.LevelToLoad, 3);
}

TEST_F(LevelFlowTest, AFailAdvancesOnlyTheRoundAndShowsTheFailScreenAfterAFifthOfASecond) {
  UserSave* save = GameSave::GetUserSave();
  save->LevelToLoad = 2;
  LevelStartCommand().Execute();
  Step(30);  // the screens are in
  LevelFailCommand().Execute();
  EXPECT_EQ(save->Round, 1);
  EXPECT_EQ(save->LevelToLoad, 2);
  EXPECT_FALSE(Shown(List().LevelDisplayMenu()));
  Step(10);
  EXPECT_FALSE(Shown(List().FailMenu()));
  Step(3);
  EXPECT_TRUE(Shown(List().FailMenu()));
}

TEST_F(LevelFlowTest, AReloadAskedForWhileOneIsUnderWayIsIgnored) {
  std::function<void()> coverEnd;
  FlowServices::Current().unmaskIn = [&](std::function<void()> atEnd, bool force) {
    EXPECT_TRUE(force);
    coverEnd = std::move(atEnd);
    return true;
  };
  GameFlow::ReloadGame(true);  // the fail screen's continue
  GameFlow::ReloadGame(true);  // pressed again during the cover
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "a reload is already under way"));
  ASSERT_TRUE(coverEnd);
  coverEnd();
  EXPECT_EQ(gameStarts, 1);
  GameFlow::ReloadGame(false);
  EXPECT_EQ(gameStarts, 1) << "still under way until the level is entered";
  EnterLevelCommand().Execute();
  GameFlow::ReloadGame(false);
  EXPECT_EQ(gameStarts, 2);

  ReloadGameCommand::ResetStatics();
  FlowServices::Current().unmaskIn = [](std::function<void()>, bool) { return false; };
  ReloadGameCommand(true).Execute();
  EXPECT_EQ(gameStarts, 3) << "without the wipe the game starts at once";
}

TEST_F(LevelFlowTest, TheInspectorsLevelCommandSavesTheLevelAndReloadsBehindTheCover) {
  std::function<void()> coverEnd;
  FlowServices::Current().unmaskIn = [&](std::function<void()> atEnd, bool) {
    coverEnd = std::move(atEnd);
    return true;
  };
  VantixMethods& methods = hr::GameObject::Create("Vantix").AddComponent<VantixMethods>();
  hr::reflect::Invoke(methods, "Level", {5});
  UserSave reread;
  reread.saveConfig = GameSave::GetUserSave()->saveConfig;
  reread.Load();
  EXPECT_EQ(reread.LevelToLoad, 5) << "saved before the reload";
  ASSERT_TRUE(coverEnd) << "the cover transition first";
  EXPECT_EQ(gameStarts, 0);
  coverEnd();
  EXPECT_EQ(gameStarts, 1);
}

TEST_F(LevelFlowTest, ToggleUiTwiceHidesThenShowsEveryMenu) {
  VantixMethods& methods = hr::GameObject::Create("Vantix").AddComponent<VantixMethods>();
  const auto menus = MenuManager::Instance()->GetGameObject().GetComponentsInChildren<Menu>(true);
  ASSERT_GT(menus.size(), 3u);
  menus[0]->GetGameObject().SetActive(false);  // inactive menus too
  auto alphas = [&] {
    std::vector<float> out;
    for (Menu* m : menus) {
      const hr::CanvasGroup* g = m->GetGameObject().GetComponent<hr::CanvasGroup>();
      out.push_back(g ? g->Alpha() : -1);
    }
    return out;
  };
  methods.ToggleUI();
  EXPECT_TRUE(methods.isUIHidden);
  EXPECT_EQ(alphas(), std::vector<float>(menus.size(), 0.0f));
  methods.ToggleUI();
  EXPECT_FALSE(methods.isUIHidden);
  EXPECT_EQ(alphas(), std::vector<float>(menus.size(), 1.0f));
}

TEST_F(LevelFlowTest, QuittingUnloadsTheLevelThenRunsItsEnd) {
  std::vector<std::string> unloaded;
  FlowServices::Current().unloadScene = [&](const std::string& name, std::function<void()> atEnd) {
    unloaded.push_back(name);
    if (atEnd) atEnd();
  };
  int ends = 0;
  QuitLevelCommand(false, [&] { ++ends; }).Execute();
  QuitLevelCommand(true, {}).Execute();  // no wipe: at once, and no end to run
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Level", "Level"}));
  EXPECT_EQ(ends, 1);
}

}  // namespace level_flow_test
