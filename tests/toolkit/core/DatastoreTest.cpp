// Datastores: items that keep their state in their store's one save file, through a restart, and
// the damaged files, bad entries and unsafe save names that must not lose or misplace it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/Datastores.h"

namespace datastore_test {

namespace fs = std::filesystem;
using namespace CorvaneTools::Core::DesignPatterns::Datastores;

// The example: doors that remember whether they were opened and how often.
struct DoorState {
  bool opened = false;
  int32_t timesOpened = 0;
};

// Keeps its live state in plain fields and turns it into a DoorState only for saving and loading,
// so the guid and the name stay out of the saved value.
class Door : public ElementSaveable<DoorState> {
 public:
  bool opened = false;
  int32_t timesOpened = 0;
  // Tells a missing record from one that holds default values, since both leave the other two
  // fields the same.
  bool hadRecord = false;

  // The record is null when the save has no entry for this door or its value cannot be read. The
  // fields are then set back to defaults, so a door initialized again carries nothing over.
  void FromElementSave(const DoorState* record) override {
    hadRecord = record != nullptr;
    const DoorState state = record ? *record : DoorState{};
    opened = state.opened;
    timesOpened = state.timesOpened;
  }
  DoorState ToElementSave() const override { return {opened, timesOpened}; }
};

class DoorStore : public StoreSaveable<Door> {};

}  // namespace datastore_test

// These fields become the keys of the saved text, in this order, as in
// {"opened":true,"timesOpened":2}. A renamed field no longer matches the key in existing save
// files.
HR_REFLECT(datastore_test::DoorState) {
  HR_FIELD(opened);
  HR_FIELD(timesOpened);
}
// Only the base is registered, so an item file can set the guid and the name but not the live
// state, which comes from the save file.
HR_REFLECT(datastore_test::Door) { HR_BASE(CorvaneTools::Core::DesignPatterns::Datastores::ElementSaveableBase); }
HR_REFLECT(datastore_test::DoorStore) { CorvaneTools::Core::DesignPatterns::Datastores::StoreSaveableFields(t); }

namespace datastore_test {

// Binary mode allows comparison byte for byte. A file that does not exist gives an empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void Write(const fs::path& p, const std::string& text) {
  // A file stream does not create folders, so missing parents are made first. The temporary stream
  // closes at the end of its statement, and the text is on disk when the function returns.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class DatastoreTest : public hr::test::EngineTest {
 protected:
  // Points saves at a temporary folder before any store exists, so each test starts with no save
  // file.
  DatastoreTest() { hr::Application::SetPersistentDataPath(dataDir.Path()); }

  // A store of three doors made in code, saved as "doors".
  DoorStore& MakeStore(const std::string& saveName = "doors") {
    // Calling this again within a test acts as a restart: store and doors are new, and only the
    // file carries state over. The old store is replaced before the doors are cleared, because its
    // elements point at them.
    store = std::make_unique<DoorStore>();
    store->saveName = saveName;
    doors.clear();
    for (const char* name : {"Red", "Green", "Blue"}) {
      auto door = std::make_unique<Door>();
      // Fixed guids let a later set of doors find the entries of an earlier one; the default guid
      // differs for each door.
      door->guid = std::string("guid-") + name;
      door->_name = name;
      // The store gets a plain pointer here; the doors vector is the owner.
      store->elements.emplace_back(door.get());
      doors.push_back(std::move(door));
    }
    return *store;
  }
  fs::path SaveFile(const std::string& name = "doors") const { return dataDir.Path() / (name + ".save"); }

  std::unique_ptr<DoorStore> store;
  std::vector<std::unique_ptr<Door>> doors;
};

// The example a reader can copy: the store and its three items are content files; the state
// survives a restart of the engine.
TEST_F(DatastoreTest, ThreeItemsSurviveARestart) {
  hr::test::TempDir assets;
  Write(assets.Path() / "resources/ExampleDoors.json",
        R"({"type": "DoorStore", "fields": {"saveName": "example-doors", "elements": [
             {"asset": "Doors/Red"}, {"asset": "Doors/Green"}, {"asset": "Doors/Blue"}]}})");
  for (const char* name : {"Red", "Green", "Blue"})
    Write(assets.Path() / "resources/Doors" / (std::string(name) + ".json"),
          std::string(R"({"type": "Door", "fields": {"guid": "door-)") + name + R"(", "_name": ")" + name + R"("}})");
  hr::Assets::SetRoot(assets.Path());

  // Captures by reference, so after the restart the loader is installed in the new engine. The
  // assertion in it leaves only this lambda, not the test.
  auto run = [&](const std::function<void(DoorStore&)>& body) {
    hr::InstallContentLoader(*engine);
    auto* doorStore = hr::Resources::Load<DoorStore>("ExampleDoors");
    ASSERT_NE(doorStore, nullptr);
    doorStore->Initialize();
    body(*doorStore);
  };
  run([](DoorStore& s) {
    ASSERT_EQ(s.Elements().size(), 3u);
    for (const auto& door : s.Elements()) EXPECT_FALSE(door->hadRecord) << door->Name();
    s.GetElementByName("Red")->opened = true;
    s.GetElementByName("Red")->timesOpened = 2;
    s.GetElementByName("Blue")->timesOpened = 1;
    EXPECT_TRUE(s.Save());
  });

  // The file: one object with "datas", each value the item's state as JSON text.
  hr::Json file;
  std::string error;
  ASSERT_TRUE(hr::reflect::ParseJson(Slurp(SaveFile("example-doors")), file, error)) << error;
  ASSERT_EQ(file["datas"].size(), 3u);
  EXPECT_EQ(file["datas"][0]["guid"], "door-Red");
  // The state is JSON text inside a string, not a nested object, so one item's value can fail to
  // read without spoiling the rest of the file.
  EXPECT_EQ(file["datas"][0]["value"], R"({"opened":true,"timesOpened":2})");

  // A restart: a new engine, its assets loaded afresh from the files.
  engine.reset();
  hr::EngineSettings settings;
  // The new engine must use the same data folder, or it would not find what the first run saved.
  settings.dataDir = dataDir.Path();
  engine = std::make_unique<hr::Engine>(settings);
  run([](DoorStore& s) {
    Door* red = s.GetElementByGuid("door-Red");
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->hadRecord);
    EXPECT_TRUE(red->opened);
    EXPECT_EQ(red->timesOpened, 2);
    EXPECT_EQ(s.GetElementByName("Blue")->timesOpened, 1);
    EXPECT_FALSE(s.GetElementByName("Green")->opened);
    EXPECT_TRUE(s.GetElementByName("Green")->initialized);
  });
}

TEST_F(DatastoreTest, LookupsTakeTheFirstMatchOrNone) {
  MakeStore();
  // Two doors now share a name, and the lookup must take the one that comes first in the store.
  doors[2]->_name = "Red";
  EXPECT_EQ(store->GetElementByName("Red"), doors[0].get());
  EXPECT_EQ(store->GetElementByGuid("guid-Blue"), doors[2].get());
  EXPECT_EQ(store->GetElementByName("red"), nullptr) << "ordinal comparison";
  EXPECT_EQ(store->GetElementByGuid("missing"), nullptr);
}

TEST_F(DatastoreTest, StoreSaveEntriesAreKeyedByGuid) {
  StoreSave save;
  // An unknown guid gives an empty string, not an error.
  EXPECT_EQ(save.GetData("unknown"), "");
  save.SetData("a", "1");
  save.SetData("b", "2");
  // Setting an existing guid replaces its value in place, so there are still two entries and "a"
  // stays first.
  save.SetData("a", "3");
  ASSERT_EQ(save.datas.size(), 2u);
  EXPECT_EQ(save.GetData("a"), "3");
  EXPECT_EQ(save.datas[0].Guid(), "a");

  // An item the save knows nothing of starts with no record.
  MakeStore().Initialize();
  for (const auto& door : doors) {
    EXPECT_FALSE(door->hadRecord);
    EXPECT_TRUE(door->initialized);
  }
  EXPECT_FALSE(fs::exists(SaveFile())) << "initializing does not write";
}

TEST_F(DatastoreTest, AfterInitializationRunsNowOrAtTheEndOfInitialize) {
  // The door belongs to no store, so the queue is tested without a save file.
  Door door;
  std::vector<std::string> calls;
  door.AfterInitialization([&] {
    calls.push_back("first");
    // Queued while the queue runs: the element is initialized, so it runs at once.
    door.AfterInitialization([&] { calls.push_back("nested"); });
  });
  door.AfterInitialization([&] { calls.push_back("second"); });
  EXPECT_TRUE(calls.empty());
  door.Initialize();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested", "second"}));
  door.AfterInitialization([&] { calls.push_back("late"); });
  EXPECT_EQ(calls.back(), "late");
  // The queue is empty afterwards, so a callback neither runs twice nor keeps its captures alive.
  EXPECT_TRUE(door.OnInitialize.empty());
}

// A damaged store file is handled as the user record's: reported, kept aside, the items reset.
TEST_F(DatastoreTest, MalformedSaveFileIsKeptAsideAndTheItemsReset) {
  // The first text is cut off and does not parse. The others are valid JSON of the wrong shape: a
  // number for the list, a number for a guid, and an array at the top.
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{\"datas\": [ {\"guid\""},
      {"datas of the wrong type", R"({"datas": 7})"},
      {"an entry of the wrong type", R"({"datas": [{"guid": 3, "value": "{}"}]})"},
      {"not an object", R"([1, 2])"},
  };
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    // Removes the .bad copy of the previous case, which could otherwise hide a missing one.
    fs::remove_all(dataDir.Path());
    fs::create_directories(dataDir.Path());
    Write(SaveFile(), content);
    log.Clear();
    MakeStore().Initialize();
    for (const auto& door : doors) EXPECT_FALSE(door->hadRecord) << door->Name();
    EXPECT_TRUE(log.Contains(hr::LogType::Error, "[Save]")) << "the failure is reported";
    EXPECT_EQ(Slurp(SaveFile().string() + ".bad"), content);
    // After the reset the store must be able to save again, writing a new file and leaving the
    // kept copy alone.
    doors[1]->opened = true;
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Slurp(SaveFile().string() + ".bad"), content) << "the copy outlives the next save";
    MakeStore().Initialize();
    EXPECT_TRUE(doors[1]->opened);
  }
}

TEST_F(DatastoreTest, ItemWhoseValueDoesNotReadStartsFromDefaultsAndTheFileIsKept) {
  // Red's value reads, while Green's has a string where a bool belongs. Only Green falls back to
  // defaults, yet the whole file is copied, since the next save would replace the value that could
  // not be read.
  const std::string content =
      R"({"datas":[{"guid":"guid-Red","value":"{\"opened\":true}"},{"guid":"guid-Green","value":"{\"opened\":\"yes\"}"}]})";
  Write(SaveFile(), content);
  MakeStore().Initialize();
  EXPECT_TRUE(doors[0]->opened);
  EXPECT_FALSE(doors[1]->hadRecord);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "the saved state of item 'Green'"));
  EXPECT_EQ(Slurp(SaveFile().string() + ".bad"), content);
}

TEST_F(DatastoreTest, SaveNameThatWouldLeaveTheDataFolderIsRefused) {
  // Covers a step to the parent, the same hidden behind a folder, an absolute path, an empty name
  // and a backslash. The last name would stay inside the data folder but is refused as well.
  const std::string names[] = {"../escape", "a/../../escape", "/tmp/hooprun-escape", "", "sub\\escape", "./doors"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    log.Clear();
    MakeStore(name).Initialize();
    EXPECT_TRUE(log.Contains(hr::LogType::Error, "has the save name")) << "a clear error";
    // A refused name stops the saving, not the start: the doors still count as initialized.
    for (const auto& door : doors) EXPECT_TRUE(door->initialized);
    doors[0]->opened = true;
    EXPECT_FALSE(store->Save());
  }
  // These are the places where the parent steps and the absolute path would have put a file.
  EXPECT_FALSE(fs::exists(dataDir.Path().parent_path() / "escape.save"));
  EXPECT_FALSE(fs::exists("/tmp/hooprun-escape.save"));
  // A folder inside the data folder is fine.
  MakeStore("sub/doors").Initialize();
  EXPECT_TRUE(store->Save());
  EXPECT_TRUE(fs::exists(dataDir.Path() / "sub/doors.save"));
}

TEST_F(DatastoreTest, DefaultGuidsAndSaveNamesAreFreshGuids) {
  // The form of a random UUID: the third group starts with the version digit 4, the fourth with 8,
  // 9, a or b.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  Door a, b;
  DoorStore s;
  EXPECT_TRUE(std::regex_match(a.guid, form)) << a.guid;
  EXPECT_TRUE(std::regex_match(s.saveName, form)) << s.saveName;
  EXPECT_NE(a.guid, b.guid);
  EXPECT_EQ(a.Name(), "Unnamed");
}

// An item file without a guid would get a new one each run and never find its state again.
TEST_F(DatastoreTest, ItemFileWithoutGuidKeepsItsStateUnderItsPath) {
  hr::test::TempDir assets;
  Write(assets.Path() / "resources/Doors.json",
        R"({"type": "DoorStore", "fields": {"saveName": "doors", "elements": [{"asset": "Doors/Plain"}]}})");
  Write(assets.Path() / "resources/Doors/Plain.json", R"({"type": "Door", "fields": {"_name": "Plain"}})");
  hr::Assets::SetRoot(assets.Path());
  hr::InstallContentLoader(*engine);
  auto* s = hr::Resources::Load<DoorStore>("Doors");
  ASSERT_NE(s, nullptr);
  s->Initialize();
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "has no \"guid\" in its file"));
  // The asset path without its extension serves as the guid. It is the same in each run, so the
  // state is found again as long as the file keeps its place and name.
  EXPECT_EQ(s->Elements()[0]->guid, "Doors/Plain");
  s->Elements()[0]->opened = true;
  EXPECT_TRUE(s->Save());
  // Looks in the file itself, because a later run can only find the state if the path was written
  // as the key.
  EXPECT_NE(Slurp(SaveFile()).find("\"guid\":\"Doors/Plain\""), std::string::npos);
}

}  // namespace datastore_test
