#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/platform/DateTime.h"
#include "services/outside/LocalServices.h"
#include "tests/common/TestEngine.h"

namespace {

using Services::JsonLinesFile;
using json = nlohmann::ordered_json;

class JsonLinesTest : public hr::test::FreshProcessTest {
 protected:
  hr::test::TempDir dir;
  hr::test::LogCapture log;
  // Built from dir, so it must stay declared after it. The "services" folder does not exist yet: a
  // test that writes the file by hand creates it first, the others leave that to Append.
  std::filesystem::path file = dir.Path() / "services" / "log.jsonl";
  static std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(JsonLinesTest, LinesAreAppendedInOrderAfterWhatTheFileHeld) {
  {
    // The inner scope destroys the first writer before the second opens the same file, so the
    // second has to find the end of existing content.
    JsonLinesFile f(file);
    ASSERT_TRUE(f.Append(json{{"n", 1}}));
  }
  JsonLinesFile f(file);
  ASSERT_TRUE(f.Append(json{{"n", 2}}));
  EXPECT_EQ(ReadAll(file), "{\"n\":1}\n{\"n\":2}\n");
}

TEST_F(JsonLinesTest, ATornLastLineIsCutOffAtTheNextOpen) {
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // Read. The third record has neither a closing brace nor a newline, which is what makes it torn.
  std::ofstream(file, std::ios::binary) << "{\"n\":1}\n{\"n\":2}\n{\"n\":";
  // Read skips it and says so.
  std::vector<std::string> problems;
  EXPECT_EQ(JsonLinesFile::Read(file, &problems).size(), 2u);
  EXPECT_EQ(problems.size(), 1u);

  JsonLinesFile f(file);
  ASSERT_TRUE(f.Append(json{{"n", 3}}));
  // Record 3 starts right where the torn text began. Without the cut it would be glued to it and
  // both would be unreadable.
  EXPECT_EQ(ReadAll(file), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "incomplete"));
}

TEST_F(JsonLinesTest, AFileThatIsOnlyATornLineBecomesEmpty) {
  std::filesystem::create_directories(file.parent_path());
  // With no newline anywhere, the search for the last whole line has to reach the start of the
  // file, and the cut leaves length zero.
  std::ofstream(file, std::ios::binary) << std::string(10000, 'x');  // longer than one read block
  JsonLinesFile f(file);
  ASSERT_TRUE(f.Append(json{{"n", 1}}));
  EXPECT_EQ(ReadAll(file), "{\"n\":1}\n");
}

TEST_F(JsonLinesTest, AnUnwritableFolderIsReportedOnceAndRefused) {
  // A plain file takes the folder's name, so creating the folder fails whatever rights the test
  // runs with. Removing write permission would not stop a root user.
  std::ofstream(dir.Path() / "services") << "a file where the folder should be";
  JsonLinesFile f(file);
  EXPECT_FALSE(f.Append(json{{"n", 1}}));
  EXPECT_FALSE(f.Append(json{{"n", 2}}));
  // Both appends return false, but only the first may log, so a caller in a loop does not flood
  // the log.
  EXPECT_EQ(log.Count(hr::LogType::Error), 1);
}

// A writer killed at random moments: whatever it left, every line reads back whole, and a later
// writer appends after the last whole line.
TEST_F(JsonLinesTest, AKilledWriterNeverLeavesAHalfLine) {
  const std::string big(3000, 'y');  // lines longer than a pipe's atomic size
  // The delay before the kill is 200 + (round * 97) % 1500 microseconds: 200 in round 0, 297 in
  // round 1, and 252 in round 16, where 1552 wraps to 52. The kills are spread over different
  // moments yet repeat from run to run.
  for (int round = 0; round < 60; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves its loop, so it cannot return into the test runner and run the
    // remaining tests a second time. Only the signal ends it.
    if (child == 0) {
      JsonLinesFile f(file);
      for (int i = 0;; ++i) f.Append(json{{"round", round}, {"i", i}, {"pad", big}});
    }
    ::usleep(static_cast<useconds_t>(200 + (round * 97) % 1500));
    ::kill(child, SIGKILL);
    // Waiting for the child to be gone keeps two writers from ever holding the file at once, and
    // leaves no zombie processes behind.
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  // No new writer is opened after the last kill, so nothing has trimmed the tail: the last round's
  // file must already be whole.
  std::vector<std::string> problems;
  const auto lines = JsonLinesFile::Read(file, &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  // Keeps the loop below from passing on an empty file.
  EXPECT_GT(lines.size(), 0u);
  for (const auto& l : lines) EXPECT_EQ(l["pad"], big);
}

class LocalServicesTest : public hr::test::FreshProcessTest {
 protected:
  // The quarter second is exact in binary, so the milliseconds come out as 250 with no rounding
  // doubt.
  LocalServicesTest() { hr::DateTime::SetFakeNow(1798135800.25); }  // 2026-12-24T18:10:00.250Z
  hr::test::TempDir dir;
  std::vector<json> Lines(const char* name) { return JsonLinesFile::Read(dir.Path() / name); }
  // A line without its time, as text.
  static std::string Body(json line) {
    // The line is taken by value, so erasing the time leaves the caller's copy complete. The type
    // keeps insertion order, so comparing the dumps also checks the order of the keys.
    line.erase("time");
    return line.dump();
  }
};

TEST_F(LocalServicesTest, GameAnalyticsWritesEveryCallWithItsArguments) {
  Services::LocalGameAnalytics local(dir.Path());
  Services::IGameAnalytics& ga = local;
  ga.Initialize();
  ga.DesignEvent("custom_shoot:0001:0001:score:215");
  ga.DesignEvent("AppLaunch", 2);
  // The value must be logged as 0.1. Simply widening this float to double would print
  // 0.10000000149011612.
  ga.DesignEvent("Time:Level_0000", 0.1f);
  ga.ProgressionEvent(Services::ProgressionStatus::Start, "Level_0000");
  // An explicit score of 0 is still written, while the Start call above, given no score, has no
  // such key.
  ga.ProgressionEvent(Services::ProgressionStatus::Complete, "Level_0000", "Part_0001", 0);
  ga.AdEvent(Services::AdAction::Show, Services::AdType::RewardedVideo, "default", "default");
  const auto lines = Lines(Services::kGameAnalyticsLog);
  const std::vector<std::string> want = {
      R"({"call":"initialize"})",
      R"({"call":"designEvent","name":"custom_shoot:0001:0001:score:215"})",
      R"({"call":"designEvent","name":"AppLaunch","value":2.0})",
      R"({"call":"designEvent","name":"Time:Level_0000","value":0.1})",
      R"({"call":"progressionEvent","status":"Start","progression01":"Level_0000"})",
      R"({"call":"progressionEvent","status":"Complete","progression01":"Level_0000","progression02":"Part_0001","score":0})",
      R"({"call":"adEvent","action":"Show","adType":"RewardedVideo","network":"default","placement":"default"})",
  };
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Body(lines[i]), want[i]) << i;
  EXPECT_EQ(lines[0]["time"], "2026-12-24T18:10:00.250Z");
  EXPECT_EQ(lines[0].begin().key(), "time");  // first, so a comparison can drop it by position too
  EXPECT_TRUE(local.InitializeRequested());
}

TEST_F(LocalServicesTest, AttributionNeverWritesTheKey) {
  Services::LocalAttribution af(dir.Path());
  EXPECT_TRUE(af.IsStopped());
  af.Initialize("secret-dev-key-123", "id1234567");
  af.Start();
  af.SendEvent("af_ads_watched", {{"af_placement", "INTERSTITIAL"}, {"af_network_name", "x"}});
  EXPECT_FALSE(af.IsStopped());
  const auto lines = Lines(Services::kAttributionLog);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Body(lines[0]), R"({"call":"initialize","appKeySet":true,"appId":"id1234567"})");
  // The parameters come out sorted by name, not in the order they were passed.
  EXPECT_EQ(
      Body(lines[2]),
      R"({"call":"event","name":"af_ads_watched","parameters":{"af_network_name":"x","af_placement":"INTERSTITIAL"}})");
  // Searches the raw text of the whole file, so the key is also caught in a line whose body is not
  // compared above.
  std::ifstream in(dir.Path() / Services::kAttributionLog);
  const std::string all{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(all.find("secret-dev-key-123"), std::string::npos);
}

TEST_F(LocalServicesTest, SocialPlatformInitialisesAtOnce) {
  Services::LocalSocialPlatform fb;
  bool called = false;
  EXPECT_FALSE(fb.IsInitialized());
  // The callback samples the state itself, so called turns true only if the platform is already
  // initialised when the callback runs, and it runs before Initialize returns.
  fb.Initialize([&] { called = fb.IsInitialized(); });
  EXPECT_TRUE(called);
}

}  // namespace
