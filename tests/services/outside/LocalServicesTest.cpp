/*
 * Tests a log that holds one JSON record per line, using real files, and the local analytics,
 * attribution and social services. The log tests cover append order, a torn last line, paths that
 * must be refused, writers killed while working and the move to an older part at a size cap. The
 * service tests make calls and, for the two services that log, read the records back through
 * JsonLinesFile::Read and compare them as text.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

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
  // The "services" folder is not created here, so the first Append has to work without it. The
  // member must stay below dir, which its initialiser uses.
  std::filesystem::path file = dir.Path() / "services" / "log.jsonl";
  static std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(JsonLinesTest, LinesAreAppendedInOrderAfterWhatTheFileHeld) {
  {
    // The scope closes this writer before the next one opens the same path, so the second append
    // goes through a real reopen.
    JsonLinesFile f(file);
    ASSERT_TRUE(f.Append(json{{"n", 1}}));
  }
  JsonLinesFile f(file);
  ASSERT_TRUE(f.Append(json{{"n", 2}}));
  EXPECT_EQ(ReadAll(file), "{\"n\":1}\n{\"n\":2}\n");
}

TEST_F(JsonLinesTest, ATornLastLineIsCutOffAtTheNextOpen) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "{\"n\":1}\n{\"n\":2}\n{\"n\":";
  // Read skips it and says so.
  std::vector<std::string> problems;
  // Read only reports the torn end and leaves it in the file. Without the cut made for the writer
  // below, the next record would join it as {"n":{"n":3} and be lost too.
  EXPECT_EQ(JsonLinesFile::Read(file, &problems).size(), 2u);
  EXPECT_EQ(problems.size(), 1u);

  JsonLinesFile f(file);
  ASSERT_TRUE(f.Append(json{{"n", 3}}));
  EXPECT_EQ(ReadAll(file), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "incomplete"));
}

TEST_F(JsonLinesTest, AFileThatIsOnlyATornLineBecomesEmpty) {
  std::filesystem::create_directories(file.parent_path());
  // There is no line end anywhere, so the search for the last whole line runs back to the start of
  // the file and nothing is kept.
  std::ofstream(file, std::ios::binary) << std::string(10000, 'x');  // longer than one read block
  JsonLinesFile f(file);
  ASSERT_TRUE(f.Append(json{{"n", 1}}));
  EXPECT_EQ(ReadAll(file), "{\"n\":1}\n");
}

TEST_F(JsonLinesTest, AnUnwritableFolderIsReportedOnceAndRefused) {
  // A plain file holds the folder's name, so the folder cannot be made, whatever rights the test
  // runs with.
  std::ofstream(dir.Path() / "services") << "a file where the folder should be";
  JsonLinesFile f(file);
  EXPECT_FALSE(f.Append(json{{"n", 1}}));
  EXPECT_FALSE(f.Append(json{{"n", 2}}));
  EXPECT_EQ(log.Count(hr::LogType::Error), 1);
}

// A writer killed at random moments: whatever it left, every line reads back whole, and a later
// writer appends after the last whole line.
TEST_F(JsonLinesTest, AKilledWriterNeverLeavesAHalfLine) {
  const std::string big(3000, 'y');  // lines longer than a pipe's atomic size
  // The delay before the kill runs from 200 to 1699 microseconds and varies by round: round 1
  // waits 297, round 16 waits 200 + 1552 % 1500 = 252. The kills so land at different points of
  // opening and appending.
  for (int round = 0; round < 60; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      JsonLinesFile f(file);
      // The loop has no end, so the child never returns into the test framework; only SIGKILL
      // stops it.
      for (int i = 0;; ++i) f.Append(json{{"round", round}, {"i", i}, {"pad", big}});
    }
    ::usleep(static_cast<useconds_t>(200 + (round * 97) % 1500));
    ::kill(child, SIGKILL);
    // Waiting makes sure the child is gone before the next round opens the same file, so there is
    // one writer at a time.
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  std::vector<std::string> problems;
  const auto lines = JsonLinesFile::Read(file, &problems);
  // No writer opens the file after the last kill, so a torn end left by that round would show up
  // here. The message calls front() only when the check fails, that is, when the list is not
  // empty.
  EXPECT_TRUE(problems.empty()) << problems.front();
  // Without this, the loop below would pass on an empty file.
  EXPECT_GT(lines.size(), 0u);
  for (const auto& l : lines) EXPECT_EQ(l["pad"], big);
}

// A log is bounded: past its cap the file becomes its older part (the part before that dropped), so
// the two hold at most twice the cap, every line whole, the newest last.
TEST_F(JsonLinesTest, PastItsCapTheFileMovesToItsOlderPartAndANewOneStarts) {
  // Each n from 0 to 9 is one digit, so the records below all have this length: 57 bytes with the
  // line end, which makes the cap 171.
  const std::string line = json{{"n", 0}, {"pad", std::string(40, 'p')}}.dump() + "\n";
  const size_t cap = line.size() * 3;  // three lines a file
  {
    JsonLinesFile f(file, cap);
    // The file is full after 0-2, 3-5 and 6-8, so it moves when 3, 6 and 9 arrive. The last move
    // leaves 6-8 in the older part and 9 alone in the new file.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(f.Append(json{{"n", i}, {"pad", std::string(40, 'p')}}));
  }
  const auto older = JsonLinesFile::Read(JsonLinesFile::OlderPath(file));
  const auto newer = JsonLinesFile::Read(file);
  ASSERT_EQ(older.size(), 3u);
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_EQ(older.front()["n"], 6);
  EXPECT_EQ(newer.front()["n"], 9);
  EXPECT_LE(std::filesystem::file_size(file) + std::filesystem::file_size(JsonLinesFile::OlderPath(file)), 2 * cap);

  // A writer that opens a full file (an earlier run) moves it on its first line, too.
  JsonLinesFile again(file, line.size());
  ASSERT_TRUE(again.Append(json{{"n", 10}, {"pad", std::string(40, 'p')}}));
  // With a cap of one line, record 9 already fills the file, so appending 10 moves it out and
  // replaces 6-8 in the older part.
  EXPECT_EQ(JsonLinesFile::Read(JsonLinesFile::OlderPath(file)).front()["n"], 9);
  // A line longer than the cap is still written, whole, in a file of its own.
  ASSERT_TRUE(again.Append(json{{"n", 11}, {"pad", std::string(400, 'p')}}));
  // One line means that record 10 was moved away first and the long record 11 was neither refused
  // nor split.
  EXPECT_EQ(JsonLinesFile::Read(file).size(), 1u);
}

// Neither the log nor its folder is written through a link: a link would send the lines anywhere.
TEST_F(JsonLinesTest, ALinkInTheFilesOrTheFoldersPlaceIsRefusedAndLeftAlone) {
  const auto outside = dir.Path() / "outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "log.jsonl") << "theirs\n";
  struct Case {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path&)> make;  // the log's path
  } cases[] = {
      {"the file is a link",
       [&](const std::filesystem::path& root) {
         std::filesystem::create_directories(root / "services");
         std::filesystem::create_symlink(outside / "log.jsonl", root / "services" / "log.jsonl");
         return root / "services" / "log.jsonl";
       }},
      {"the folder is a link",
       [&](const std::filesystem::path& root) {
         std::filesystem::create_directories(root);
         // The log.jsonl reached through this link is an ordinary file, so a check of the last
         // path component alone would not notice it.
         std::filesystem::create_symlink(outside, root / "services");
         return root / "services" / "log.jsonl";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A capture for each case, so the error of the first case cannot satisfy the check of the
    // second.
    hr::test::LogCapture caught;
    JsonLinesFile f(c.make(dir.Path() / c.name));
    EXPECT_FALSE(f.Append(json{{"n", 1}}));
    EXPECT_TRUE(caught.Contains(hr::LogType::Error, "symbolic link")) << c.name;
    EXPECT_EQ(ReadAll(outside / "log.jsonl"), "theirs\n");
  }
}

class LocalServicesTest : public hr::test::FreshProcessTest {
 protected:
  LocalServicesTest() { hr::DateTime::SetFakeNow(1798135800.25); }  // 2026-12-24T18:10:00.250Z
  hr::test::TempDir dir;
  std::vector<json> Lines(const char* name) { return JsonLinesFile::Read(dir.Path() / name); }
  // A line without its time, as text.
  static std::string Body(json line) {
    // The record is passed by value, so the caller's copy keeps its time. The remaining keys stay
    // in written order, which makes the text comparison check the order too.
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
  // The float must be logged as 0.1; plain widening to double would print 0.10000000149011612.
  ga.DesignEvent("Time:Level_0000", 0.1f);
  ga.ProgressionEvent(Services::ProgressionStatus::Start, "Level_0000");
  // A score of 0 is written out, while the call above, which gives no score, has no score key at
  // all.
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
  // An ASSERT, because the loop below indexes lines by the size of want.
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
  // The parameters are given with af_placement first but are expected in the log in key order.
  af.SendEvent("af_ads_watched", {{"af_placement", "INTERSTITIAL"}, {"af_network_name", "x"}});
  EXPECT_FALSE(af.IsStopped());
  const auto lines = Lines(Services::kAttributionLog);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Body(lines[0]), R"({"call":"initialize","appKeySet":true,"appId":"id1234567"})");
  EXPECT_EQ(
      Body(lines[2]),
      R"({"call":"event","name":"af_ads_watched","parameters":{"af_network_name":"x","af_placement":"INTERSTITIAL"}})");
  // The raw text is searched, not the parsed records, so the key would be found wherever in the
  // file it stood.
  std::ifstream in(dir.Path() / Services::kAttributionLog);
  const std::string all{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(all.find("secret-dev-key-123"), std::string::npos);
}

TEST_F(LocalServicesTest, SocialPlatformInitialisesAtOnce) {
  Services::LocalSocialPlatform fb;
  bool called = false;
  EXPECT_FALSE(fb.IsInitialized());
  // The callback stores the state it sees, so a true value shows both that it ran before
  // Initialize returned and that the platform already counted as initialised by then.
  fb.Initialize([&] { called = fb.IsInitialized(); });
  EXPECT_TRUE(called);
}

}  // namespace
