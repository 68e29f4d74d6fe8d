#include <fstream>
#include <optional>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Prefs.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

class PrefsTest : public ::testing::Test {
 protected:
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
  Prefs::Close();
  Prefs::Open(dir.Path());
  EXPECT_EQ(Prefs::GetInt("SessionCount"), 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(Prefs::GetString("AppVersion"), "1.2.3");
  EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
  EXPECT_EQ(Prefs::GetInt("AppVersion", 9), 9);  // wrong type reads as the default
}

TEST_F(PrefsTest, CrashBetweenWriteAndRenameKeepsThePreviousValue) {
  Prefs::Open(dir.Path());
  Prefs::SetInt("k", 1);
  ASSERT_TRUE(Prefs::Save());
  // What a crash after writing the temporary file and before the rename leaves behind.
  std::ofstream(dir.Path() / "prefs.json.tmp123") << "{\"k\": 2, \"trunc";
  Prefs::Close();
  Prefs::Open(dir.Path());
  EXPECT_EQ(Prefs::GetInt("k"), 1);
}

TEST_F(PrefsTest, MalformedFileIsReportedKeptAsideAndPrefsStartEmpty) {
  std::ofstream(dir.Path() / "prefs.json") << "{not json";
  Prefs::Open(dir.Path());
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_TRUE(log.Contains(LogType::Error, "malformed"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.json.bad"));
}

TEST_F(PrefsTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  const auto f = dir.Path() / "sub" / "record.json";
  ASSERT_EQ(WriteFileAtomic(f, "first"), "");
  ASSERT_EQ(WriteFileAtomic(f, "second"), "");
  EXPECT_EQ(*ReadFile(f), "second");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(f.parent_path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(DateTimeTest, UnixRoundTripAndFixedCultureText) {
  struct Case {
    int64_t unix;
    const char* text;
  };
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
    ASSERT_EQ(d.has_value(), c.read.has_value());
    if (d) {
      EXPECT_EQ(d->ToString(), *c.read);
    }
  }
}

}  // namespace hr::test
