/*
 * Exercises the player's record and the component that stamps it with the time of last play. The
 * first fixture drives a record directly: currency arithmetic, best scores, dates, and the round
 * trip through a JSON file, including files that are damaged or partly unreadable. The second
 * sends focus, pause and quit events through the engine and looks at the shared record that
 * GameSave hands out. Both point the persistent data path at the test's own folder before anything
 * is saved. Tests that depend on time fix the clock with SetFakeNow, so the expected dates can be
 * taken from DateTime::Now().
 */
#include "game/screens/UserSave.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "engine/platform/Application.h"
#include "game/core/GameSettings.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserTracker.h"
#include "tests/common/TestEngine.h"

namespace user_save_test {

using Loc = UserSave::EconomyLocation;

class UserSaveTest : public hr::test::EngineTest {
 protected:
  // The listener stores the delay it is given, one entry per notification, so a test can check
  // both how often listeners were called and with what value.
  UserSaveTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    save.OnCurrencyUpdate.Add([this](float delay) { notified.push_back(delay); });
  }
  UserSave save;
  std::vector<float> notified;
};

// A far negative balance such as -200000 reads as INT_MAX, while a small one such as -5 reads as
// it is. Gaining 0 on top of -5 leaves a stored balance of 0, so a change also lifts a negative
// balance to the floor.
TEST_F(UserSaveTest, StoredBalanceReadsAndClamps) {
  save.SetRawCurrency(-200000);
  EXPECT_EQ(save.Currency(), INT_MAX);
  save.SetRawCurrency(-5);
  EXPECT_EQ(save.Currency(), -5);
  save.GainCurrency(0, Loc::Undefined);
  EXPECT_EQ(save.RawCurrency(), 0);
}

// The multiply rows pin rounding of halves to the even neighbour: 5 x 1.5 = 7.5 gives 8, but 3 x
// 1.5 = 4.5 gives 4. The gain row 2147483640 + 10 would pass INT_MAX by 3 and has to stop there
// instead of wrapping.
TEST_F(UserSaveTest, CurrencyOperations) {
  enum Op { Pay, PayForced, Gain, Multiply };
  struct Case {
    const char* name;
    int32_t balance;
    Op op;
    // A double holds both the whole amounts and the factors; each operation casts it to the type
    // it takes.
    double amount;
    bool succeeds;
    int32_t after;
    // Null in the rows that succeed, which is fine because the message is read in the refused
    // branch alone.
    const char* message;  // logged when refused
    hr::LogType level;
  } cases[] = {
      {"pay zero", 10, Pay, 0, true, 10, nullptr, hr::LogType::Log},
      {"pay", 100, Pay, 40, true, 60, nullptr, hr::LogType::Log},
      {"pay too much", 100, Pay, 150, false, 100, "Cant pay", hr::LogType::Log},
      {"forced pay floors at 0", 100, PayForced, 150, true, 0, nullptr, hr::LogType::Log},
      {"negative pay", 100, Pay, -1, false, 100, "you try to pay a negative amount", hr::LogType::Error},
      {"negative forced pay", 100, PayForced, -1, false, 100, "you try to pay a negative amount", hr::LogType::Error},
      {"gain saturates", 2147483640, Gain, 10, true, INT_MAX, nullptr, hr::LogType::Log},
      {"gain zero", 5, Gain, 0, true, 5, nullptr, hr::LogType::Log},
      {"negative gain", 5, Gain, -3, false, 5, "you try to gain a negative amount", hr::LogType::Error},
      {"multiply 1 refused", 5, Multiply, 1.0, false, 5, "you try to multiply to less than 100%", hr::LogType::Error},
      {"multiply below 1", 5, Multiply, 0.5, false, 5, "you try to multiply to less than 100%", hr::LogType::Error},
      {"7.5 rounds to 8", 5, Multiply, 1.5, true, 8, nullptr, hr::LogType::Log},
      {"4.5 rounds to 4", 3, Multiply, 1.5, true, 4, nullptr, hr::LogType::Log},
      {"multiply saturates", 2000000000, Multiply, 3, true, INT_MAX, nullptr, hr::LogType::Log},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    save.SetRawCurrency(c.balance);
    // Set again for each row, since a successful change resets it to 0. The list and the log are
    // cleared too, so that an earlier row's notification or message cannot satisfy this one.
    save.updateCurrencyDelay = 2;
    notified.clear();
    log.Clear();
    bool ok = true;
    switch (c.op) {
      case Pay:
        ok = save.PayCurrency(static_cast<int32_t>(c.amount), Loc::Undefined, false);
        break;
      case PayForced:
        ok = save.PayCurrency(static_cast<int32_t>(c.amount), Loc::Undefined, true);
        break;
      case Gain:
        save.GainCurrency(static_cast<int32_t>(c.amount), Loc::Undefined);
        break;
      case Multiply:
        save.MultiplyCurrency(static_cast<float>(c.amount), Loc::Undefined);
        break;
    }
    // The gain and multiply calls give no result to compare; their outcome shows in the balance,
    // the notification and the log.
    if (c.op == Pay || c.op == PayForced) {
      EXPECT_EQ(ok, c.succeeds);
    }
    EXPECT_EQ(save.Currency(), c.after);
    if (c.succeeds) {
      // Exactly one notification is expected, even for paying or gaining zero, which leaves the
      // balance unchanged.
      EXPECT_EQ(notified, std::vector<float>{2});  // the pending delay goes to the listeners
      EXPECT_EQ(save.updateCurrencyDelay, 0);
    } else {
      EXPECT_TRUE(notified.empty());
      EXPECT_EQ(save.updateCurrencyDelay, 2);  // kept for the next successful change
      EXPECT_TRUE(log.Contains(c.level, c.message));
    }
  }
}

// With 20 levels and a loop that restarts at index 5, each loop adds 15 levels. One loop at level
// 9 gives 15 + 9 = 24, and two loops at level 7 give 30 + 7 = 37. The last case would overflow and
// saturates.
TEST_F(UserSaveTest, CumulatedLevel) {
  GameSettings settings;
  settings.LevelCount = 20;
  settings.loopStartLevelIndex = 5;
  settings.Initialize();
  struct Case {
    int32_t loops, lastLevel, expected;
  } cases[] = {{0, 0, 0}, {0, 7, 7}, {1, 5, 20}, {1, 9, 24}, {2, 7, 37}, {INT_MAX, INT_MAX, INT_MAX}};
  for (const auto& c : cases) {
    save.LevelLoopCount = c.loops;
    save.LastLevel = c.lastLevel;
    EXPECT_EQ(save.CumulatedLevel(), c.expected) << c.loops << "/" << c.lastLevel;
  }
}

// An equal score is refused as well as a lower one, and a refusal leaves the stored best
// untouched.
TEST_F(UserSaveTest, BestScoresKeepOnlyStrictlyGreater) {
  EXPECT_TRUE(save.AddNewPoliceCrashScore(3));
  EXPECT_FALSE(save.AddNewPoliceCrashScore(3));
  EXPECT_EQ(save.bestPoliceCrashCount, 3);
  EXPECT_TRUE(save.AddNewDistanceTraveledScore(1.5f));
  EXPECT_FALSE(save.AddNewDistanceTraveledScore(1.0f));
  EXPECT_EQ(save.bestDistanceTraveled, 1.5f);
}

// The whole text is compared, so adding, renaming or reordering a saved field breaks this test.
// The pending currency delay is not part of the file.
TEST_F(UserSaveTest, TheFileIsTheCompactJsonOfTheFieldsInOrder) {
  save.saveConfig.fileName = "user";
  save.SessionCount = 3;
  save.LastTimePlayed.sDate = "2026-01-02 03:04:05";
  save.LastLevel = 4;
  save.LevelToLoad = 5;
  save.LevelLoopCount = 1;
  save.Round = 9;
  save.bestPoliceCrashCount = 2;
  save.bestDistanceTraveled = 0.25f;
  save.GainCurrency(1234, Loc::Undefined);
  save.Save();
  std::ifstream in(dataDir.Path() / "user.save");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            R"({"saveConfig":{"directoryMode":0,"directory":"","fileName":"user","fileExtension":"save"},)"
            R"("SessionCount":3,"LastTimePlayed":{"sDate":"2026-01-02 03:04:05"},"LastLevel":4,"LevelToLoad":5,)"
            R"("LevelLoopCount":1,"Round":9,"bestPoliceCrashCount":2,"bestDistanceTraveled":0.25,"currency":1234})");

  // A new record needs the same file name before Load, because the path is built from its
  // saveConfig.
  UserSave back;
  back.saveConfig.fileName = "user";
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(back.SessionCount, 3);
  EXPECT_EQ(back.Round, 9);
  EXPECT_EQ(back.Currency(), 1234);
  EXPECT_EQ(back.LastTimePlayed.Get().ToString(), "2026-01-02 03:04:05");
}

// The text breaks off after the key "Round", so it is not valid JSON. The file says 4 sessions and
// memory says 8; the expected 0 shows that neither survives, while the best score in memory does.
TEST_F(UserSaveTest, AnUnreadableFileResetsTheProgressButNotTheBestScores) {
  hr::DateTime::SetFakeNow(1800000000);
  save.saveConfig.fileName = "user";
  { std::ofstream(dataDir.Path() / "user.save") << R"({"SessionCount":4,"Round")"; }
  save.SessionCount = 8;
  save.Round = 2;
  save.bestPoliceCrashCount = 6;
  save.SetRawCurrency(50);
  EXPECT_FALSE(save.Load());
  EXPECT_EQ(save.SessionCount, 0);
  EXPECT_EQ(save.Round, 0);
  EXPECT_EQ(save.Currency(), 0);
  EXPECT_EQ(save.bestPoliceCrashCount, 6);
  EXPECT_EQ(save.LastTimePlayed.sDate, hr::DateTime::Now().ToString());
  hr::DateTime::SetFakeNow(std::nullopt);
}

// The second text is well formed but names a day that does not exist; it has to be refused, not
// rolled over into March.
TEST_F(UserSaveTest, AnUnparsableDateGivesNowAndIsReported) {
  hr::DateTime::SetFakeNow(1800000000);
  for (const char* text : {"yesterday-ish", "2024-02-31 10:00:00"}) {
    SCOPED_TRACE(text);
    SerializedDate d;
    d.sDate = text;
    EXPECT_EQ(d.Get().ToString(), hr::DateTime::Now().ToString());
    EXPECT_TRUE(log.Contains(hr::LogType::Error, std::string("cant parse ") + text));
  }
  hr::DateTime::SetFakeNow(std::nullopt);
}

// Both a T separator and a missing time are accepted, the latter as midnight. 2024 is a leap year,
// so 29 February is a real date here.
TEST_F(UserSaveTest, AnIsoDateOrADateAloneReadsBack) {
  SerializedDate d;
  d.sDate = "2024-02-29T10:11:12";
  EXPECT_EQ(d.Get().ToString(), "2024-02-29 10:11:12");
  d.sDate = "2024-02-29";
  EXPECT_EQ(d.Get().ToString(), "2024-02-29 00:00:00");
  EXPECT_FALSE(log.Contains("cant parse"));
}

// Reads in binary so the bytes compare unchanged. A file that cannot be opened gives an empty
// string.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each row spoils one member: a string where a number belongs, 4294967296 which is one past the
// 32-bit unsigned range, and a number where an object belongs. Load still returns true, and the
// members around the bad one keep their values.
TEST_F(UserSaveTest, AMemberThatDoesNotReadKeepsItsDefaultAndTheRestIsKept) {
  save.saveConfig.fileName = "user";
  const auto file = dataDir.Path() / "user.save";
  struct Case {
    const char* text;
    const char* badMember;
    int32_t sessions;
  } cases[] = {
      {R"({"SessionCount":"7","LevelToLoad":12,"currency":900})", "SessionCount", 0},
      {R"({"SessionCount":3,"LevelToLoad":12,"currency":900,"Round":4294967296})", "Round", 3},
      {R"({"SessionCount":3,"LastTimePlayed":5,"LevelToLoad":12,"currency":900})", "LastTimePlayed", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    { std::ofstream(file) << c.text; }
    UserSave loaded;
    loaded.saveConfig.fileName = "user";
    log.Clear();
    EXPECT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.SessionCount, c.sessions);
    EXPECT_EQ(loaded.LevelToLoad, 12);
    EXPECT_EQ(loaded.Currency(), 900);
    EXPECT_TRUE(log.Contains(hr::LogType::Error, fmt::format("{}: field '{}'", file.string(), c.badMember)));
    // The rows share one file name, so the copy must be replaced on each pass to match the current
    // text.
    EXPECT_EQ(Slurp(file.string() + ".bad"), c.text) << "the file is still copied aside";
    // Saving after a partial load must write back the members that did read, or one bad member
    // would cost the player the rest.
    ASSERT_TRUE(loaded.Save());
    EXPECT_NE(Slurp(file).find(R"("LevelToLoad":12)"), std::string::npos);
    EXPECT_NE(Slurp(file).find(R"("currency":900)"), std::string::npos);
  }
}

TEST_F(UserSaveTest, TheRecordIsSavedToTheFileItWasLoadedFromWhateverItsSaveConfigSays) {
  save.saveConfig.fileName = "user";
  const auto file = dataDir.Path() / "user.save";
  // A sibling of the data folder, named after it, so a save that followed the stored directory
  // would show up outside the test's folder.
  const auto victim = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + "-victim");
  const std::string hostile =
      fmt::format(R"({{"directoryMode":1,"directory":"{}","fileName":"","fileExtension":"profile"}})", victim.string());
  { std::ofstream(file) << R"({"saveConfig":)" << hostile << R"(,"SessionCount":5})"; }
  // Each start reads what the one before it wrote, so the count goes from 5 to 8 only if the saves
  // reach the loaded file. Saving twice per start checks that the first save does not change where
  // the second goes.
  for (int start = 1; start <= 3; ++start) {
    UserSave run;
    run.saveConfig.fileName = "user";
    ASSERT_TRUE(run.Load());
    run.IncrementSessionCount();
    ASSERT_TRUE(run.Save());
    ASSERT_TRUE(run.Save());
  }
  EXPECT_FALSE(std::filesystem::exists(victim));
  const std::string text = Slurp(file);
  EXPECT_NE(text.find(R"("SessionCount":8)"), std::string::npos) << text;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind(R"({"saveConfig":)" + hostile + ",", 0), 0u) << "the member stays as the file had it";
}

// The count saturates at INT_MAX instead of overflowing; a negative count is simply raised by one.
TEST_F(UserSaveTest, TheSessionCountStopsAtTheLargestValue) {
  for (auto [from, to] : {std::pair{0, 1}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}, {-3, -2}}) {
    save.SessionCount = from;
    save.IncrementSessionCount();
    EXPECT_EQ(save.SessionCount, to) << from;
  }
}

class UserTrackerTest : public hr::test::EngineTest {
 protected:
  // The clock is fixed before the component is created, because the session is timed from that
  // moment.
  UserTrackerTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    hr::DateTime::SetFakeNow(1800000000);
    tracker = &hr::GameObject::Create("UserTracker").AddComponent<UserTracker>();
    tracker->OnUserActivityChange.Add([this](bool a) { changes.push_back(a); });
  }
  UserTracker* tracker = nullptr;
  std::vector<bool> changes;
};

// Focus is lost at second 10 and reported lost again at 20. At second 25 the inactivity is 5, not
// 15, so the repeated report moved the stamp, and listeners heard it as well. The activity time
// reads 0 while the user is away.
TEST_F(UserTrackerTest, FocusAndPauseReportsStampAndRaiseEveryTime) {
  EXPECT_FALSE(tracker->IsUserActive());
  EXPECT_EQ(UserTracker::Instance(), tracker);
  engine->SendApplicationFocus(true);
  hr::DateTime::SetFakeNow(1800000010);
  engine->SendApplicationFocus(false);
  EXPECT_EQ(tracker->InactivityDuration(), 0);
  hr::DateTime::SetFakeNow(1800000020);
  engine->SendApplicationFocus(false);
  EXPECT_FALSE(tracker->IsUserActive());
  EXPECT_EQ(tracker->LastInactiveDate().ToUnixSeconds(), hr::DateTime::Now().ToUnixSeconds());
  hr::DateTime::SetFakeNow(1800000025);
  EXPECT_EQ(tracker->InactivityDuration(), 5);
  EXPECT_EQ(tracker->ActivityDuration(), 0);
  EXPECT_EQ(tracker->SessionDuration(), 25);
  EXPECT_EQ(changes, (std::vector<bool>{true, false, false}));
}

// The session runs from creation at 0 and gives 1.5; activity runs from the focus at 0.25 and
// gives 1.25. These fractions are exact in binary, so the comparisons need no wide tolerance.
TEST_F(UserTrackerTest, DurationsKeepTheirFractionOfASecond) {
  hr::DateTime::SetFakeNow(1800000000.25);
  engine->SendApplicationFocus(true);
  hr::DateTime::SetFakeNow(1800000001.5);
  EXPECT_DOUBLE_EQ(tracker->SessionDuration(), 1.5);
  EXPECT_DOUBLE_EQ(tracker->ActivityDuration(), 1.25);
  engine->SendApplicationFocus(false);
  hr::DateTime::SetFakeNow(1800000001.625);
  EXPECT_DOUBLE_EQ(tracker->InactivityDuration(), 0.125);
  EXPECT_DOUBLE_EQ(tracker->ActivityDuration(), 0);
  EXPECT_EQ(tracker->LastInactiveDate(), hr::DateTime::Now());  // dates keep whole seconds
}

TEST_F(UserTrackerTest, PauseAndQuitSaveTheTimeOfLastPlay) {
  const auto path = GameSave::GetUserSave()->saveConfig.GetFilePath();
  engine->SendApplicationPause(false);
  EXPECT_FALSE(std::filesystem::exists(path));  // resuming saves nothing
  engine->SendApplicationPause(true);
  EXPECT_TRUE(std::filesystem::exists(path));
  const std::string pausedAt = hr::DateTime::Now().ToString();
  EXPECT_EQ(GameSave::GetUserSave()->LastTimePlayed.sDate, pausedAt);
  EXPECT_TRUE(log.Contains(hr::LogType::Log, "save with last time played = " + pausedAt));

  bool quit = false;
  // The clock moves on so that the stamp made at quit differs from the one made at pause.
  hr::DateTime::SetFakeNow(1800000030);
  const std::string quitAt = hr::DateTime::Now().ToString();
  tracker->OnPlayerQuitApp.Add([&] {
    quit = true;
    // The record is already saved when the listeners hear of the quit.
    EXPECT_EQ(GameSave::GetUserSave()->LastTimePlayed.sDate, quitAt);
    EXPECT_TRUE(log.Contains(hr::LogType::Log, "save with last time played = " + quitAt));
  });
  engine->SendApplicationQuit();
  // Without this flag, a listener that never ran would skip its checks unnoticed.
  EXPECT_TRUE(quit);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(UserTrackerTest, AQuitWhoseSaveFailsDoesNotClaimTheRecordWasSaved) {
  UserSave* save = GameSave::GetUserSave();
  // A folder in the record file's place: it cannot be read, so it is not saved over.
  std::filesystem::create_directories(std::filesystem::path(save->saveConfig.GetFilePath()) / "x");
  // Load has to meet the unreadable path first, since the later save is refused on account of that
  // failed read.
  save->Load();
  engine->SendApplicationQuit();
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "[Save] Error, not saving over"));
  EXPECT_FALSE(log.Contains("save with last time played"));
}

}  // namespace user_save_test
