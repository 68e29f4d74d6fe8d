// The level flow commands over a stand-in level controller, the game's screens built in code, a touch
// handler and the wipe.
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
#include "game/flow/VantixMethods.h"
#include "game/screens/GameSave.h"
#include "tests/common/TestEngine.h"
#include "toolkit/input/TouchInputHandler.h"
#include "toolkit/menus/ScreenBuilders.h"
#include "toolkit/menus/UnMaskTransition.h"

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
  // Reached through the EndLevel event alone, so an Ended state shows that the event was
  // dispatched.
  void End() { state = LevelState::Ended; }
  void OnEnable() override {
    EventDispatcher::Bind(EGlobal::EndLevel, EventDispatcher::Action(this, &StandInLevel::End));
  }
  void OnDisable() override {
    // This Action is built anew, so unbinding has to match it by object and method; both must be
    // the same as in OnEnable.
    EventDispatcher::UnBind(EGlobal::EndLevel, EventDispatcher::Action(this, &StandInLevel::End));
  }
};

// Sets up what the commands reach through globals: the save path, the menu manager, the touch
// handler and the registered level. It records the flow's events in the order they are dispatched.
class LevelFlowTest : public hr::test::EngineTest {
 protected:
  LevelFlowTest() {
    // Saves go to the test's own directory, where a test can read them back.
    hr::Application::SetPersistentDataPath(dataDir.Path());
    std::vector<std::string> names;
    // Menu names come from the menu list's own fields with the first letter raised, so a field
    // called scoreMenu would give ScoreMenu. A new field gets its menu without a change here.
    for (const auto& [field, member] : CorvaneTools::Menus::MenuList::Fields()) {
      std::string n = field;
      // toupper is undefined for negative values, which a plain char can hold, hence the cast.
      n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
      names.push_back(n);
    }
    MenuManager& manager = CorvaneTools::Menus::BuildMenuManager(names);
    // Puts each built menu into its field of the list. Names are compared from the second letter
    // on, because the first differs in case.
    for (Menu* menu : manager.GetGameObject().GetComponentsInChildren<Menu>(true))
      for (const auto& [field, member] : CorvaneTools::Menus::MenuList::Fields())
        if (std::string(field).substr(1) == menu->ID().substr(1)) manager.menuList.*member = menu;
    touchHandler = &hr::GameObject::Create("Touch").AddComponent<CorvaneTools::TouchInput::TouchInputHandler>();
    Step();
    level = &hr::GameObject::Create("Level").AddComponent<StandInLevel>();
    // The commands find the level through this link, so it has to be registered before any of them
    // runs.
    LevelLink::Register(*level);
    events.clear();
    // Each listener captures its own event by value, so the vector tells which events came and in
    // what order.
    for (EGlobal e : {EGlobal::StartLevel, EGlobal::ReadyToPlay, EGlobal::EndLevel, EGlobal::LevelSuccess,
                      EGlobal::LevelFail, EGlobal::GameReady})
      EventDispatcher::Bind(e, EventDispatcher::Action([this, e] { events.push_back(e); }));
    // A game start announces GameReady first (its scene loads need the main context, absent here).
    EventDispatcher::Bind(EGlobal::GameReady, EventDispatcher::Action([this] { ++gameStarts; }));
  }
  bool TouchOn() const { return touchHandler->IsInputActive(); }
  // A null menu counts as not shown, and one still on its way in may count as shown.
  static bool Shown(Menu* m) { return m && m->IsShownOrAlmost(); }
  CorvaneTools::Menus::MenuList& List() { return MenuManager::Instance()->MenuList(); }

  StandInLevel* level = nullptr;
  CorvaneTools::TouchInput::TouchInputHandler* touchHandler = nullptr;
  std::vector<EGlobal> events;
  int gameStarts = 0;
};

TEST_F(LevelFlowTest, StartingALevelStoresItShowsItsScreensAndWaitsForATouch) {
  UserSave* save = GameSave::GetUserSave();
  save->LevelToLoad = 4;
  // Shown beforehand, so that the check that it is hidden has something to prove.
  List().VictoryMenu()->ShowImmediately();
  LevelStartCommand().Execute();
  EXPECT_EQ(save->LastLevel, 4);
  EXPECT_EQ(events, (std::vector<EGlobal>{EGlobal::StartLevel, EGlobal::ReadyToPlay}));
  EXPECT_FALSE(Shown(List().VictoryMenu())) << "every other screen hidden";
  EXPECT_TRUE(Shown(List().LevelDisplayMenu()));
  EXPECT_TRUE(Shown(List().ScoreMenu()));
  EXPECT_TRUE(Shown(List().TutoMenu()));
  EXPECT_TRUE(TouchOn());
  // A fresh save object with the same config reads the file, so the check sees what was written
  // and not what is in memory.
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
  ASSERT_TRUE(TouchOn());
  // Drops the events of the start, so that the comparison below holds the ending's alone.
  events.clear();
  // The file as the end step's "end" line is written: Round saved, LevelToLoad not yet.
  int roundAtEnd = -1, levelAtEnd = -1;
  // Starts as Ended, the value the check rejects, so a listener that never ran fails the test.
  LevelLink::LevelState stateAtSuccess = LevelLink::LevelState::Ended;
  // Samples the level while LevelSuccess is being dispatched: success is announced before EndLevel
  // changes the state.
  EventDispatcher::Bind(EGlobal::LevelSuccess, EventDispatcher::Action([&] { stateAtSuccess = level->State(); }));
  // Runs inside the log call, which makes it possible to read the save file in the middle of the
  // command, between its two writes.
  const int listener = hr::Log::AddListener([&](const std::string& text, const std::string&, hr::LogType) {
    if (text != "end") return;
    UserSave reread;
    reread.saveConfig = GameSave::GetUserSave()->saveConfig;
    reread.Load();
    roundAtEnd = reread.Round;
    levelAtEnd = reread.LevelToLoad;
  });
  LevelSuccessCommand().Execute();
  // The listener captures locals by reference, so it must be gone before they are.
  hr::Log::RemoveListener(listener);
  EXPECT_EQ(stateAtSuccess, LevelLink::LevelState::Started);
  EXPECT_EQ(level->State(), LevelLink::LevelState::Ended);
  // Round goes from 5 to 6 in the file first, while the level there is still 2; the step to level
  // 3 is saved afterwards.
  EXPECT_EQ(roundAtEnd, 6);
  EXPECT_EQ(levelAtEnd, 2);
  EXPECT_EQ(save->Round, 6);
  EXPECT_EQ(save->LevelToLoad, 3);
  EXPECT_EQ(events, (std::vector<EGlobal>{EGlobal::LevelSuccess, EGlobal::EndLevel}));
  EXPECT_FALSE(TouchOn()) << "touch processing off from the end";
  EXPECT_FALSE(Shown(List().ScoreMenu()));
  // At 60 frames a second, 27 frames are 0.45 s, just short of the half second; the 5 after them
  // make 0.53 s.
  Step(27);
  EXPECT_FALSE(Shown(List().VictoryMenu()));
  Step(5);
  EXPECT_TRUE(Shown(List().VictoryMenu()));
  EXPECT_TRUE(Shown(List().CurrencyMenu()));

  // A second success and a late fail must change neither Round nor LevelToLoad, in memory or in
  // the file.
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
  // The save starts at round 0, so one fail gives 1, while the level to load stays at 2.
  EXPECT_EQ(save->Round, 1);
  EXPECT_EQ(save->LevelToLoad, 2);
  EXPECT_FALSE(Shown(List().LevelDisplayMenu()));
  // 10 frames are 0.17 s, before the fifth of a second is over; 3 more make 0.22 s.
  Step(10);
  EXPECT_FALSE(Shown(List().FailMenu()));
  Step(3);
  EXPECT_TRUE(Shown(List().FailMenu()));
}

TEST_F(LevelFlowTest, AReloadAskedForWhileOneIsUnderWayIsIgnored) {
  using CorvaneTools::Menus::UnMaskTransition;
  hr::Ref<UnMaskTransition> wipe = &CorvaneTools::Menus::BuildUnMaskTransition();
  Step();
  GameFlow::ReloadGame(true);  // the fail screen's continue
  GameFlow::ReloadGame(true);  // pressed again during the cover
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "a reload is already under way"));
  EXPECT_EQ(wipe->CurrentState, UnMaskTransition::State::TransitionIn);
  EXPECT_EQ(gameStarts, 0) << "the game starts once the screen is covered";
  Step(30);  // the cover takes 0.35 s
  EXPECT_EQ(wipe->CurrentState, UnMaskTransition::State::RestIn);
  EXPECT_EQ(gameStarts, 1);
  // No main context here to load the scenes on: that reload is over at once, so the next is taken.
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "no host component to run the scene loads on"));
  EXPECT_FALSE(ReloadGameCommand::ReloadUnderWay());
  // Without the transition the game starts within the call, so no frame is stepped before the
  // count.
  GameFlow::ReloadGame(false);
  EXPECT_EQ(gameStarts, 2);

  // The reload's state is static and outlives each command, so it is cleared before the next part.
  ReloadGameCommand::ResetStatics();
  // Destroyed at once and not at the end of the frame, because the next command already has to
  // find no wipe.
  hr::Engine::Current().DestroyImmediate(&wipe->GetGameObject());
  ReloadGameCommand(true).Execute();
  EXPECT_EQ(gameStarts, 3) << "without the wipe the game starts at once";
}

TEST_F(LevelFlowTest, TheInspectorsLevelCommandSavesTheLevelAndReloadsBehindTheCover) {
  using CorvaneTools::Menus::UnMaskTransition;
  hr::Ref<UnMaskTransition> wipe = &CorvaneTools::Menus::BuildUnMaskTransition();
  Step();
  VantixMethods& methods = hr::GameObject::Create("Vantix").AddComponent<VantixMethods>();
  // Called by name with an argument list, the way an inspector does, so the method's registration
  // is tested too.
  hr::reflect::Invoke(methods, "Level", {5});
  // Read back before any frame is stepped: the level must be on disk while the cover is still
  // coming in.
  UserSave reread;
  reread.saveConfig = GameSave::GetUserSave()->saveConfig;
  reread.Load();
  EXPECT_EQ(reread.LevelToLoad, 5) << "saved before the reload";
  EXPECT_EQ(wipe->CurrentState, UnMaskTransition::State::TransitionIn) << "the cover transition first";
  EXPECT_EQ(gameStarts, 0);
  Step(30);  // the cover takes 0.35 s
  EXPECT_EQ(gameStarts, 1);
}

TEST_F(LevelFlowTest, ToggleUiTwiceHidesThenShowsEveryMenu) {
  VantixMethods& methods = hr::GameObject::Create("Vantix").AddComponent<VantixMethods>();
  // Passing true includes inactive menus. The list is taken once, so both toggles are measured on
  // the same menus.
  const auto menus = MenuManager::Instance()->GetGameObject().GetComponentsInChildren<Menu>(true);
  // With an empty list, both comparisons would hold without proving anything, and menus[0] would
  // be out of range.
  ASSERT_GT(menus.size(), 3u);
  menus[0]->GetGameObject().SetActive(false);  // inactive menus too
  auto alphas = [&] {
    std::vector<float> out;
    for (Menu* m : menus) {
      // A menu without a canvas group yields -1, which matches neither the hidden 0 nor the shown
      // 1 and so fails the test.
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
  struct Case {
    const char* name;
    bool levelLoaded;
    bool withWipe;
  } cases[] = {{"loaded, no wipe", true, false}, {"loaded, behind the wipe", true, true}, {"not loaded", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The warning is looked up in the whole log, so lines from an earlier case must not count for
    // this one.
    log.Clear();
    hr::SceneManager& scenes = engine->Scenes();
    // The case before has unloaded the level, so each loaded case creates it again.
    if (c.levelLoaded && !scenes.GetSceneByName("Level")) scenes.CreateScene("Level");
    hr::Ref<CorvaneTools::Menus::UnMaskTransition> wipe;
    if (c.withWipe) wipe = &CorvaneTools::Menus::BuildUnMaskTransition();
    Step();
    int ends = 0;
    QuitLevelCommand(c.withWipe, [&] { ++ends; }).Execute();
    // Checked only with a level to unload; without one, the end may run at once or later.
    if (c.levelLoaded) {
      EXPECT_EQ(ends, 0) << "the end waits for the unload";
    }
    // 40 frames are 0.67 s, which leaves room for the 0.35 s cover and the unload after it.
    Step(40);
    EXPECT_EQ(scenes.GetSceneByName("Level"), nullptr);
    EXPECT_EQ(ends, 1);
    // Works both ways: the warning has to appear when no level was loaded and must not appear
    // otherwise.
    EXPECT_EQ(log.Contains(hr::LogType::Warning, "'Level' is not loaded"), !c.levelLoaded);
    // Removed so that the next case, which asks for no wipe, does not find this one.
    if (wipe) hr::Engine::Current().DestroyImmediate(&wipe->GetGameObject());
  }
}

}  // namespace level_flow_test
