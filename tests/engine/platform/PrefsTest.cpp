/*
 * Checks what reaches the disk and how it is read back: saved preferences, atomic writes, limited
 * reads, folder locks and date text. Prefs is reached through static calls, so its open state is
 * shared between tests, and the fixture closes it after each one. The damage tests follow one
 * order: put a bad file in the folder, open Prefs on it, look at the log, then see whether a save
 * is allowed and which bytes are left. The lock, reader and date tests use no fixture and make
 * their own temporary folder where they need one.
 */
#include <fstream>
#include <functional>
#include <optional>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/Prefs.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

// Prefs is not opened here, because many tests must put a file in the folder before the first
// Open.
class PrefsTest : public ::testing::Test {
 protected:
  // A destructor's body runs before its members are destroyed, so Prefs is closed while the
  // temporary folder and the log capture still exist.
  ~PrefsTest() override { Prefs::Close(); }
  TempDir dir;
  LogCapture log;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
  Prefs::Open(dir.Path());
  Prefs::SetInt("SessionCount", 3);
  Prefs::SetFloat("volume", 0.5f);
  Prefs::SetString("AppVersion", "1.2.3");
  ASSERT_TRUE(Prefs::Save());
  // Closing and opening again on the same folder makes the reads below depend on the saved file,
  // not on values still held in memory.
  Prefs::Close();
  Prefs::Open(dir.Path());
  EXPECT_EQ(Prefs::GetInt("SessionCount"), 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(Prefs::GetString("AppVersion"), "1.2.3");
  EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
  EXPECT_EQ(Prefs::GetInt("AppVersion", 9), 9);  // wrong type reads as the default
}

// A file may hold any whole number; a counter read back from it must not wrap.
TEST_F(PrefsTest, WholeNumbersOutsideIntReadAsTheNearestInt) {
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Open reads it. The other tests rely on this too.
  std::ofstream(dir.Path() / "prefs.json")
      << R"({"big":5000000000,"huge":18446744073709551615,"low":-5000000000,"max":2147483647})";
  Prefs::Open(dir.Path());
  EXPECT_EQ(Prefs::GetInt("big"), 2147483647);
  // This is the largest unsigned 64-bit value. Passed through a signed 64-bit integer it would
  // become -1, so the clamp has to treat unsigned numbers separately.
  EXPECT_EQ(Prefs::GetInt("huge"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type than the value compared.
  EXPECT_EQ(Prefs::GetInt("low"), -2147483647 - 1);
  EXPECT_EQ(Prefs::GetInt("max"), 2147483647);
}

// A preferences file out of all proportion is not read into memory: it is kept as it is.
TEST_F(PrefsTest, AnOversizedFileIsKeptAndNotSavedOver) {
  // The padding alone fills the limit, and the 10 characters of JSON around it push the file just
  // past. Binary mode keeps the size on disk equal to the string's, which the last check compares.
  const std::string big = "{\"pad\":\"" + std::string(kMaxPlayerFileBytes, 'x') + "\"}";
  std::ofstream(dir.Path() / "prefs.json", std::ios::binary) << big;
  Prefs::Open(dir.Path());
  EXPECT_TRUE(log.Contains(LogType::Error, "more than the 4.0 MiB it may hold"));
  Prefs::SetInt("k", 1);
  // The values in memory lack whatever the unread file holds, so a save here would replace the
  // player's data with just this one key.
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(std::filesystem::file_size(dir.Path() / "prefs.json"), big.size());
}

TEST_F(PrefsTest, CrashBetweenWriteAndRenameKeepsThePreviousValue) {
  Prefs::Open(dir.Path());
  Prefs::SetInt("k", 1);
  ASSERT_TRUE(Prefs::Save());
  // What a crash after writing the temporary file and before the rename leaves behind.
  std::ofstream(dir.Path() / "prefs.json.tmp123") << "{\"k\": 2, \"trunc";
  Prefs::Close();
  Prefs::Open(dir.Path());
  // Only prefs.json may be read on opening: taking up the temporary would give 2, or a parse error
  // from its cut-off text.
  EXPECT_EQ(Prefs::GetInt("k"), 1);
}

TEST_F(PrefsTest, MalformedFileIsReportedKeptAsideAndPrefsStartEmpty) {
  std::ofstream(dir.Path() / "prefs.json") << "{not json";
  Prefs::Open(dir.Path());
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_TRUE(log.Contains(LogType::Error, "malformed"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.json.bad"));
}

// The copy of a damaged file is a new file in the folder: a link in its place (to a file outside, or
// dangling) is moved along a generation, never written through.
TEST_F(PrefsTest, ACopyKeptAsideIsNeverWrittenThroughALink) {
  // Beside the data folders, not inside them, so that anything written through a link shows up
  // here.
  const auto outside = dir.Path() / "outside";
  struct Case {
    const char* name;
    bool targetExists;
  } cases[] = {{"to a file", true}, {"dangling", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = dir.Path() / c.name;
    std::filesystem::create_directories(data);
    // The first case leaves this file behind; without the removal the second case's link would not
    // dangle.
    std::filesystem::remove(outside);
    if (c.targetExists) std::ofstream(outside) << "theirs";
    std::filesystem::create_symlink(outside, data / "prefs.json.bad");
    std::ofstream(data / "prefs.json") << "{\"k\":";
    Prefs::Open(data);
    // In the dangling case, writing through the link would create the target, so its mere
    // existence is the failure looked for.
    EXPECT_EQ(std::filesystem::exists(outside), c.targetExists);
    if (c.targetExists) {
      std::ifstream in(outside);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
    }
    // The newest copy takes the plain .bad name as a regular file holding the damaged bytes, while
    // the link itself is renamed to .bad.1 with its target untouched.
    EXPECT_FALSE(std::filesystem::is_symlink(data / "prefs.json.bad"));
    std::ifstream copy(data / "prefs.json.bad");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "{\"k\":");
    EXPECT_TRUE(std::filesystem::is_symlink(data / "prefs.json.bad.1"));
  }
}

TEST_F(PrefsTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  // The folder "sub" does not exist yet, so the first write has to create it. An empty string
  // returned means success; otherwise it is the error text.
  const auto f = dir.Path() / "sub" / "record.json";
  ASSERT_EQ(WriteFileAtomic(f, "first"), "");
  ASSERT_EQ(WriteFileAtomic(f, "second"), "");
  EXPECT_EQ(*ReadFile(f), "second");
  // Each regular file adds one, so a total of 1 means the record is there and no temporary was
  // left beside it.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(f.parent_path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(PrefsTest, AFileThatIsNotReadIntoMemoryIsNeverLost) {
  const auto file = dir.Path() / "prefs.json";
  // Well-formed JSON of about 200 KB, far below the size limit, so depth is the one thing it can
  // be refused for.
  const std::string deep = "{\"pad\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  struct Case {
    const char* name;
    std::function<void()> damage;
    bool keptAside;  // a copy is made, so the file may be replaced
    const char* message;
  } cases[] = {
      {"nested too deeply", [&] { std::ofstream(file) << deep; }, true, "nested too deeply"},
      {"a folder in its place", [&] { std::filesystem::create_directories(file / "inside"); }, false,
       "not a regular file"},
      {"malformed, and no copy can be made",
       [&] {
         std::ofstream(file) << "{\"k\":";
         // A folder with something in it stands at the path of each generation, so no copy can be
         // put at any of them.
         for (int g = 0; g < kBadGenerations; ++g) std::filesystem::create_directories(BadCopyPath(file, g) / "x");
       },
       false, "malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty folder, since the blocking folders or copies of one case would change
    // the outcome of the next.
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    c.damage();
    // Stays empty when a folder stands in the file's place, which selects the last branch below.
    const std::string before = std::filesystem::is_regular_file(file) ? *ReadFile(file) : "";
    log.Clear();
    Prefs::Open(dir.Path());
    EXPECT_TRUE(log.Contains(LogType::Error, c.message));
    EXPECT_EQ(log.Contains("keeping it as prefs.json.bad"), c.keptAside) << "said only when a copy was made";
    Prefs::SetInt("k", 1);
    // The rule under test: a save may replace an unreadable file only when its bytes were first
    // kept elsewhere.
    EXPECT_EQ(Prefs::Save(), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(*ReadFile(BadCopyPath(file, 0)), before);
      EXPECT_EQ(*ReadFile(file), R"({"k":1})");
    } else if (!before.empty()) {
      EXPECT_EQ(*ReadFile(file), before) << "the only copy is left as it was";
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
    }
    Prefs::Close();
  }
}

TEST_F(PrefsTest, ASaveRemovesTheTemporariesOfInterruptedWrites) {
  Prefs::Open(dir.Path());
  std::ofstream(dir.Path() / "prefs.json.tmp4242") << "{\"k\":";
  std::ofstream(dir.Path() / "prefs.json.tmpx") << "not ours";
  // Both stray files were made after Open, so it is the save that cleans up. It takes the name
  // ending in digits and leaves the one ending in a letter.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json.tmp4242"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.json.tmpx"));
}

TEST_F(PrefsTest, AUtf16FileWithItsMarkIsRead) {
  // {"a":"é"} in UTF-16LE with its mark.
  const std::string bytes("\xFF\xFE{\0\"\0a\0\"\0:\0\"\0\xE9\0\"\0}\0", 20);
  // The length of 20 is given because the text holds zero bytes that would end a C string: 2 bytes
  // of mark plus 9 characters of 2 bytes each.
  std::ofstream(dir.Path() / "prefs.json", std::ios::binary) << bytes;
  Prefs::Open(dir.Path());
  EXPECT_EQ(Prefs::GetString("a"), "\xC3\xA9");
}

TEST(FolderLockTest, ASecondHolderIsToldTheFolderIsInUseUntilTheFirstLetsGo) {
  TempDir dir;
  const auto folder = dir.Path() / "data";
  std::unique_ptr<FolderLock> first, second;
  std::string error;
  ASSERT_EQ(FolderLock::Acquire(folder, first, error), FolderLock::Result::Locked) << error;
  EXPECT_EQ(FolderLock::Acquire(folder, second, error), FolderLock::Result::InUse);
  EXPECT_NE(error.find("is in use by another copy of the game"), std::string::npos) << error;
  EXPECT_FALSE(second);
  // The lock lives as long as its FolderLock object, so destroying the first holder is what frees
  // the folder.
  first.reset();
  EXPECT_EQ(FolderLock::Acquire(folder, second, error), FolderLock::Result::Locked) << error;

  // A regular file where a parent folder is needed makes creation fail, which must be reported as
  // Failed and not as InUse.
  std::ofstream(dir.Path() / "file") << "x";
  std::unique_ptr<FolderLock> blocked;
  EXPECT_EQ(FolderLock::Acquire(dir.Path() / "file" / "data", blocked, error), FolderLock::Result::Failed);
  EXPECT_NE(error.find("cannot create the folder"), std::string::npos) << error;
}

// The file's existence is not the lock: removing or replacing the lock file lets no second copy in,
// and a link in the lock file's place is refused, never followed (nor is its target created).
TEST(FolderLockTest, RemovingTheLockFileLetsNoSecondHolderInAndALinkIsRefused) {
  TempDir dir;
  const auto folder = dir.Path() / "data";
  std::unique_ptr<FolderLock> first, second;
  std::string error;
  ASSERT_EQ(FolderLock::Acquire(folder, first, error), FolderLock::Result::Locked) << error;
  std::filesystem::remove(folder / FolderLock::kFileName);
  EXPECT_EQ(FolderLock::Acquire(folder, second, error), FolderLock::Result::InUse) << error;
  first.reset();

  const auto target = dir.Path() / "elsewhere";
  struct Case {
    const char* name;
    bool targetExists;
  } cases[] = {{"a link to a file", true}, {"a dangling link", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto linked = dir.Path() / c.name;
    std::filesystem::create_directories(linked);
    // Clears the target of the previous case, so the second link really dangles.
    std::filesystem::remove(target);
    if (c.targetExists) std::ofstream(target) << "theirs";
    std::filesystem::create_symlink(target, linked / FolderLock::kFileName);
    std::unique_ptr<FolderLock> lock;
    EXPECT_EQ(FolderLock::Acquire(linked, lock, error), FolderLock::Result::Failed);
    EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::exists(target), c.targetExists) << "the link was followed";
  }
}

TEST(ReadFileTest, LimitsAndLinksAreRefusedWithTheReason) {
  TempDir dir;
  const auto file = dir.Path() / "f";
  std::ofstream(file) << std::string(100, 'x');
  const auto link = dir.Path() / "link";
  std::filesystem::create_symlink(file, link);
  // The limit is inclusive: 100 bytes are read under a limit of 100 and refused under 99. Links
  // are followed unless the caller turns that off, and a folder is refused as not being a regular
  // file.
  struct Case {
    std::filesystem::path path;
    ReadLimits limits;
    std::string message;  // empty: read whole
  } cases[] = {
      {file, {}, ""},
      {file, {.maxBytes = 100}, ""},
      {file, {.maxBytes = 99}, "it is 100 bytes, more than the 99 bytes it may hold"},
      {link, {}, ""},
      {link, {.followLinks = false}, "is a symbolic link"},
      {dir.Path(), {}, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string() + " " + c.message);
    std::string error;
    const auto bytes = ReadFile(c.path, &error, c.limits);
    if (c.message.empty()) {
      ASSERT_TRUE(bytes) << error;
      EXPECT_EQ(bytes->size(), 100u);
    } else {
      EXPECT_FALSE(bytes);
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

TEST(DateTimeTest, UnixRoundTripAndFixedCultureText) {
  struct Case {
    int64_t unix;
    const char* text;
  };
  // The middle value falls on a leap day in a century year, which exists because 2000 is divisible
  // by 400.
  for (const Case& c : {Case{0, "1970-01-01 00:00:00"}, Case{951782400, "2000-02-29 00:00:00"},
                        Case{1798070399, "2026-12-23 23:59:59"}}) {
    const DateTime d = DateTime::FromUnixSeconds(c.unix);
    EXPECT_EQ(d.ToString(), c.text);
    EXPECT_EQ(d.ToUnixSeconds(), c.unix);
    EXPECT_EQ(DateTime::Parse(c.text), d);
  }
  EXPECT_FALSE(DateTime::Parse("2026-13-01 00:00:00"));
  EXPECT_FALSE(DateTime::Parse("yesterday"));
}

TEST(DateTimeTest, ParsesTheCommonFormsLenientlyAndRefusesImpossibleDates) {
  // A UTC offset is taken off the time: 08:30 at +02:00 reads as 06:30, and 23:30 at -0130 becomes
  // 01:00 the next day. Fractions of a second are dropped. 2100-02-29 is refused because a century
  // year not divisible by 400 has no leap day.
  struct Case {
    const char* text;
    std::optional<std::string> read;  // ToString of the result; none when refused
  } cases[] = {
      {"2024-02-29 10:00:00", "2024-02-29 10:00:00"},
      {"2024-02-29T10:00:00", "2024-02-29 10:00:00"},
      {"2024-02-29t10:00", "2024-02-29 10:00:00"},
      {"2024-02-29", "2024-02-29 00:00:00"},
      {"2024/2/9 7:05:09", "2024-02-09 07:05:09"},
      {"2024.02.09", "2024-02-09 00:00:00"},
      {"02/09/2024 23:59:59", "2024-02-09 23:59:59"},  // the fixed culture's month/day/year
      {"  2024-02-09   08:30:00.1234567 ", "2024-02-09 08:30:00"},
      {"2024-02-09T08:30:00Z", "2024-02-09 08:30:00"},
      {"2024-02-09T08:30:00+02:00", "2024-02-09 06:30:00"},
      {"2024-02-09T23:30:00-0130", "2024-02-10 01:00:00"},
      {"2024-02-31 10:00:00", std::nullopt},
      {"2023-02-29", std::nullopt},
      {"2100-02-29", std::nullopt},
      {"2024-04-31", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-00-10", std::nullopt},
      {"2024-01-01 24:00:00", std::nullopt},
      {"2024-01-01 10:60", std::nullopt},
      {"2024-01-01 10:00:60", std::nullopt},
      {"2024-01-01T", std::nullopt},
      {"2024-01-01 10:00 trailing", std::nullopt},
      {"2024-01-01T10:00+25:00", std::nullopt},
      {"20240-01-01", std::nullopt},
      {"2024-1-1-1", std::nullopt},
      {"", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<DateTime> d = DateTime::Parse(c.text);
    // Stops the test on a mismatch, so the expected text below is read only when there is one.
    ASSERT_EQ(d.has_value(), c.read.has_value());
    if (d) {
      EXPECT_EQ(d->ToString(), *c.read);
    }
  }
}

}  // namespace hr::test
