// The level manager: template levels finishing inside the call, scene levels one frame after the
// engine's load is done, the unload of the active level before the next starts, and the errors
// of levels that were never loaded or cannot be found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Time.h"
#include "tests/common/TestEngine.h"
#include "toolkit/levels/LevelManager.h"

namespace CorvaneTools::LevelManager::test {

using Levels::LevelSequences::LevelSequenceByLoop;

// Level numbers in the tests are positions in sequence, which starts empty. Each test adds its own
// levels through TemplateLevel or SceneLevelAt before it asks the manager for one.
class LevelManagerTest : public hr::test::EngineTest {
 protected:
  LevelManagerTest() {
    hr::InstallContentLoader(*engine);
    // The position in this list is the build index the tests pass on: LevelA is 1, LevelB is 2 and
    // Empty is 3.
    engine->Scenes().SetBuildList({"Main", "LevelA", "LevelB", "Empty"});
    for (const char* name : {"LevelA", "LevelB"})
      engine->Scenes().RegisterBuilder(name, [name](hr::Scene& scene) {
        // The SceneLevel goes on a child and not on a root, so the manager has to search below the
        // roots to find it. Together with the Decor object this makes two roots per scene, the
        // number a test later expects.
        hr::GameObject& root = hr::GameObject::Create(std::string(name) + "Root", &scene);
        hr::GameObject& child = hr::GameObject::Create("Content", &scene);
        child.GetTransform().SetParent(&root.GetTransform(), false);
        child.AddComponent<SceneLevel>();
        hr::GameObject::Create(std::string(name) + "Decor", &scene);
      });
    engine->Scenes().RegisterBuilder("Empty", [](hr::Scene& scene) { hr::GameObject::Create("Nothing", &scene); });
    // Scene loads are written into the same list as the level callbacks, so one comparison can
    // check the order of both. The frame number is kept for the timing test.
    engine->Scenes().sceneLoaded.Add([this](hr::Scene& s, hr::LoadSceneMode) {
      events.push_back("loaded " + s.Name());
      loadedFrame = hr::Time::FrameCount();
    });
    engine->Scenes().sceneUnloaded.Add([this](hr::Scene& s) { events.push_back("unloaded " + s.Name()); });
    manager = &hr::GameObject::Create("Levels").AddComponent<LevelManager>();
    manager->m_levelSequence = &sequence;
  }

  // Adds a level at the end of the sequence, with the id serving as prefab name, data id and asset
  // name. The fixture's vectors own the prefab and the data; the sequence only points at them.
  PrefabLevelData& TemplateLevel(const std::string& id) {
    std::string error;
    templates.push_back(hr::Prefab::FromText(
        R"({"root": {"name": ")" + id + R"(", "components": [{"type": "PrefabLevel"}]}})", id + ".json", error));
    EXPECT_TRUE(templates.back()) << error;
    auto data = std::make_unique<PrefabLevelData>();
    data->m_id = id;
    data->m_levelRef = templates.back().get();
    data->SetName(id);
    // Taken before the pointer is moved into assets. The data object itself stays where it is, so
    // the reference holds even when the vector grows.
    auto& ref = *data;
    assets.push_back(std::move(data));
    sequence.m_levelsData.emplace_back(&ref);
    return ref;
  }
  // The scene is chosen by its index in the build list, which is separate from the level's place
  // in the sequence: index 1 can well be level 0.
  SceneLevelData& SceneLevelAt(const std::string& id, int sceneIndex) {
    auto data = std::make_unique<SceneLevelData>();
    data->m_id = id;
    data->m_sceneIndex = sceneIndex;
    auto& ref = *data;
    assets.push_back(std::move(data));
    sequence.m_levelsData.emplace_back(&ref);
    return ref;
  }
  // Callbacks that write what happened into `events`.
  LoadCallback Note(std::string what) {
    // The text is captured by copy, because the callback may run many frames after the call that
    // created it.
    return [this, what] { events.push_back(what); };
  }

  LevelSequenceByLoop sequence;
  std::vector<std::unique_ptr<hr::Prefab>> templates;
  std::vector<std::unique_ptr<LevelData>> assets;
  LevelManager* manager = nullptr;
  std::vector<std::string> events;
  uint64_t loadedFrame = 0;
};

TEST_F(LevelManagerTest, TemplateLevelFinishesInsideTheCallOnAClone) {
  PrefabLevelData& asset = TemplateLevel("first");
  bool progressed = false;
  // No Step follows, so both callbacks must have run by the time LoadLevel returns, and no
  // progress is reported on the way.
  manager->LoadLevel(
      0, Note("start"), [&](float) { progressed = true; }, Note("finish"));
  EXPECT_EQ(events, (std::vector<std::string>{"start", "finish"}));
  EXPECT_FALSE(progressed);

  auto* data = manager->GetActiveLevelData<PrefabLevelData>();
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data, &asset) << "the manager loads a copy of the asset";
  EXPECT_EQ(data->Id(), "first");
  EXPECT_EQ(data->Name(), "first(Clone)");
  // The loaded level is recorded on the clone only. The asset stays as it was and can be loaded
  // again.
  EXPECT_EQ(asset.Level(), nullptr);
  ASSERT_NE(manager->ActiveLevel(), nullptr);
  EXPECT_NE(manager->GetActiveLevel<PrefabLevel>(), nullptr);
  EXPECT_EQ(manager->GetActiveLevel<SceneLevel>(), nullptr);
  EXPECT_EQ(manager->ActiveLevel()->LevelData.Get(), data);
  EXPECT_EQ(manager->ActiveLevel()->GetTransform().Parent(), &manager->GetTransform());
  EXPECT_TRUE(log.Contains(hr::LogType::Log, "[LevelManager] Load PrefabLevel of first"));
  EXPECT_EQ(manager->GetLoadedLevelDataAt(0), data);
}

TEST_F(LevelManagerTest, AutoUnloadDestroysTheActiveTemplateBeforeTheNextStarts) {
  TemplateLevel("one");
  TemplateLevel("two");
  manager->LoadLevel(0);
  hr::Ref<Level> first = manager->ActiveLevel();
  log.Clear();
  // The check sits inside the start callback because that is the moment that matters: the unload
  // of "one" must already be logged when "two" starts.
  manager->LoadLevel(1, [&] {
    events.push_back("start two");
    EXPECT_TRUE(log.Contains("[LevelManager] Destroy PrefabLevel of one"));
  });
  // Also makes sure the callback ran at all; otherwise the check inside it would be skipped
  // without a failure.
  EXPECT_EQ(events, std::vector<std::string>{"start two"});
  EXPECT_EQ(manager->ActiveLevelData->Id(), "two");
  Step();
  EXPECT_FALSE(first) << "the first level's copy is destroyed at the end of the frame";
  // Nothing is ever removed: the unloaded data stays listed.
  ASSERT_EQ(manager->GetAllLoadedLevelData().size(), 2u);
  EXPECT_EQ(manager->GetLoadedLevelDataAt(0)->Id(), "one");
  EXPECT_EQ(manager->LoadedLevelDataCount(), 2);
}

TEST_F(LevelManagerTest, WithoutAutoUnloadThePreviousLevelStays) {
  TemplateLevel("one");
  TemplateLevel("two");
  manager->LoadLevel(0);
  hr::Ref<Level> first = manager->ActiveLevel();
  // The last argument turns the automatic unload off. The active level still moves on to "two",
  // but the copy of "one" is left alone.
  manager->LoadLevel(1, {}, {}, {}, false);
  Step();
  EXPECT_TRUE(first);
  EXPECT_EQ(manager->ActiveLevelData->Id(), "two");
  EXPECT_FALSE(log.Contains("Destroy PrefabLevel"));
}

TEST_F(LevelManagerTest, SceneLevelFinishesOneFrameAfterTheWatchSeesTheLoadDone) {
  SceneLevelAt("a", 1);
  std::vector<float> progress;
  uint64_t lastProgressFrame = 0, finishFrame = 0;
  manager->LoadLevel(
      0, {},
      [&](float p) {
        progress.push_back(p);
        lastProgressFrame = hr::Time::FrameCount();
      },
      [&] { finishFrame = hr::Time::FrameCount(); });
  EXPECT_TRUE(log.Contains("[LevelManager] Load SceneLevel of a"));
  EXPECT_EQ(manager->ActiveLevelData.Get(), nullptr) << "a scene level is active only once found";
  Step(10);
  // Zero is the value it started with, so it means the finish callback has not run within the ten
  // frames.
  ASSERT_NE(finishFrame, 0u);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Activation at the end of the last frame that reported progress; the watch sees it the frame
  // after and finishes one frame later.
  EXPECT_EQ(loadedFrame, lastProgressFrame);
  // If the last progress came in frame 7, the watch sees the load done in frame 8 and finishes in
  // frame 9.
  EXPECT_EQ(finishFrame, lastProgressFrame + 2);
  EXPECT_TRUE(log.Contains("[LevelManager] CheckLoadProgression Ended "));

  Level* level = manager->GetActiveLevel<SceneLevel>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetGameObject().Name(), "Content");
  EXPECT_EQ(level->LevelData.Get(), manager->ActiveLevelData.Get());
  EXPECT_EQ(engine->Scenes().GetActiveScene()->Name(), "LevelA");
  // The roots are LevelARoot and LevelADecor. Switching the level off has to reach both, although
  // the level component itself sits on a child of only one of them.
  ASSERT_EQ(level->RootGameObjects.size(), 2u);
  level->SetActive(false);
  EXPECT_FALSE(level->IsActivated);
  for (const auto& root : level->RootGameObjects) EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(LevelManagerTest, NextSceneLevelStartsOnlyAfterTheActiveOneIsUnloaded) {
  SceneLevelAt("a", 1);
  SceneLevelAt("b", 2);
  manager->LoadLevel(0, {}, {}, Note("a finished"));
  Step(10);
  // Forgets the load of the first level, so the list compared below holds only what the second
  // request caused.
  events.clear();
  manager->LoadLevel(1, Note("b start"), {}, Note("b finished"));
  EXPECT_TRUE(log.Contains("[LevelManager] Destroy SceneLevel of a"));
  EXPECT_TRUE(events.empty()) << "b waits for a's unload";
  Step(12);
  // The order is the point: the start callback of b comes after the scene of a is gone, and b's
  // finish comes after its own scene is loaded.
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded LevelA", "b start", "loaded LevelB", "b finished"}));
  EXPECT_EQ(manager->ActiveLevelData->Id(), "b");
  EXPECT_EQ(engine->Scenes().GetSceneByBuildIndex(1), nullptr);
}

TEST_F(LevelManagerTest, SceneWithoutASceneLevelNeverFinishes) {
  TemplateLevel("before");
  SceneLevelAt("empty", 3);
  manager->LoadLevel(0);
  LevelData* before = manager->ActiveLevelData.Get();
  // The automatic unload is off so that the first level is still active, which allows the check
  // that a failed load leaves it in place.
  manager->LoadLevel(1, {}, {}, Note("finished"), false);
  Step(10);
  // The scene itself does load and adds its own event, so the list need not be empty; it just must
  // not end with "finished".
  EXPECT_TRUE(events.empty() || events.back() != "finished");
  EXPECT_EQ(manager->ActiveLevelData.Get(), before);
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "has no SceneLevel component"));
  EXPECT_FALSE(log.Contains("CheckLoadProgression Ended"));
}

TEST_F(LevelManagerTest, NoManagerIsMadeUpAndTheRoutineHostLivesWithItsSceneUntilReplaced) {
  // After this frame the fixture's manager pointer is dead, so the rest of the test goes through
  // Instance only.
  hr::Destroy(manager->GetGameObject());
  Step(1);
  const size_t objects = engine->AllGameObjects(true).size();
  EXPECT_EQ(LevelManager::Instance(), nullptr);
  EXPECT_EQ(engine->AllGameObjects(true).size(), objects) << "asking made nothing";

  using Host = SceneLevelData::Coroutine;
  // Unlike the manager, the host is made on request, and it is put in an ordinary scene, so it
  // does not outlive that scene.
  hr::Ref<Host> host = Host::Instance();
  ASSERT_TRUE(host);
  EXPECT_EQ(host->GetGameObject().Name(), "CorvaneTools.LevelManager.SceneLevelData.Coroutine");
  EXPECT_NE(host->GetGameObject().GetScene(), &engine->Scenes().DontDestroyOnLoadScene());
  hr::Ref<hr::GameObject> firstObject = &host->GetGameObject();
  // Adding a second host by hand makes the later one win: the first loses its whole object, not
  // just the component.
  Host& second = hr::GameObject::Create("Second").AddComponent<Host>();
  Step(1);
  EXPECT_FALSE(firstObject) << "the newcomer replaces the host, object and all";
  EXPECT_EQ(Host::Instance(), &second);
}

TEST_F(LevelManagerTest, UnloadByLevelNumberFindsTheCloneByItsId) {
  TemplateLevel("one");
  TemplateLevel("two");
  manager->LoadLevel(0);
  bool unloaded = false;
  // The sequence holds the asset while the manager holds a clone of it, so comparing pointers
  // would find nothing; the id is what the two share.
  manager->Unload(0, [&] { unloaded = true; });
  EXPECT_TRUE(unloaded);
  EXPECT_TRUE(log.Contains("[LevelManager] Destroy PrefabLevel of one"));
  // Level 1's data was never loaded: an error, and no callback.
  unloaded = false;
  manager->Unload(1, [&] { unloaded = true; });
  EXPECT_FALSE(unloaded);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "[LevelManager] cannot unload level 1"));
}

TEST_F(LevelManagerTest, RequestsThatCannotBeAnsweredAreErrors) {
  // Nothing is loaded yet, so even index 0 is out of range.
  EXPECT_THROW(manager->GetLoadedLevelDataAt(0), hr::IndexOutOfRangeException);
  EXPECT_THROW(manager->GetLoadedLevelDataAt(-1), hr::IndexOutOfRangeException);
  TemplateLevel("only");
  // The start callback runs before the level is looked up, so a request that fails has still
  // announced its start. Finish is never called.
  manager->LoadLevel(-1, Note("start"), {}, Note("finish"));  // the loop sequence has no negative levels
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "[LevelManager] cannot load level -1"));
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  // The count follows requests and the list follows loaded data, so the two differ after a failed
  // request: 1 against 0.
  EXPECT_EQ(manager->LoadedLevelDataCount(), 1) << "the request is counted";
  EXPECT_TRUE(manager->GetAllLoadedLevelData().empty());

  manager->m_levelSequence = nullptr;
  manager->LoadLevel(0);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "no level sequence is set"));

  // A template without a PrefabLevel on its root does not finish.
  std::string error;
  auto bare = hr::Prefab::FromText(R"({"root": {"name": "Bare"}})", "bare.json", error);
  // Loaded directly and without the manager, so the error comes from the level data itself. The
  // prefab it points at has to stay alive until the call is over.
  PrefabLevelData data;
  data.m_id = "bare";
  data.m_levelRef = bare.get();
  bool finished = false;
  data.LoadLevel({}, [&] { finished = true; });
  EXPECT_FALSE(finished);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "has no PrefabLevel component"));
}

// The example a reader can copy: three template levels in assets/resources/Examples, looping from
// the second, loaded one after the other through the manager.
TEST_F(LevelManagerTest, ExampleTemplateSequenceFromContentFiles) {
  hr::Assets::SetRoot(hr::test::AssetsDir());
  auto* example = hr::Resources::Load<LevelSequenceByLoop>("Examples/TemplateLevelSequence");
  ASSERT_NE(example, nullptr);
  manager->m_levelSequence = example;
  std::vector<std::string> ids;
  // Five requests over three entries: levels 0, 1 and 2 take them in order, then level 3 goes back
  // to the second entry and level 4 takes the third.
  for (int level = 0; level < 5; ++level) {
    // The finish callback may read ActiveLevelData, since the new level has been made active by
    // the time it runs.
    manager->LoadLevel(level, {}, {}, [&] { ids.push_back(manager->ActiveLevelData->Id()); });
    // The frame is needed before counting children, as the copy of the previous level is destroyed
    // only when the frame ends.
    Step();
    // The previous level's copy is gone; only the active one is under the manager.
    EXPECT_EQ(manager->GetTransform().ChildCount(), 1) << level;
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"template-level-1", "template-level-2", "template-level-3",
                                           "template-level-2", "template-level-3"}));
  ASSERT_NE(manager->ActiveLevel(), nullptr);
  EXPECT_EQ(manager->ActiveLevel()->GetGameObject().Name(), "TemplateLevel3(Clone)");
}

}  // namespace CorvaneTools::LevelManager::test
