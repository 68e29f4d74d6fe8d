/*
 * Exercises saving and loading of records as files: how a path is chosen, what is written, which
 * hooks run, and what happens to the record and the file when reading or writing fails. Record
 * logs its hooks into a list, and the fixture points it at saves/rec.json inside the test's data
 * folder. Most tests put raw bytes there with Spit, run Load or Save, then compare the record, the
 * hook order, the log and the bytes left on disk. A load that fails resets the record in memory
 * and leaves the damaged file's bytes in place, and later tests check that saving does not destroy
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/FileConfiguration.h"
#include "toolkit/core/SaveData.h"
#include "toolkit/core/ScriptableSaveData.h"
#include "toolkit/core/SerializationManager.h"

namespace save_test {

namespace fs = std::filesystem;
using namespace CorvaneTools::Core;
using namespace CorvaneTools::Core::Save;
using Mode = SerializationManager::ExistingFileResolveMode;

// A record that writes down its hooks.
class Record : public SaveData<Record> {
 public:
  // The before-hooks copy this into saveFileConfig, so a change made here takes effect at the next
  // save or load.
  FileConfiguration saveConfig;
  int32_t a = 0;
  std::string b;
  float c = 0;
  // May be null: records that the library builds itself, as in SaveManager<Record>::Load, have no
  // list, and Note then does nothing.
  std::vector<std::string>* calls = nullptr;

  void WriteJson(Json& out) const override {
    JsonField::Write(out, "a", a);
    JsonField::Write(out, "b", b);
    JsonField::Write(out, "c", c);
  }
  // Read leaves a member alone when its key is absent, which is what lets a partial file overwrite
  // part of a record. A value of the wrong type or range makes the whole load fail.
  void OverwriteFromJson(const Json& in) override {
    JsonField::Read(in, "a", a);
    JsonField::Read(in, "b", b);
    JsonField::Read(in, "c", c);
  }

 protected:
  void Note(const char* s) {
    if (calls) calls->push_back(s);
  }
  // Uses -1 and "reset", which differ from the initial 0 and "", so a test can tell a reset record
  // from an untouched one. The member c is left as it was.
  void ResetData() override {
    Note("Reset");
    a = -1;
    b = "reset";
  }
  // The path is settled in this hook and in OnBeforeLoad, so both must run before the file is
  // touched.
  void OnBeforeSave() override {
    Note("BeforeSave");
    saveFileConfig = std::make_shared<FileConfiguration>(saveConfig);
  }
  void OnAfterSave() override { Note("AfterSave"); }
  void OnBeforeLoad() override {
    Note("BeforeLoad");
    saveFileConfig = std::make_shared<FileConfiguration>(saveConfig);
  }
  void OnAfterLoad() override { Note("AfterLoad"); }
};

// Reads in binary so that bytes compare unchanged. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void Spit(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary, closed at the end of this statement, so the bytes are written out
  // before the caller goes on.
  std::ofstream(p, std::ios::binary) << text;
}

class SaveTest : public hr::test::EngineTest {
 protected:
  SaveTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    record.calls = &calls;
    record.saveConfig = FileConfiguration(DirectoryMode::RelativeToPersistentDataPath, "saves", "rec", "json");
  }
  fs::path RecordPath() const { return dataDir.Path() / "saves" / "rec.json"; }
  Record record;
  // Grows across operations within a test; clear it before an operation whose hooks are compared
  // on their own.
  std::vector<std::string> calls;
};

// Iterations up to 1 give the plain name, so the first numbered one is 2. Four digits are a
// minimum width: 2 becomes 0002, while 12345 keeps all five.
TEST(FileConfigurationTest, FileIterationNames) {
  struct Case {
    int iteration;
    const char* expected;
  } cases[] = {{-3, "mySave"},     {0, "mySave"},           {1, "mySave"},
               {2, "mySave_0002"}, {10000, "mySave_10000"}, {12345, "mySave_12345"}};
  for (const auto& c : cases)
    EXPECT_EQ(FileConfiguration::GetFileIterationName("mySave", c.iteration), c.expected) << c.iteration;
}

// The part after the last "_" counts as a number only with at least four characters that are
// digits: "0007" goes to 0008, "12" is too short, and "save" has the length but no digits, so both
// get a new "_0001". Past 9999 the number simply grows wider.
TEST(FileConfigurationTest, IncrementCandidates) {
  struct Case {
    const char* fileName;
    const char* expected;
  } cases[] = {
      {"a.save", "a_0001.save"},
      {"a_0001.save", "a_0002.save"},
      {"my_save.save", "my_save_0001.save"},
      {"level_0007.save", "level_0008.save"},
      {"x_12.save", "x_12_0001.save"},
      {"a_9999.save", "a_10000.save"},
      {"a_1", "a_1_0001.save"},  // fewer than four characters after the last "_": no number
  };
  for (const auto& c : cases)
    EXPECT_EQ(SerializationManager::NextIncrementName(c.fileName, ".save"), c.expected) << c.fileName;
}

TEST_F(SaveTest, DefaultConfigurationIsMySaveInThePersistentDataFolder) {
  EXPECT_EQ(FileConfiguration().GetFilePath(), (dataDir.Path() / "mySave.save").string());
  // The dot is added even when the extension is empty.
  EXPECT_EQ(FileConfiguration(DirectoryMode::FullPath, "/x", "n", "").GetFilePath(), "/x/n.");
  const std::string full = (dataDir.Path() / "sub" / "file.dat").string();
  // Splits a whole path into folder, name and extension, the extension without its dot, and
  // GetFilePath joins them back to the same string.
  FileConfiguration fromPath(full);
  EXPECT_EQ(fromPath.directoryMode, DirectoryMode::FullPath);
  EXPECT_EQ(fromPath.fileName, "file");
  EXPECT_EQ(fromPath.fileExtension, "dat");
  EXPECT_EQ(fromPath.GetFilePath(), full);
}

TEST_F(SaveTest, CreateIterationFromTakesTheFirstFreeName) {
  FileConfiguration config(DirectoryMode::FullPath, dataDir.Path().string(), "slot", "save");
  EXPECT_EQ(FileConfiguration::CreateIterationFrom(config, -1).fileName, "slot");
  Spit(dataDir.Path() / "slot.save", "{}");
  FileConfiguration next = FileConfiguration::CreateIterationFrom(config, -1);
  // Iterations -1, 0 and 1 all give "slot", which is taken, so the first free name is that of
  // iteration 2.
  EXPECT_EQ(next.fileName, "slot_0002");
  EXPECT_EQ(next.directory, dataDir.Path().string());
  EXPECT_EQ(FileConfiguration::CreateIterationFrom(config, 7).fileName, "slot_0007");
}

TEST_F(SaveTest, ExistingFileModes) {
  const std::string path = (dataDir.Path() / "a.save").string();
  std::string out;
  // With no file at the path, Replace and Increment accept it as it is. Ignore refuses even a free
  // path, and so does a value outside the enum; out receives the path in each case.
  struct Case {
    Mode mode;
    bool ok;
  } free[] = {{Mode::Replace, true}, {Mode::Increment, true}, {Mode::Ignore, false}, {static_cast<Mode>(9), false}};
  for (const auto& c : free) {
    EXPECT_EQ(SerializationManager::ResolveExistingFile(c.mode, path, out), c.ok);
    EXPECT_EQ(out, path);
  }
  Spit(path, "{}");
  // The first candidate is taken as well, so the search has to go on to a_0002.
  Spit(dataDir.Path() / "a_0001.save", "{}");
  ASSERT_TRUE(SerializationManager::ResolveExistingFile(Mode::Increment, path, out));
  EXPECT_EQ(out, (dataDir.Path() / "a_0002.save").string());
  ASSERT_TRUE(SerializationManager::ResolveExistingFile(Mode::Replace, path, out));
  EXPECT_EQ(out, path);
}

TEST_F(SaveTest, IncrementStopsAtTheThousandthCandidateAndRefusesToOverwriteIt) {
  Spit(dataDir.Path() / "b.save", "{}");
  for (int i = 1; i <= 1000; ++i) Spit(dataDir.Path() / fmt::format("b_{:04d}.save", i), "{}");
  std::string out;
  // b.save and all thousand candidates exist. The call fails, yet out holds the last name tried,
  // which is an existing file, so a caller must check the result before using out.
  EXPECT_FALSE(SerializationManager::ResolveExistingFile(Mode::Increment, (dataDir.Path() / "b.save").string(), out));
  EXPECT_EQ(out, (dataDir.Path() / "b_1000.save").string());
  EXPECT_TRUE(log.Contains(hr::LogType::Log, "count OUT, more than 1000 file with same user name"));
}

TEST_F(SaveTest, SaveCreatesTheFolderAndWritesCompactJsonInFieldOrder) {
  record.a = 7;
  record.b = "x\"y";
  record.c = 0.1f;
  record.Save();
  // 0.1f is written in its shortest float form; widened to double first, it would come out as
  // 0.10000000149011612.
  EXPECT_EQ(Slurp(RecordPath()), R"({"a":7,"b":"x\"y","c":0.1})");
  EXPECT_EQ(calls, (std::vector<std::string>{"BeforeSave", "AfterSave"}));
  // No temporary file is left behind.
  int files = 0;
  // Adds 1 for each regular file, so a leftover temporary beside rec.json would make the count 2.
  for (auto& e : fs::directory_iterator(RecordPath().parent_path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(SaveTest, LoadOverwritesOnlyTheMembersPresent) {
  record.a = 5;
  record.b = "kept";
  Spit(RecordPath(), R"({"c":2.5,"unknown":[1,2]})");
  EXPECT_TRUE(record.Load());
  EXPECT_EQ(record.a, 5);
  EXPECT_EQ(record.b, "kept");
  EXPECT_FLOAT_EQ(record.c, 2.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"BeforeLoad", "AfterLoad"}));
}

// An empty file is not treated as damaged: no reset takes place and the load reports success.
TEST_F(SaveTest, LoadOfAnEmptyFileSucceedsAndChangesNothing) {
  record.a = 3;
  Spit(RecordPath(), "");
  EXPECT_TRUE(record.Load());
  EXPECT_EQ(record.a, 3);
}

TEST_F(SaveTest, LoadFailures) {
  // The braces in each message stand for the record's path. 4294967296 is 2^32, too large for the
  // int32_t member; cut down to 32 bits it would silently become 0, so it has to be rejected
  // instead.
  struct Case {
    const char* name;
    const char* content;  // null: no file
    hr::LogType type;
    const char* message;
  } cases[] = {
      {"missing", nullptr, hr::LogType::Warning, "[Save] Error, can not load from path {}, file does not exist"},
      {"truncated", R"({"a":1,"b":"ab)", hr::LogType::Error, "[Save] Error, fail to load file at {}"},
      {"not an object", "[1,2]", hr::LogType::Error, "[Save] Error, fail to load file at {}"},
      {"wrong type", R"({"a":"seven"})", hr::LogType::Error, "[Save] Error, fail to load file at {}"},
      {"out of range", R"({"a":4294967296})", hr::LogType::Error, "[Save] Error, fail to load file at {}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the previous case's file, which matters most for the missing-file
    // case.
    fs::remove(RecordPath());
    if (c.content) Spit(RecordPath(), c.content);
    calls.clear();
    log.Clear();
    EXPECT_FALSE(record.Load());
    // OnAfterLoad runs after a failed load too, following the reset, so it cannot be taken as a
    // sign of success.
    EXPECT_EQ(calls, (std::vector<std::string>{"BeforeLoad", "Reset", "AfterLoad"}));
    EXPECT_EQ(record.a, -1);
    EXPECT_TRUE(log.Contains(c.type, fmt::format(fmt::runtime(c.message), RecordPath().string())));
    if (c.content) {
      // The unreadable file stays, and a copy is kept aside so the next save cannot lose it.
      EXPECT_EQ(Slurp(RecordPath()), c.content);
      EXPECT_EQ(Slurp(RecordPath().string() + ".bad"), c.content);
    }
  }
}

TEST_F(SaveTest, AUtf8ByteOrderMarkIsSkipped) {
  Spit(RecordPath(), "\xEF\xBB\xBF{\"a\":9}");
  EXPECT_TRUE(record.Load());
  EXPECT_EQ(record.a, 9);
}

TEST_F(SaveTest, IgnoreModeRefusesTheWrite) {
  const std::string path = (dataDir.Path() / "ignored.save").string();
  // Nothing exists at this path, so the refusal comes from the mode and not from a conflict.
  EXPECT_FALSE(SerializationManager::SaveToJson(record, path, Mode::Ignore));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "[Save] Error, can not solve conflict with file path name " + path));
}

TEST_F(SaveTest, AFailedWriteIsAbandonedAndKeepsTheOldFile) {
  record.a = 1;
  record.Save();
  // A regular file where the folder should be: the folder cannot be created.
  Spit(dataDir.Path() / "blocker", "x");
  Record other;
  other.calls = &calls;
  other.saveConfig =
      FileConfiguration(DirectoryMode::FullPath, (dataDir.Path() / "blocker" / "sub").string(), "r", "json");
  calls.clear();
  other.Save();
  EXPECT_EQ(calls, (std::vector<std::string>{"BeforeSave"}));  // OnAfterSave does not run
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "[Save] Error, fail to save file at"));
  // The first record's file still holds what it saved; the failed save went to another path.
  EXPECT_EQ(Slurp(RecordPath()), R"({"a":1,"b":"","c":0.0})");
}

TEST_F(SaveTest, DeleteFileOnAMissingFileIsSilent) {
  record.Save();
  record.DeleteFile();
  EXPECT_FALSE(fs::exists(RecordPath()));
  // Drops the messages so far, so that the check below sees what the second delete logs.
  log.Clear();
  record.DeleteFile();
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveTest, BinaryAndJsonObjectLoads) {
  record.a = 11;
  record.b = "bin";
  const std::string bin = (dataDir.Path() / "r.bin").string();
  ASSERT_TRUE(SerializationManager::SaveToBinary(record, bin, Mode::Replace));
  // Gives back a JSON object, not a Record, so the members are read by key.
  auto back = SerializationManager::LoadFromBinary(bin);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["a"], 11);
  EXPECT_EQ((*back)["b"], "bin");

  const std::string missing = (dataDir.Path() / "none").string();
  EXPECT_FALSE(SerializationManager::LoadFromBinary(missing));
  // A missing binary file is logged as an error, a missing JSON file as a warning.
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "[Save] Error, can not load from path " + missing));
  EXPECT_FALSE(SerializationManager::LoadFromJson(missing));
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "[Save] Error, can not load from path " + missing));
  Spit(dataDir.Path() / "junk", "\xff\x01");
  EXPECT_FALSE(SerializationManager::LoadFromBinary((dataDir.Path() / "junk").string()));
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "[Save] Error, fail to load file at"));

  record.Save();
  // Builds a new Record from the file, separate from the fixture's, and returns a null result on
  // failure.
  auto loaded = SaveManager<Record>::Load(RecordPath().string());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->a, 11);
}

TEST_F(SaveTest, CreateUsesTheDefaultsWithTheGivenName) {
  auto created = Record::Create("profile");
  ASSERT_TRUE(created->saveFileConfig);
  EXPECT_EQ(created->saveFileConfig->GetFilePath(), (dataDir.Path() / "profile.save").string());
  // Create sets up the configuration but writes nothing; the file appears with the first save.
  EXPECT_FALSE(fs::exists(created->saveFileConfig->GetFilePath()));
}

TEST_F(SaveTest, ScriptableSaveDataRoundTrip) {
  ScriptableSaveData data;
  data.saveConfig = FileConfiguration(DirectoryMode::RelativeToPersistentDataPath, "", "sample", "save");
  data.score = 3.5f;
  data.lastSaveDate = hr::DateTime::FromUnixSeconds(1700000000);
  data.SaveInEditor();
  ScriptableSaveData back;
  back.saveConfig = data.saveConfig;
  // Differs from the saved 3.5, so a load that changed nothing would be noticed.
  back.score = 1;
  back.LoadInEditor();
  EXPECT_FLOAT_EQ(back.score, 3.5f);
  EXPECT_EQ(back.lastSaveDate, data.lastSaveDate);
  back.DeleteFileInEditor();
  // Set to 9 so that the 0 below can only come from the reset that a load without a file brings.
  back.score = 9;
  back.LoadInEditor();
  EXPECT_EQ(back.score, 0);  // reset after the file went away
}

// Bytes of text in a Unicode form with its byte-order mark.
std::string Encode(std::u32string_view text, int width, bool bigEndian) {
  std::string out;
  // Appends one code unit byte by byte. With width 2, 0xFEFF becomes FF FE in little-endian order
  // (shifts 0, 8) and FE FF in big-endian order (shifts 8, 0).
  auto put = [&](uint32_t unit) {
    for (int k = 0; k < width; ++k) {
      const int shift = 8 * (bigEndian ? width - 1 - k : k);
      out += static_cast<char>((unit >> shift) & 0xFF);
    }
  };
  put(0xFEFF);
  for (char32_t c : text) {
    // Code points above 0xFFFF do not fit one 16-bit unit and are split into a surrogate pair. For
    // U+1D11E the offset is 0xD11E: its upper bits, 0x34, give D834 and its low ten bits, 0x11E,
    // give DD1E.
    if (width == 2 && c > 0xFFFF) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

TEST_F(SaveTest, AByteOrderMarkDecidesTheEncoding) {
  const std::u32string text = U"{\"a\":9,\"b\":\"\u00e9\U0001D11E\"}";
  // Nine bytes are the mark, three whole units and half of a fourth. The lone surrogate is D800
  // followed by a quote instead of a low half, and the last case is 0x110000, one past the highest
  // code point. The lengths 6 and 4 are passed explicitly because the literals contain zero bytes,
  // where a plain C string would end.
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"UTF-16LE", Encode(text, 2, false), true},
      {"UTF-16BE", Encode(text, 2, true), true},
      {"UTF-32LE", Encode(text, 4, false), true},
      {"UTF-32BE", Encode(text, 4, true), true},
      {"UTF-16 cut inside a character", Encode(text, 2, false).substr(0, 9), false},
      {"UTF-16 lone surrogate", Encode(U"{\"b\":\"", 2, false) + std::string("\x00\xD8\x22\x00\x7D\x00", 6), false},
      {"UTF-32 beyond Unicode", Encode(U"{", 4, false) + std::string("\x00\x00\x11\x00", 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spit(RecordPath(), c.bytes);
    record.a = 0;
    record.b.clear();
    EXPECT_EQ(record.Load(), c.ok);
    if (c.ok) {
      EXPECT_EQ(record.a, 9);
      // Whatever the file's encoding, the string in memory is UTF-8: two bytes for U+00E9, four
      // for U+1D11E.
      EXPECT_EQ(record.b, "\xC3\xA9\xF0\x9D\x84\x9E");
    }
  }
}

TEST_F(SaveTest, AFileThatCannotBeReadOrSetAsideIsNeverWrittenOver) {
  struct Case {
    const char* name;
    // Puts the save folder into the state under test; it runs after the folder is removed, so each
    // case starts from nothing.
    std::function<void()> damage;
    fs::path witness;  // a file whose bytes must survive
    std::string bytes;
  } cases[] = {
      {"a folder in the file's place", [&] { Spit(RecordPath() / "inside", "player bytes"); }, RecordPath() / "inside",
       "player bytes"},
      {"malformed, and the copies cannot move",
       [&] {
         Spit(RecordPath(), "{\"a\":1,");
         // Non-empty folders where the copies go: the oldest cannot be dropped, the newest cannot move.
         for (int g = 0; g < hr::kBadGenerations; ++g) Spit(hr::BadCopyPath(RecordPath(), g) / "x", "old");
       },
       RecordPath(), "{\"a\":1,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dataDir.Path() / "saves");
    c.damage();
    log.Clear();
    EXPECT_FALSE(record.Load());
    EXPECT_EQ(record.a, -1) << "the run goes on with a fresh record";
    EXPECT_TRUE(log.Contains(hr::LogType::Error, "[Save] Error, fail to load file at " + RecordPath().string()));
    EXPECT_TRUE(log.Contains(hr::LogType::Error, "this run uses a fresh record in memory"));
    // Changed after the reset, so there is new data to save and the refusal below is put to the
    // test.
    record.a = 5;
    calls.clear();
    // The save is refused because the earlier load failed and the file could not be set aside.
    // OnAfterSave does not run, and the new value stays in memory.
    EXPECT_FALSE(record.Save());
    EXPECT_EQ(calls, (std::vector<std::string>{"BeforeSave"}));
    EXPECT_TRUE(log.Contains(hr::LogType::Error, "[Save] Error, not saving over " + RecordPath().string()));
    EXPECT_EQ(Slurp(c.witness), c.bytes);
  }
  // Once the file reads again, saving is back.
  fs::remove_all(dataDir.Path() / "saves");
  Spit(RecordPath(), "{\"a\":2}");
  // The load succeeds before the save is tried again, on the same record whose saves were refused
  // above.
  EXPECT_TRUE(record.Load());
  EXPECT_TRUE(record.Save());
}

TEST_F(SaveTest, DamagedFilesAreKeptInNumberedGenerations) {
  // Two more than are kept, so the shifting has to drop files. With N generations, the files 0 to
  // N+1 are written and the copies end up holding N+1 down to 2.
  const int damaged = hr::kBadGenerations + 2;
  for (int i = 0; i < damaged; ++i) {
    Spit(RecordPath(), fmt::format("{{\"a\":{},", i));
    EXPECT_FALSE(record.Load());
  }
  // The newest copy under the plain name, older ones numbered, the oldest dropped.
  for (int g = 0; g < hr::kBadGenerations; ++g)
    EXPECT_EQ(Slurp(hr::BadCopyPath(RecordPath(), g)), fmt::format("{{\"a\":{},", damaged - 1 - g)) << g;
  // Generations are numbered from 0, so this is the first index past the last one kept.
  EXPECT_FALSE(fs::exists(hr::BadCopyPath(RecordPath(), hr::kBadGenerations)));
  EXPECT_EQ(hr::BadCopyPath(RecordPath(), 0).string(), RecordPath().string() + ".bad");
  EXPECT_EQ(hr::BadCopyPath(RecordPath(), 2).string(), RecordPath().string() + ".bad.2");
}

TEST_F(SaveTest, DeepNestingIsADamagedFileEverywhere) {
  // The brackets balance and "a" is a valid number, so the depth of 100000 is the one reason to
  // reject the text.
  const std::string deep = "{\"pad\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"a\":5}";
  Spit(RecordPath(), deep);
  EXPECT_FALSE(record.Load());
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "nested too deeply"));
  EXPECT_EQ(Slurp(RecordPath().string() + ".bad"), deep);
  EXPECT_FALSE(SerializationManager::LoadFromJson(RecordPath().string()));
  // The same depth limit has to hold for the binary reader, which should return nothing instead of
  // exhausting the stack.
  Spit(dataDir.Path() / "deep.bin", std::string(100000, '\x81') + '\x00');
  EXPECT_FALSE(SerializationManager::LoadFromBinary((dataDir.Path() / "deep.bin").string()));
}

TEST_F(SaveTest, DamagedBytesAreLoggedEscaped) {
  Spit(RecordPath(), std::string("{\"a\":\x01\x1b[31m\xff", 10));
  EXPECT_FALSE(record.Load());
  // Goes through each line logged, whichever part of the load wrote it, since raw control bytes in
  // a log can disturb the terminal that shows it.
  for (const auto& line : log.Lines())
    for (char ch : line.text) EXPECT_FALSE(ch == '\x1b' || ch == '\x01' || ch == '\xff') << line.text;
}

}  // namespace save_test
