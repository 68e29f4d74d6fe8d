// Every JSON example of docs/content-format.md is content the program accepts: the document cannot
// drift from the loader. Each example block is a test of its own, named by its line; a block may
// hold several values (one per component, say). A scene is loaded as one; a template's root and a
// component alone are loaded as an object of a scene; a settings asset or a named record is written
// into a copy of the shipped content under the name its paragraph gives (`assets/resources/X.json`)
// and loaded from there, so its references to other assets resolve as in the game.
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/GameStartup.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

struct DocExample {
  int line = 0;          // of the opening fence
  std::string fileName;  // the resource its paragraph names, without .json; empty when none
  std::string text;
};

void PrintTo(const DocExample& e, std::ostream* os) { *os << "the example at line " << e.line; }

// The ```json blocks with the resource file named in the paragraph just above each.
std::vector<DocExample> ReadExamples() {
  std::ifstream in(test::SourceDir() / "docs" / "content-format.md");
  std::vector<DocExample> out;
  std::string line, paragraph, previous;  // the paragraph being read, the one before it
  int number = 0;
  DocExample* open = nullptr;
  static const std::regex kNamed(R"(`assets/resources/([A-Za-z0-9_/.-]+)\.json`)");
  while (std::getline(in, line)) {
    ++number;
    if (open) {
      if (line.rfind("```", 0) == 0)
        open = nullptr;
      else
        open->text += line + "\n";
      continue;
    }
    if (line == "```json") {
      DocExample e;
      e.line = number;
      std::smatch m;
      const std::string& above = paragraph.empty() ? previous : paragraph;
      if (std::regex_search(above, m, kNamed)) e.fileName = m[1];
      out.push_back(e);
      open = &out.back();
      paragraph.clear();
      previous.clear();
      continue;
    }
    if (!line.empty()) {
      paragraph += line + "\n";
    } else if (!paragraph.empty()) {
      previous = std::move(paragraph);
      paragraph.clear();
    }
  }
  return out;
}

// The top-level JSON values of a block, in order.
std::vector<std::string> SplitValues(const std::string& text) {
  std::vector<std::string> values;
  int depth = 0;
  bool inString = false, escaped = false;
  size_t start = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == '{' || c == '[') {
      if (depth++ == 0) start = i;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      values.push_back(text.substr(start, i - start + 1));
    }
  }
  return values;
}

class DocExamplesTest : public test::EngineTest, public ::testing::WithParamInterface<DocExample> {
 protected:
  DocExamplesTest() { InstallContentLoader(*engine); }

  void LoadAsScene(const Json& scene, std::vector<std::string>& errors) {
    Scene& s = engine->Scenes().CreateScene("Example");
    Engine::Batch batch(*engine);
    if (!LoadSceneText(scene.dump(), "content-format.md", s, errors) && errors.empty())
      errors.push_back("the loader refused it without saying why");
  }

  // A copy of the shipped content with the example written in as resources/<name>.json.
  fs::path ContentWith(const std::string& name, const std::string& text) {
    fs::copy(test::AssetsDir(), root_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path file = root_.Path() / "resources" / (name + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    Assets::SetRoot(root_.Path());
    return root_.Path();
  }

  void LoadAsResource(const std::string& name, const Json& doc, std::vector<std::string>& errors) {
    const fs::path root = ContentWith(name, doc.dump());
    if (AssetStore::IsUntypedData(doc, name)) {
      ASSERT_EQ(name, "PhysicsSettings") << "an untyped data file the test does not know how to check";
      for (auto& e : GameStartup::CheckPhysicsSettings(root)) errors.push_back(std::move(e));
      return;
    }
    std::string error;
    const std::string typeName = doc.value("type", "");
    const reflect::TypeInfo* type = reflect::Registry::Instance().Find(typeName, reflect::TypeKind::Record, error);
    if (type) {
      error.clear();
      if (!AssetStore::Current().LoadRecord(name, *type, error)) errors.push_back(error);
    } else if (!AssetStore::Current().LoadResource(name, error)) {
      errors.push_back(error);
    }
  }

  test::TempDir root_;
};

TEST_P(DocExamplesTest, LoadsWithoutErrors) {
  const DocExample& example = GetParam();
  const auto values = SplitValues(example.text);
  ASSERT_FALSE(values.empty()) << "an empty example block";
  for (const std::string& text : values) {
    SCOPED_TRACE(text.substr(0, 80));
    Json doc;
    std::string parseError;
    ASSERT_TRUE(reflect::ParseJson(text, doc, parseError)) << parseError;
    ASSERT_TRUE(doc.is_object()) << "an example is a JSON object";
    std::vector<std::string> errors;
    std::string ignored;
    if (doc.contains("objects")) {
      LoadAsScene(doc, errors);
    } else if (doc.contains("root")) {
      LoadAsScene(Json{{"objects", Json::array({doc["root"]})}}, errors);
    } else if (doc.contains("type") &&
               reflect::Registry::Instance().Find(doc.value("type", ""), reflect::TypeKind::Component, ignored)) {
      LoadAsScene(Json{{"objects", Json::array({Json{{"name", "Example"}, {"components", Json::array({doc})}}})}},
                  errors);
    } else {
      LoadAsResource(example.fileName.empty() ? "DocExample" : example.fileName, doc, errors);
    }
    for (const auto& e : errors) ADD_FAILURE() << e;
  }
}

INSTANTIATE_TEST_SUITE_P(ContentFormat, DocExamplesTest, ::testing::ValuesIn(ReadExamples()),
                         [](const ::testing::TestParamInfo<DocExample>& info) {
                           return "Line" + std::to_string(info.param.line);
                         });

// A moved document or a changed fence would leave nothing to check.
TEST(DocExamples, TheDocumentIsFound) { EXPECT_FALSE(ReadExamples().empty()); }

}  // namespace
}  // namespace hr
