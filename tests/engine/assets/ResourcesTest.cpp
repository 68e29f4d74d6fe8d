/*
 * Checks loading of resources by name: one shared object per name, null for whatever cannot be
 * loaded, and messages that lead to the faulty file and field. Tests write small JSON files under
 * the resources folder and load them through Resources, which logs errors, or through the store
 * directly, which returns the error as text. A missing name is silent, while a broken file or a
 * wrong type is logged.
 */
#include "tests/engine/assets/AssetsFixture.h"

namespace hr {
namespace {

using assettest::Probe;
using assettest::Settings;

class ResourcesTest : public test::AssetsTest {};

TEST_F(ResourcesTest, AResourceIsLoadedOnceAndKeepsItsIdentity) {
  // The two files refer to each other, so loading one has to load the other without starting over
  // on the first. They also show that a type may be given by its short or its qualified name.
  Write("resources/GameSettings.json",
        R"({"type": "Settings", "fields": {"lives": 5, "other": {"asset": "Sub/Other"}}})");
  Write("resources/Sub/Other.json",
        R"({"type": "assettest.Settings", "fields": {"title": "o", "other": {"asset": "GameSettings"}}})");
  Settings* s = Resources::Load<Settings>("GameSettings");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->lives, 5);
  EXPECT_EQ(s->title, "") << "missing fields keep their defaults";
  EXPECT_EQ(Resources::Load<Settings>("GameSettings"), s);
  ASSERT_TRUE(s->other);
  EXPECT_EQ(s->other->title, "o");
  EXPECT_EQ(s->other->other.Get(), s) << "assets that refer to each other share the loaded objects";
  EXPECT_EQ(Resources::Load<Settings>("Sub/Other"), s->other.Get());
  EXPECT_EQ(s->AssetPath(), "GameSettings");
}

TEST_F(ResourcesTest, AMissingResourceIsNoneWithoutAnError) {
  EXPECT_EQ(Resources::Load("Nowhere"), nullptr);
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(ResourcesTest, UnsafeNamesAreRefused) {
  // The file exists just outside the resources folder, where the first and last names point, so
  // their refusal cannot be put down to a missing file.
  Write("secret.json", R"({"type": "Settings"})");
  for (const char* name : {"../secret", "/etc/passwd", "a/../../secret"}) {
    std::string error;
    EXPECT_EQ(AssetStore::Current().LoadResource(name, error), nullptr) << name;
    EXPECT_NE(error.find("resource"), std::string::npos) << error;
  }
}

struct BrokenCase {
  const char* name;
  const char* text;
  const char* fragment;
};
// GoogleTest finds this through argument-dependent lookup and prints the case's name instead of
// the bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenResource : public ResourcesTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenResource, IsNoneWithAMessageNamingFileAndField) {
  Write("resources/Bad.json", GetParam().text);
  EXPECT_EQ(Resources::Load("Bad"), nullptr);
  // One fault must give one error, even when it lies in a reference to another asset.
  ASSERT_EQ(log.Count(LogType::Error), 1);
  const std::string& line = log.Lines().back().text;
  EXPECT_NE(line.find(FileOf("resources/Bad.json")), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().fragment), std::string::npos) << line;
  // Nothing half-loaded is kept: fixing the file and loading again works.
  Write("resources/Bad.json", R"({"type": "Settings"})");
  EXPECT_NE(Resources::Load("Bad"), nullptr);
}

// Each fragment is the part of the message that tells the cause; the file's path is checked
// separately.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenResource,
    ::testing::Values(BrokenCase{"malformed", R"({"type": "Settings",)", "line 1, column"},
                      BrokenCase{"unknown type", R"({"type": "Nope"})", "field 'type': unknown type 'Nope'"},
                      BrokenCase{"not an asset type", R"({"type": "Probe"})", "is not an asset type"},
                      BrokenCase{"unknown field", R"({"type": "Settings", "fields": {"live": 1}})",
                                 "asset 'Bad', field 'live': unknown field"},
                      BrokenCase{"wrong field type", R"({"type": "Settings", "fields": {"lives": "many"}})",
                                 "field 'lives': expected a whole number"},
                      BrokenCase{"dangling asset", R"({"type": "Settings", "fields": {"other": {"asset": "Gone"}}})",
                                 "field 'other': no resource named 'Gone'"}));

TEST_F(ResourcesTest, AResourceOfAnotherTypeIsNoneAndSaysSo) {
  Write("resources/GameSettings.json", R"({"type": "Settings"})");
  EXPECT_EQ(Resources::Load<Probe>("GameSettings"), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "is a assettest.Settings, not a assettest.Probe"));
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

class UntypedResourceTest : public test::AssetsTest {};

TEST_F(UntypedResourceTest, AFileWithoutATypeHoldsTheFieldsOfTheTypeAskedFor) {
  // Without a "type" key the top-level members are themselves the fields, and the type asked for
  // in the call decides how they are read.
  Write("resources/Plain.json", R"({"lives": 8})");
  auto* s = Resources::Load<assettest::Settings>("Plain");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->lives, 8);
}

TEST_F(UntypedResourceTest, ValidationOnlyChecksThatPlainDataIsWellFormed) {
  // With no type named there is nothing to check "anything" against, so it passes.
  Write("resources/Plain.json", R"({"anything": [1, 2]})");
  EXPECT_TRUE(ValidateAssets(root.Path()).empty());
  // Here the array is closed by a brace, a syntax error that is found without knowing a type.
  Write("resources/Plain.json", R"({"anything": [1, 2})");
  const auto errors = ValidateAssets(root.Path());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Plain.json: line 1, column"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace hr
