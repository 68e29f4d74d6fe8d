/*
 * Runs the game's start on a test engine, from process set-up to the entered level, and checks the
 * order of its steps and what they leave on disk, in the log and in the scenes. Most tests go
 * through Boot, which only requests the first scene; loading and the start flow advance as Step
 * runs frames. OnEvent takes its snapshots while an event is being raised, because later frames
 * change the same file, log and scene list. Relaunch replaces the engine but keeps the data
 * folder, so tests of stored state boot, relaunch and boot again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/assets/AssetRoot.h"
#include "engine/core/ProcessState.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/JsonUtility.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameFlow.h"
#include "game/core/GameSettings.h"
#include "game/flow/Commands.h"
#include "game/flow/GameStartup.h"
#include "game/flow/MainContext.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserTracker.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/BuildHelpers.h"
#include "toolkit/core/SingletonRegistry.h"
#include "toolkit/core/StateMachineUpdater.h"
#include "toolkit/device/DeviceMetrics.h"
#include "toolkit/menus/SceneLoadingScreen.h"
#include "toolkit/menus/ScreenBuilders.h"
#include "toolkit/menus/UnMaskTransition.h"
#include "toolkit/timing/TimeMachine.h"

namespace start_flow_test {

// A file that cannot be opened reads as an empty string instead of failing, which is how a test
// sees that no record has been written yet.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Fixture for the start flow: it keeps the events in the order they were raised, together with
// what was true at the moment of each.
class StartFlowTest : public hr::test::EngineTest {
 protected:
  // The data path is set before any test body runs, so every save lands in the test's own folder.
  // The record path must name the file the game save writes there, since the disk checks read it
  // directly.
  StartFlowTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    record = dataDir.Path() / "UserSave.save";
  }
  // A new process on the same data folder.
  void Relaunch() {
    // The order is teardown, reset, set-up: the old engine goes before the process-wide state
    // does, and the data path is given again before the new engine exists. No quit is sent here,
    // so a test that wants one calls SendApplicationQuit first. The snapshot members keep their
    // old values until the next events overwrite them.
    engine.reset();
    hr::ResetProcessState();
    hr::Application::SetPersistentDataPath(dataDir.Path());
    engine = std::make_unique<hr::Engine>(hr::EngineSettings{.dataDir = dataDir.Path()});
    events.clear();
  }
  // Boots as hooprun does and records the flow's events. Main holds the main context and the user
  // tracker, after the screens `screens` makes (none: no splash, loading screen or wipe; the shipped
  // scenes are SceneContentTest's); Menus and Level are empty.
  void Boot(std::function<void()> screens = {}) {
    GameStartup::Boot(*engine);
    // The function is captured by value because the builder runs in a later frame, after Boot has
    // returned. Whatever the function itself refers to must still be alive then.
    engine->Scenes().RegisterBuilder("Main", [screens](hr::Scene& scene) {
      if (screens) screens();
      GameStartup::BuildMainScene(scene);
    });
    // Bound before the load is requested, so that not even the first event can be missed. The
    // event is captured by value, as the loop variable is gone when the action runs.
    for (EGlobal e : {EGlobal::AppStart, EGlobal::GameReady, EGlobal::EnterLevel})
      EventDispatcher::Bind(e, EventDispatcher::Action(std::function<void()>([this, e] { OnEvent(e); })));
    // Only a request: Main does not exist yet when Boot returns, and a test has to step frames to
    // get it.
    engine->Scenes().LoadSceneAsync(0, hr::LoadSceneMode::Single);
  }
  // Entries read as name and frame, such as "AppStart@4". Where the frame may vary, the tests
  // compare only the part up to the "@".
  void OnEvent(EGlobal e) {
    events.push_back(std::string(ToString(e)) + "@" + std::to_string(engine->GetTimeState().frameCount));
    const auto& scenes = engine->Scenes();
    // A scene that is not there gives null, which becomes false.
    const bool menus = scenes.GetSceneByName("Menus"), level = scenes.GetSceneByName("Level");
    if (e == EGlobal::AppStart) sessionsOnDiskAtAppStart = Slurp(record);
    if (e == EGlobal::GameReady) {
      sessionsOnDiskAtGameReady = Slurp(record);
      scenesAtGameReady = menus || level;
    }
    if (e == EGlobal::EnterLevel) {
      bothScenesAtEnterLevel = menus && level;
      enterLevelLogged = log.Contains(hr::LogType::Log, "ENTER LEVEL");
    }
  }
  // Reads the file and not the save object in memory, so it proves that the count was written. An
  // absent or truncated record makes the parse throw, which fails the test rather than passing for
  // a count of zero.
  int SessionCountOnDisk() {
    auto j = CorvaneTools::Core::Json::parse(Slurp(record));
    return j.at("SessionCount").get<int>();
  }

  std::filesystem::path record;
  std::vector<std::string> events;
  std::string sessionsOnDiskAtAppStart, sessionsOnDiskAtGameReady;
  // Each flag starts at the value its test rejects, so an event that never comes cannot pass as a
  // good result.
  bool scenesAtGameReady = true, bothScenesAtEnterLevel = false, enterLevelLogged = false;
};

TEST_F(StartFlowTest, WithoutSplashTheSessionIsCountedAndSavedBeforeTheScenesLoad) {
  Boot();
  Step(12);
  ASSERT_EQ(events.size(), 3u);
  // Main activates at the end of frame 3; AppStart comes one frame later.
  EXPECT_EQ(events[0], "AppStart@4");
  EXPECT_EQ(events[1], "GameReady@4");
  EXPECT_EQ(events[2].rfind("EnterLevel@", 0), 0u);
  EXPECT_EQ(sessionsOnDiskAtAppStart, "");  // nothing saved yet: a new player
  // The count is on disk by GameReady although AppStart, in the same frame, still found no record:
  // counting and saving happen between the two events.
  EXPECT_NE(sessionsOnDiskAtGameReady.find("\"SessionCount\":1"), std::string::npos);
  EXPECT_FALSE(scenesAtGameReady);
  EXPECT_TRUE(bothScenesAtEnterLevel);
  EXPECT_TRUE(enterLevelLogged);
  EXPECT_EQ(engine->Scenes().GetActiveScene()->Name(), "Level");
  EXPECT_EQ(SessionCountOnDisk(), 1);
}

TEST_F(StartFlowTest, EnterLevelComesBeforeTheLoadingScreenGoesAndTheWipeOpens) {
  using CorvaneTools::Menus::UnMaskTransition;
  // These references notice when their object is destroyed, so they can be tested after the flow
  // has removed the screen.
  hr::Ref<CorvaneTools::Menus::SceneLoadingScreen> loading;
  hr::Ref<UnMaskTransition> wipe;
  Boot([&] {
    loading = &CorvaneTools::Menus::BuildSceneLoadingScreen();
    wipe = &CorvaneTools::Menus::BuildUnMaskTransition();
  });
  std::vector<std::string> order;
  // Stays negative if EnterLevel never comes or if the loading screen is gone by then, so the
  // check for a value above zero covers both.
  float progressAtEnter = -1;
  // Reads the wipe's state while the event is being raised; a wipe that does not exist counts as
  // still.
  auto note = [&](const char* what) {
    const bool opening = wipe && wipe->CurrentState == UnMaskTransition::State::TransitionOut;
    order.push_back(std::string(what) + (opening ? ", wipe opening" : ", wipe still"));
  };
  EventDispatcher::Bind(EGlobal::EnterLevel, EventDispatcher::Action(std::function<void()>([&] {
                          if (loading) progressAtEnter = loading->progressBar->FillAmount();
                          note("EnterLevel");
                        })));
  EventDispatcher::Bind(EGlobal::StartLevel,
                        EventDispatcher::Action(std::function<void()>([&] { note("StartLevel"); })));
  // Stops in the frame that brings the second event, so the single Step below is the very next
  // frame. The limit of 600 frames is 10 s at 60 frames a second.
  for (int i = 0; i < 600 && order.size() < 2; ++i) Step();
  EXPECT_EQ(order, (std::vector<std::string>{"EnterLevel, wipe still", "StartLevel, wipe opening"}));
  EXPECT_GT(progressAtEnter, 0.0f) << "the level came in behind the loading screen";
  Step();
  EXPECT_TRUE(loading.WasDestroyed());
  ASSERT_TRUE(wipe);
}

TEST_F(StartFlowTest, StartUpLoadsTheShippedSettingsAndInstallsTheTimeMachine) {
  Boot();
  ASSERT_NE(GameSettings::Instance(), nullptr);
  EXPECT_EQ(GameSettings::Instance()->LevelCount, 10);
  EXPECT_EQ(GameSettings::Instance()->loopStartLevelIndex, 3);
  // The settings are there as soon as Boot returns, but the time machine comes only with Main.
  // Main activates at the end of frame 3, so four steps are enough.
  EXPECT_EQ(TimeMachine::TimeMachine::Instance(), nullptr);
  Step(4);
  ASSERT_NE(TimeMachine::TimeMachine::Instance(), nullptr);
  ASSERT_NE(UserTracker::Instance(), nullptr);
  EXPECT_NE(hr::FindObjectOfType<MainContext>(), nullptr);
}

TEST_F(StartFlowTest, StartUpLoadsTheBuildAssetsAndMakesTheStateMachineUpdater) {
  using namespace CorvaneTools::Core;
  using Updater = DesignPatterns::Helpers::StateMachineUpdater;
  Boot();
  ASSERT_NE(BuildHelpers::BuildSetting::Instance(), nullptr);
  EXPECT_EQ(BuildHelpers::BuildSetting::Instance()->BuildType, BuildHelpers::BuildType::Development);
  EXPECT_NE(BuildHelpers::ScriptingSymbolManaged::Instance(), nullptr);
  // Made before the first scene, on an object named after its type that outlives scene loads.
  hr::Ref<Updater> updater = Updater::Instance();
  ASSERT_TRUE(updater);
  EXPECT_EQ(updater->GetGameObject().Name(), "CorvaneTools.Core.DesignPatterns.Helpers.StateMachineUpdater");
  EXPECT_EQ(updater->GetGameObject().GetScene(), &engine->Scenes().DontDestroyOnLoadScene());
  int updates = 0, fixedUpdates = 0, lateUpdates = 0;
  // The counters are attached before the first step, so twelve frames must give exactly twelve
  // updates and twelve late updates.
  updater->OnUpdate.Add([&] { ++updates; });
  updater->OnFixedUpdate.Add([&] { ++fixedUpdates; });
  updater->OnLateUpdate.Add([&] { ++lateUpdates; });
  Step(12);  // Main, then Menus and Level are loaded
  EXPECT_TRUE(updater);
  EXPECT_EQ(updates, 12);
  EXPECT_EQ(lateUpdates, 12);
  // Twelve frames of 1/60 s make 0.2 s, and 0.2 / 0.02 = 10. The tolerance of one allows for how
  // the fixed steps fall across the frames.
  EXPECT_NEAR(fixedUpdates, 10, 1);  // 0.2 s of 0.02 s steps
}

TEST_F(StartFlowTest, StartUpMakesTheSelfCreatedSingletonsOnObjectsNamedAfterThem) {
  Boot();
  for (const char* name : {"CorvaneTools.VelmoManager.Analyticss.AnalyticsTime", "CorvaneTools.Core.Helpers.AppVersion",
                           "CorvaneTools.Core.Helpers.Device"}) {
    int found = 0;
    // Goes through all objects instead of looking one up by name, so that a duplicate fails the
    // test as well as a missing object.
    for (hr::GameObject* g : engine->AllGameObjects(true))
      if (g->Name() == name && g->GetScene() == &engine->Scenes().DontDestroyOnLoadScene()) ++found;
    EXPECT_EQ(found, 1) << name;
  }
}

TEST_F(StartFlowTest, TheStoredAppVersionFollowsTheStartsAndAnUpdateIsReportedOnce) {
  using CorvaneTools::Core::Helpers::AppVersion;
  struct Start {
    const char* version;
    bool updated;
  };
  // The first start finds no stored version and counts as an update. The second finds the same
  // "1.0.0" and reports nothing, the third finds "1.0.0" under "1.1.0" and reports, and the fourth
  // is quiet again.
  const Start starts[] = {{"1.0.0", true}, {"1.0.0", false}, {"1.1.0", true}, {"1.1.0", false}};
  for (size_t i = 0; i < std::size(starts); ++i) {
    const Start& s = starts[i];
    SCOPED_TRACE(std::to_string(i) + ": " + s.version);
    if (i > 0) {
      engine->SendApplicationQuit();
      Relaunch();
    }
    // The preferences and the version must be in place before Boot, because the start-up itself
    // compares and stores the version.
    hr::Prefs::Open(dataDir.Path());
    hr::Application::SetVersion(s.version);
    Boot();
    // Stored by the start-up alone, before anything asks for the version.
    EXPECT_NE(Slurp(dataDir.Path() / "prefs.json").find(std::string("\"AppVersion\":\"") + s.version + "\""),
              std::string::npos)
        << Slurp(dataDir.Path() / "prefs.json");
    ASSERT_NE(AppVersion::Instance(), nullptr) << "there before the first scene";
    int reports = 0;
    // Registered only after the start-up has already stored the new version, so the update must be
    // remembered for listeners that come later.
    AppVersion::Instance()->WhenUpdated([&](const std::string&, const std::string&) { ++reports; });
    Step(12);
    EXPECT_EQ(reports, s.updated ? 1 : 0);
  }
}

TEST_F(StartFlowTest, TurningTheScreenRaisesRatioChangedOnce) {
  using CorvaneTools::Core::Helpers::Device;
  // Set before Boot so that the start measures the upright screen, 1080 / 1920 = 0.5625. The later
  // turn to 1920 / 1080, about 1.78, is then the only change.
  hr::Screen::SetSize(1080, 1920);
  Boot();
  int changes = 0;
  Device::OnRatioChanged().Add([&] { ++changes; });
  Step(12);
  EXPECT_EQ(changes, 0);
  hr::Screen::SetSize(1920, 1080);
  // One frame would show the change; the further ones would show an event raised again while the
  // size stays the same.
  Step(3);
  EXPECT_EQ(changes, 1);
}

TEST_F(StartFlowTest, AReloadIsUnderWayUntilItsScenesAreInAndOneWhoseScenesFailLetsTheNextStart) {
  bool broken = false;
  Boot();
  // The flag is captured by reference, so the test can make the same builder fail or work from one
  // reload to the next.
  engine->Scenes().RegisterBuilder("Level", [&broken](hr::Scene&) {
    if (broken) throw std::runtime_error("the level's content does not build");
  });
  Step(12);
  ASSERT_EQ(events.size(), 3u);
  auto entered = [&] {
    return std::count_if(events.begin(), events.end(),
                         [](const std::string& e) { return e.rfind("EnterLevel@", 0) == 0; });
  };

  GameFlow::ReloadGame(false);
  // One frame starts the reload but does not bring its scenes in, so the next call meets a reload
  // still in progress.
  Step(1);
  GameFlow::ReloadGame(false);
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "a reload is already under way")) << "still loading";
  Step(12);
  // One entry from the start and one from the first reload; the refused call adds none.
  EXPECT_EQ(entered(), 2);
  EXPECT_FALSE(ReloadGameCommand::ReloadUnderWay());

  broken = true;
  GameFlow::ReloadGame(false);
  Step(12);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "failed to load"));
  // The failed reload never reaches EnterLevel, so the count stays at 2. The state that blocks
  // further reloads must be cleared all the same, or no reload could start again.
  EXPECT_EQ(entered(), 2);
  EXPECT_FALSE(ReloadGameCommand::ReloadUnderWay()) << "the failed reload is over";

  broken = false;
  // The warning from the first part would still be found in the log and fail the check below.
  log.Clear();
  GameFlow::ReloadGame(false);
  EXPECT_FALSE(log.Contains(hr::LogType::Warning, "a reload is already under way"));
  Step(12);
  EXPECT_EQ(entered(), 3);
}

TEST_F(StartFlowTest, StartUpAppliesTheShippedPhysicsSettingsBeforeTheFirstScene) {
  // Zero gravity makes sure the value checked below was set by Boot and is not left over. No frame
  // is stepped, so it was also set before any scene was loaded.
  hr::Physics::SetGravity({0, 0, 0});
  Boot();
  EXPECT_EQ(hr::Physics::Gravity(), hr::Vector3(0, -9.81f, 0));
}

TEST_F(StartFlowTest, ASecondStartCountsTwoAndADamagedRecordIsResetAndTheGameGoesOn) {
  Boot();
  Step(12);
  engine->SendApplicationQuit();
  Relaunch();
  Boot();
  Step(12);
  EXPECT_EQ(SessionCountOnDisk(), 2);

  { std::ofstream(record) << R"({"saveConfig":{"directoryMode":0},"SessionCount":)"; }
  // The record just written breaks off after "SessionCount":, so it cannot be parsed. No quit is
  // sent this time, which leaves the damaged text for the next start to find.
  Relaunch();
  log.Clear();
  Boot();
  Step(12);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "[Save] Error, fail to load file at " + record.string()));
  EXPECT_EQ(events.size(), 3u);
  // The reset record starts over as for a new player: the count is 1, not 3.
  EXPECT_EQ(SessionCountOnDisk(), 1);
}

TEST_F(StartFlowTest, TheSplashScreenDelaysTheStartAndGameReadyRemovesIt) {
  hr::Ref<CorvaneTools::Menus::SplashScreen> splash;
  Boot([&] { splash = &CorvaneTools::Menus::BuildSplashScreen(); });  // shown for 1.5 s
  Step(60);                                                           // 1 s
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->splash->ActiveSelf()) << "shown";
  Step(60);
  // Two seconds have passed, more than the splash's 1.5 s. EnterLevel may have come by now too,
  // hence at least two events.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].rfind("AppStart@", 0), 0u);
  EXPECT_EQ(events[1].rfind("GameReady@", 0), 0u);
  // Gives a destruction requested in the last frame one more frame to take effect.
  Step();
  EXPECT_TRUE(splash.WasDestroyed());
}

// The shipped splash screen: one whose object is inactive cannot show itself, so the start goes on
// as without a splash (one frame after the context woke), or at once with a warning when it went
// inactive after it was found.
TEST_F(StartFlowTest, AnInactiveSplashScreenDoesNotHoldTheStart) {
  struct Case {
    const char* name;
    bool deactivateAfterFound;
    bool warned;
  } cases[] = {{"inactive from the start", false, false}, {"deactivated once found", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case its own engine and an empty event list, so the frame numbers start over and
    // both cases can expect frame 4.
    Relaunch();
    log.Clear();
    GameStartup::Boot(*engine);
    hr::Ref<hr::GameObject> splashObject;
    engine->Scenes().RegisterBuilder("Main", [&](hr::Scene& scene) {
      hr::GameObject& go = hr::GameObject::Create("Splash");
      go.AddComponent<CorvaneTools::Menus::SplashScreen>();
      // The flag also sets the starting state: an object that is to go inactive after it was found
      // must be active first, while the other case is inactive from the start.
      go.SetActive(c.deactivateAfterFound);
      splashObject = &go;
      GameStartup::BuildMainScene(scene);
    });
    // Runs once the scene is loaded, after the context has woken and found the splash. It is
    // called for later scenes too, when the object may already be gone, hence the null check.
    engine->Scenes().sceneLoaded.Add([&](hr::Scene&, hr::LoadSceneMode) {
      if (hr::GameObject* go = splashObject.Get()) go->SetActive(false);
    });
    EventDispatcher::Bind(EGlobal::AppStart, EventDispatcher::Action(std::function<void()>([&] {
                            events.push_back("AppStart@" + std::to_string(engine->GetTimeState().frameCount));
                          })));
    engine->Scenes().LoadSceneAsync(0, hr::LoadSceneMode::Single);
    Step(6);
    EXPECT_EQ(events, std::vector<std::string>{"AppStart@4"});
    EXPECT_EQ(log.Contains(hr::LogType::Warning, "the splash cannot be shown"), c.warned);
  }
}

TEST_F(StartFlowTest, FirstLaunchIsAnAbsentOrZeroPreference) {
  hr::Prefs::Open(dataDir.Path());
  AppStartCommand command;
  EXPECT_TRUE(command.IsFirstLaunch());
  // A stored zero must count the same as no entry at all; only a nonzero value such as 1 ends the
  // first launch.
  hr::Prefs::SetInt("firstAppLaunch", 0);
  EXPECT_TRUE(command.IsFirstLaunch());
  hr::Prefs::SetInt("firstAppLaunch", 1);
  EXPECT_FALSE(command.IsFirstLaunch());
  hr::Prefs::Close();
}

TEST_F(StartFlowTest, WithoutAGameSaveResourceADefaultRecordKeepsTheGameGoing) {
  hr::test::TempDir emptyAssets;
  hr::Assets::SetRoot(emptyAssets.Path());
  UserSave* save = GameSave::GetUserSave();
  // Put back before the first assertion, since a failing ASSERT leaves the test at once and would
  // keep the empty folder as the root.
  hr::Assets::SetRoot({});
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "The resource 'GameSave' is missing"));
  // The fallback record has its own default file name, not the "UserSave.save" of the shipped
  // resource.
  EXPECT_EQ(save->saveConfig.GetFilePath(), (dataDir.Path() / "mySave.save").string());
  EXPECT_EQ(GameSave::GetUserSave(), save);
}

TEST_F(StartFlowTest, OnlyEnabledAddOnsAreInstantiatedAndTheyGoWithTheContext) {
  GameStartup::Register(*engine);
  std::string error;
  auto on = hr::Prefab::FromText(R"({"root": {"name": "On"}})", "on.json", error);
  auto off = hr::Prefab::FromText(R"({"root": {"name": "Off"}})", "off.json", error);
  ASSERT_TRUE(on && off) << error;
  hr::GameObject& host = hr::GameObject::Create("Context");
  // On an inactive object the context does not wake when it is added. Its add-ons can then be
  // filled in first, and activating the host below wakes it with the complete list.
  host.SetActive(false);
  MainContext& ctx = host.AddComponent<MainContext>();
  // The entries hold plain pointers to the templates, so the local owners must outlive the
  // context's wake.
  ctx.addOns = {{true, on.get()}, {false, off.get()}, {true, nullptr}};
  host.SetActive(true);
  EXPECT_TRUE(ctx.IsAddonLoaded(0));
  EXPECT_FALSE(ctx.IsAddonLoaded(1));
  EXPECT_FALSE(ctx.IsAddonLoaded(2));  // no template: reported, skipped
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "add-on 2 has no template"));
  hr::Ref<hr::GameObject> copy = ctx.LoadedAddon(0);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Name(), "On(Clone)");
  // The copy is no child of the context, so destroying the host does not take it along through the
  // hierarchy. The context has to remove it itself, which the last check proves.
  EXPECT_EQ(copy->GetTransform().Parent(), nullptr);
  int offCopies = 0;
  for (hr::GameObject* g : engine->AllGameObjects(true)) offCopies += g->Name() == "Off(Clone)";
  EXPECT_EQ(offCopies, 0);
  hr::Destroy(host);
  Step(2);
  EXPECT_FALSE(copy);
}

TEST_F(StartFlowTest, TheMainContextHoldsHapticsWhileItIsEnabled) {
  // Starts from a released state, so that the first check cannot pass on an initialization left by
  // earlier code.
  hr::Haptics::Release();
  GameStartup::Register(*engine);
  MainContext& ctx = hr::GameObject::Create("Context").AddComponent<MainContext>();
  EXPECT_TRUE(hr::Haptics::IsInitialized());
  ctx.SetEnabled(false);
  EXPECT_FALSE(hr::Haptics::IsInitialized());
  ctx.SetEnabled(true);
  EXPECT_TRUE(hr::Haptics::IsInitialized());
  // The context is enabled again at this point, so this tests that destruction releases haptics
  // without a separate disable before it.
  hr::Destroy(ctx.GetGameObject());
  Step(1);
  EXPECT_FALSE(hr::Haptics::IsInitialized());
}

TEST_F(StartFlowTest, AnAddOnEntryWrittenWithoutEnabledIsNotLoaded) {
  GameStartup::Register(*engine);
  std::string error;
  auto prefab = hr::Prefab::FromText(R"({"root": {"name": "Extra"}})", "extra.json", error);
  ASSERT_TRUE(prefab) << error;
  hr::GameObject& host = hr::GameObject::Create("Context");
  host.SetActive(false);
  MainContext& ctx = host.AddComponent<MainContext>();
  // The first entry leaves the flag out and must come out as disabled; the second sets it.
  ASSERT_TRUE(hr::JsonUtility::FromJsonOverwrite(R"({"addOns":[{}, {"enabled": true}]})", ctx, &error)) << error;
  ASSERT_EQ(ctx.addOns.size(), 2u);
  // Both entries get the same valid template, so only the flag can decide which one is loaded.
  for (MainContext::AddOn& entry : ctx.addOns) entry.prefab = prefab.get();
  host.SetActive(true);
  EXPECT_FALSE(ctx.IsAddonLoaded(0));
  EXPECT_TRUE(ctx.IsAddonLoaded(1));
}

}  // namespace start_flow_test
