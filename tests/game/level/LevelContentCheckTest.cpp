// The content check of the level designs, on a copy of the shipped content with one fault each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Json.h"
#include "game/level/LevelContentCheck.h"
#include "tests/common/TestEngine.h"

namespace leveltest {
namespace {

using hr::Json;

// A copy of the shipped content, changed by `change` in one file, checked by an engine of its own
// (each loads its templates and settings once).
std::vector<std::string> CheckCopy(const std::string& relative = {}, const std::function<void(Json&)>& change = {}) {
  // Declared before the engine, so it is destroyed after it and the copied files outlive
  // everything that reads them.
  hr::test::TempDir dir;
  const auto root = dir.Path() / "assets";
  std::filesystem::copy(hr::Assets::DefaultRoot(), root, std::filesystem::copy_options::recursive);
  if (change) {
    Json doc;
    {
      // The inner scope closes the reader before the same file is opened again for writing, which
      // truncates it.
      std::ifstream in(root / relative);
      doc = Json::parse(in);
    }
    change(doc);
    std::ofstream(root / relative) << doc.dump(2);
  }
  // Created after the file is changed, so that what it loads already contains the fault.
  hr::Engine engine;
  hr::InstallContentLoader(engine);
  return LevelContentCheck::Check(root);
}

TEST(LevelContentCheckTest, ShippedDesignsPass) { EXPECT_THAT(CheckCopy(), testing::IsEmpty()); }

TEST(LevelContentCheckTest, NamesTheFileAndObjectOfEachFault) {
  // Returns a reference into the document, so an assignment through it edits the file's content.
  // It relies on LD being the first component of the design's root.
  auto ld = [](Json& d) -> Json& { return d["root"]["components"][0]["fields"]; };
  struct Case {
    const char* what;
    std::string file;
    std::function<void(Json&)> change;
    std::vector<std::string> expected;  // parts of one message
  };
  const std::vector<Case> cases = {
      {"one platform",
       "prefabs/levels/Level02.json",
       [&](Json& d) {
         // Keeps a reference to a platform that exists, so the count of one is the only fault.
         ld(d)["shootingPlatforms"] = Json::array({Json{{"ref", "platform0"}}});
       },
       {"Level02.json", "object 'Level 02', component 'LD'", "1 platform(s)"}},
      {"no corner",
       "prefabs/levels/Level03.json",
       [](Json& d) {
         // The platform is a nested template, so its field is cleared by adding an override to the
         // child. Child 1 is the one the message must call 'Platform 1'.
         d["root"]["children"][1]["overrides"].push_back(
             Json{{"component", "BasicShootingGame"}, {"fields", {{"corner", nullptr}}}});
       },
       {"Level03.json", "object 'Level 03/Platform 1'", "field 'corner'"}},
      {"no basket",
       "prefabs/levels/Level01.json",
       [](Json& d) {
         d["root"]["children"][0]["overrides"].push_back(
             Json{{"component", "BasicShootingGame"}, {"fields", {{"basket", nullptr}}}});
       },
       {"Level01.json", "object 'Level 01/Platform 0'", "field 'basket'"}},
      {"threshold above 1",
       "prefabs/levels/Level05.json",
       [&](Json& d) {
         // 0.3 is valid and 1.2 is not, so the message must name index 1 and not just the field.
         ld(d)["bonusBallTresholds"] = Json::array({0.3, 1.2});
       },
       {"Level05.json", "field 'bonusBallTresholds[1]'", "outside [0, 1]"}},
      {"negative threshold",
       "prefabs/levels/Level10.json",
       [&](Json& d) { ld(d)["bonusBallTresholds"] = Json::array({-0.1}); },
       {"Level10.json", "field 'bonusBallTresholds[0]'"}},
      {"wrong LevelCount",
       "resources/GameSettings.json",
       [](Json& d) { d["LevelCount"] = 9; },
       {"GameSettings.json", "field 'LevelCount': 9", "10 level designs"}},
  };
  // Every case starts from a fresh copy, so faults do not add up. Exactly one message is required,
  // which also shows that a fault sets off no further complaints.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> errors = CheckCopy(c.file, c.change);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    for (const std::string& part : c.expected) EXPECT_THAT(errors[0], testing::HasSubstr(part));
  }
}

}  // namespace
}  // namespace leveltest
