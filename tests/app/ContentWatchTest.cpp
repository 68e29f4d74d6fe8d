// hooprun --watch: a designer edits a level design while the game runs and plays the new value; a
// broken edit puts the content problem on screen and the game goes on.
#include "app/ContentWatch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRoot.h"
#include "engine/assets/ContentLoader.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Json.h"
#include "engine/ui/Text.h"
#include "game/core/GameAudio.h"
#include "game/core/LevelLink.h"
#include "game/flow/GameStartup.h"
#include "game/level/LevelController.h"
#include "game/level/LevelDesign.h"
#include "tests/common/TestEngine.h"

namespace content_watch_test {

namespace fs = std::filesystem;

class ContentWatchTest : public hr::test::EngineTest {
 protected:
  ContentWatchTest() {
    fs::copy(hr::test::AssetsDir(), content.Path(), fs::copy_options::recursive);
    hr::Assets::SetRoot(content.Path());
    hr::Application::SetPersistentDataPath(dataDir.Path());
    hr::InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    engine->Scenes().LoadSceneAsync(0, hr::LoadSceneMode::Single);
  }

  // Steps until the level has been entered `times` times in all.
  bool Entered(int times) {
    for (int i = 0; i < 60 * 15; ++i) {
      int n = 0;
      for (const auto& l : log.Lines()) n += l.text == "ENTER LEVEL";
      if (n >= times) return true;
      Step();
    }
    return false;
  }
  static LD* Design() {
    auto* level = dynamic_cast<LevelController*>(LevelLink::Current());
    return level ? level->LD() : nullptr;
  }
  // Every level design file, each given to `edit` as JSON and written back.
  void EditDesigns(const std::function<void(hr::Json&)>& edit) {
    for (const auto& e : fs::directory_iterator(content.Path() / "prefabs" / "levels")) {
      std::ifstream in(e.path());
      hr::Json doc = hr::Json::parse(in);
      in.close();
      edit(doc);
      std::ofstream(e.path()) << doc.dump(1);
    }
  }

  hr::test::TempDir content;
};

TEST_F(ContentWatchTest, AnEditedDesignIsPlayedAfterTheReloadAndABrokenOneIsShown) {
  hr::app::ContentWatch watch(*engine, content.Path());
  ASSERT_TRUE(Entered(1));
  ASSERT_NE(Design(), nullptr);
  ASSERT_NE(Design()->endgameShootAttempts, 7);
  watch.Poll(true);
  EXPECT_EQ(watch.Reloads(), 0) << "nothing changed, nothing reloads";

  EditDesigns([](hr::Json& d) {
    for (auto& c : d["root"]["components"])
      if (c["type"] == "LD") c["fields"]["endgameShootAttempts"] = 7;
  });
  watch.Poll(true);
  EXPECT_EQ(watch.Problems(), std::vector<std::string>{});
  EXPECT_EQ(watch.Reloads(), 1);
  ASSERT_TRUE(Entered(2));
  ASSERT_NE(Design(), nullptr);
  EXPECT_EQ(Design()->endgameShootAttempts, 7) << "the running game plays the edited design";

  // A value of the wrong kind: the problem names the file, shows on screen, and the level stays.
  EditDesigns([](hr::Json& d) {
    for (auto& c : d["root"]["components"])
      if (c["type"] == "LD") c["fields"]["endgameShootAttempts"] = "many";
  });
  watch.Poll(true);
  ASSERT_FALSE(watch.Problems().empty());
  EXPECT_NE(watch.Problems().front().find("endgameShootAttempts"), std::string::npos) << watch.Problems().front();
  ASSERT_NE(watch.Overlay(), nullptr);
  bool shown = false;
  for (hr::Text* t : watch.Overlay()->GetComponentsInChildren<hr::Text>())
    shown = shown || t->GetText().find("endgameShootAttempts") != std::string::npos;
  EXPECT_TRUE(shown) << "the problem is on screen";
  Step(120);
  EXPECT_EQ(watch.Reloads(), 1);
  ASSERT_NE(Design(), nullptr) << "the game goes on with the level it had";
  EXPECT_EQ(Design()->endgameShootAttempts, 7);

  // Mended: the problems go and the level loads again.
  EditDesigns([](hr::Json& d) {
    for (auto& c : d["root"]["components"])
      if (c["type"] == "LD") c["fields"]["endgameShootAttempts"] = 3;
  });
  watch.Poll(true);
  EXPECT_EQ(watch.Problems(), std::vector<std::string>{});
  EXPECT_EQ(watch.Overlay(), nullptr);
  ASSERT_TRUE(Entered(3));
  EXPECT_EQ(Design()->endgameShootAttempts, 3);
}

// A sound on a moment and a changed animator transition, saved while the game runs, are what the
// game uses after the reload.
TEST_F(ContentWatchTest, ASoundTableAndAControllerEditedDuringARunAreUsed) {
  hr::app::ContentWatch watch(*engine, content.Path());
  ASSERT_TRUE(Entered(1));
  const fs::path sounds = content.Path() / "resources" / "Sounds.json";
  const fs::path character = content.Path() / "resources" / "Animators" / "Character.json";
  hr::Json table = hr::Json::parse(std::ifstream(sounds));
  for (auto& m : table["fields"]["moments"])
    if (m["name"] == "Swish") m["sounds"].push_back({{"clip", "claim"}, {"volume", 0.5}});
  std::ofstream(sounds) << table.dump();
  hr::Json controller = hr::Json::parse(std::ifstream(character));
  for (auto& t : controller["fields"]["transitions"])
    if (t["to"] == "Shoot") t["to"] = "Jump";  // a shot now plays the jump
  std::ofstream(character) << controller.dump();

  watch.Poll(true);
  EXPECT_EQ(watch.Problems(), std::vector<std::string>{});
  ASSERT_TRUE(Entered(2));
  const Game::SoundTable* live = Game::Sound::Table();
  ASSERT_NE(live, nullptr);
  ASSERT_NE(live->Find("Swish"), nullptr);
  EXPECT_EQ(live->Find("Swish")->sounds.size(), 2u);
  hr::Animator* animator = nullptr;
  for (hr::Animator* a : hr::FindObjectsOfType<hr::Animator>())
    if (a->ControllerName() == "Character") animator = a;
  ASSERT_NE(animator, nullptr);
  animator->SetTrigger("shoot");
  animator->Evaluate(0.01f);
  EXPECT_EQ(animator->CurrentStateName(), "Jump");
}

TEST_F(ContentWatchTest, AFileThatIsNotJsonIsShownToo) {
  hr::app::ContentWatch watch(*engine, content.Path());
  ASSERT_TRUE(Entered(1));
  std::ofstream(content.Path() / "resources" / "GameSettings.json") << "{\"type\": \"GameSettings\", \"fields\": {";
  watch.Poll(true);
  ASSERT_FALSE(watch.Problems().empty());
  EXPECT_NE(watch.Problems().front().find("GameSettings.json"), std::string::npos) << watch.Problems().front();
  EXPECT_NE(watch.Overlay(), nullptr);
  Step(30);
  EXPECT_NE(LevelLink::Current(), nullptr);
}

}  // namespace content_watch_test
