/*
 * Feeds argument lists to the command-line code and checks the exit code, the message and the
 * options that come back. Arguments go through ParseCommandLine first; ValidateOptions then checks
 * the parsed options against the file system and fills in a headless run's frame count, while
 * ChooseSeed settles the seed. In both checking stages an empty optional means the run may go on,
 * and a refusal gives kExitUsage with its reason on the error stream. File checks use temporary
 * folders, and the one test that changes environment variables puts them back.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/common/TestEngine.h"

namespace hr::app {
namespace {

// An empty code differs from a code of zero: --help yields kExitOk and so ends the launch, while
// an empty code lets it continue. Tests therefore check EXPECT_FALSE(p.code) for acceptance, which
// looks at whether a code is present, not at its value.
struct Parsed {
  std::optional<int> code;
  Options options;
  std::string err;
};

// Takes the list by value because the program name is put in front, as argv[0] would be; callers
// pass the options alone. What goes to the normal output stream is dropped, and just the error
// text is kept.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "hooprun");
  Parsed p;
  std::ostringstream out, err;
  p.code = ParseCommandLine(static_cast<int>(args.size()), args.data(), p.options, out, err);
  p.err = err.str();
  return p;
}

TEST(CommandLineTest, NumbersOutsideTheirRangeAreRefusedNamingTheOptionAndTheRange) {
  struct Case {
    std::vector<const char*> args;
    std::string message;  // empty: accepted
  } cases[] = {
      {{"--frames", "0"}, ""},
      {{"--frames", "2147483647"}, ""},
      {{"--seed", "18446744073709551615"}, ""},
      {{"--frames", "abc"}, "hooprun: --frames: expected a whole number from 0 to 2147483647, got 'abc'\n"},
      {{"--frames", "2147483648"}, "--frames: expected a whole number from 0 to 2147483647, got '2147483648'"},
      {{"--frames", "-5"}, "--frames: expected a whole number from 0 to 2147483647"},
      {{"--frames", "1.5"}, "--frames: expected a whole number"},
      {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615, got '-1'"},
      {{"--seed", "100000000000000000000000"}, "--seed: expected a whole number from 0 to 18446744073709551615"},
      {{"--seed", " 7"}, "--seed: expected a whole number"},
      {{"--seed", "\x1b[2J"}, "got '\\x1b[2J'"},
      {{"--no-such-option"}, "hooprun: "},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    // The size check is needed for the entry that has an option and no value, where args[1] would
    // be out of bounds.
    SCOPED_TRACE(std::string(c.args[0]) + " " + (c.args.size() > 1 ? c.args[1] : ""));
    if (c.message.empty()) {
      EXPECT_FALSE(p.code) << p.err;
    } else {
      EXPECT_EQ(p.code, kExitUsage);
      // The expected text is searched for as a substring, so an entry may give just the part of
      // the message that matters to it.
      EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
      EXPECT_LT(p.err.size(), 200u) << "a short message";
    }
  }
  // This is the largest 64-bit unsigned value, so a seed passed through a signed integer or a
  // double on its way would not come back equal.
  EXPECT_EQ(Parse({"--frames", "12", "--seed", "18446744073709551615"}).options.seed, 18446744073709551615ull);
  EXPECT_EQ(Parse({"--frames", "12"}).options.frames, 12);
  EXPECT_EQ(Parse({"--help"}).code, kExitOk);
}

// Without --seed every launch draws another seed; --seed, even 0, keeps its own; a replay keeps its
// session's (read later from the file).
TEST(CommandLineTest, ARunWithoutASeedDrawsOneAndASeededRunKeepsItsOwn) {
  // Parses, then draws, in the order ChooseSeed needs: it has to see which options were given. The
  // check inside is an EXPECT because gtest's ASSERT macros return without a value and cannot be
  // used in a lambda that returns one.
  auto chosen = [](std::vector<const char*> args) {
    Parsed p = Parse(std::move(args));
    EXPECT_FALSE(p.code) << p.err;
    ChooseSeed(p.options);
    return p.options.seed;
  };
  EXPECT_EQ(chosen({"--seed", "0"}), 0u);
  EXPECT_EQ(chosen({"--seed", "42"}), 42u);
  // The file s.json is never created here; parsing and choosing a seed succeed without it, and the
  // seed stays at 0.
  EXPECT_EQ(chosen({"--replay", "s.json"}), 0u);
  const uint64_t a = chosen({}), b = chosen({}), c = chosen({"--autoplay", "1"});
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, 0u);
}

TEST(CommandLineTest, AScreenshotPathThatCannotTakeTheCaptureIsRefusedBeforeTheRun) {
  test::TempDir dir;
  // One folder has something in it and the other has nothing, so the refusal is shown not to
  // depend on the contents.
  std::filesystem::create_directories(dir.Path() / "full" / "keep");
  std::filesystem::create_directories(dir.Path() / "empty");
  std::ofstream(dir.Path() / "old.png") << "old";
  struct Case {
    std::filesystem::path path;
    std::string message;
  } cases[] = {
      {dir.Path() / "full", "is a folder"},
      {dir.Path() / "empty", "is a folder"},
      {dir.Path() / "missing" / "x.png", "its folder " + (dir.Path() / "missing").string() + " does not exist"},
      {dir.Path() / "old.png" / "x.png", "its folder " + (dir.Path() / "old.png").string() + " does not exist"},
      {"/dev/null", "is not a regular file"},
      {dir.Path() / "old.png", ""},
      {dir.Path() / "new.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Fresh options for each path, because ValidateOptions writes to them: frames starts unset and
    // becomes 600 for an accepted headless capture.
    Options o;
    o.headless = true;
    o.screenshot = c.path;
    std::ostringstream err;
    const auto code = ValidateOptions(o, err);
    if (c.message.empty()) {
      EXPECT_FALSE(code) << err.str();
      EXPECT_EQ(o.frames, 600);
    } else {
      EXPECT_EQ(code, kExitUsage);
      EXPECT_NE(err.str().find("--screenshot " + c.path.string() + ": " + c.message), std::string::npos) << err.str();
    }
  }
  // Nothing was touched by the checks.
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "full" / "keep"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "empty"));
  Options zero;
  zero.headless = true;
  // Zero frames is a valid number to the parser, as the first test shows, but together with a
  // screenshot it is refused here, even though the path itself is accepted above.
  zero.frames = 0;
  zero.screenshot = dir.Path() / "new.png";
  std::ostringstream err;
  EXPECT_EQ(ValidateOptions(zero, err), kExitUsage);
}

TEST(CommandLineTest, TheSafeAreaIsFourWholeNumbersOfPixels) {
  struct Case {
    const char* text;
    std::optional<Screen::Insets> want;
  } cases[] = {
      {"132,102,0,0", Screen::Insets{132, 102, 0, 0}},
      {"0,0,0,0", Screen::Insets{}},
      {"1,2,3,4", Screen::Insets{1, 2, 3, 4}},
      {"1,2,3", std::nullopt},
      {"1,2,3,4,5", std::nullopt},
      {"1,2,,4", std::nullopt},
      {"1,-2,3,4", std::nullopt},
      {"1, 2,3,4", std::nullopt},
      {"1.5,2,3,4", std::nullopt},
      {"100001,0,0,0", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The text is tried on ParseInsets directly and then through the option, so both must agree.
    // "0,0,0,0" must give a present value of four zeros, which is not the same as the unset
    // optional checked at the end.
    EXPECT_EQ(ParseInsets(c.text), c.want);
    const Parsed p = Parse({"--safe-area", c.text});
    if (c.want) {
      EXPECT_FALSE(p.code) << p.err;
      EXPECT_EQ(p.options.safeArea, c.want);
    } else {
      EXPECT_EQ(p.code, kExitUsage);
      EXPECT_NE(p.err.find("--safe-area: expected four whole numbers"), std::string::npos) << p.err;
    }
  }
  EXPECT_FALSE(Parse({}).options.safeArea) << "unset: the platform's insets stay";
}

// Whether a window opens is found by opening it: no display variable makes a run headless, and only
// a headless run gets a frame count of its own.
TEST(CommandLineTest, NoDisplayVariableIsSniffedAndGlesComesFromTheFlagOrTheEnvironment) {
  // Whether the variable existed is kept apart from its text, since a variable set to nothing must
  // be restored as set. The text is copied into a string because the pointer from getenv may not
  // survive later changes to the environment.
  struct Env {
    const char* name;
    std::string was;
    bool had;
  } env[] = {{"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}, {"HOOPRUN_GLES", "", false}};
  for (Env& e : env)
    if (const char* v = std::getenv(e.name)) e.was = v, e.had = true;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("HOOPRUN_GLES");
  std::ostringstream err;
  Options o = Parse({}).options;
  EXPECT_FALSE(ValidateOptions(o, err));
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.frames, -1) << "a window runs until it is closed";
  EXPECT_FALSE(o.gles);
  EXPECT_TRUE(Parse({"--gles"}).options.gles);
  setenv("HOOPRUN_GLES", "1", 1);
  Options fromEnv = Parse({}).options;
  EXPECT_FALSE(ValidateOptions(fromEnv, err));
  EXPECT_TRUE(fromEnv.gles);
  // Being set is not enough to turn GLES on: the value "0" leaves it off.
  setenv("HOOPRUN_GLES", "0", 1);
  Options off = Parse({}).options;
  EXPECT_FALSE(ValidateOptions(off, err));
  EXPECT_FALSE(off.gles);
  // The environment belongs to the whole process, so leaving it changed would affect tests that
  // run later.
  for (const Env& e : env) {
    if (e.had)
      setenv(e.name, e.was.c_str(), 1);
    else
      unsetenv(e.name);
  }
}

// The bot, record and replay options: what is refused at once and what a driven run keeps.
TEST(CommandLineTest, BotAndReplayOptionsAreCheckedBeforeTheRun) {
  test::TempDir dir;
  // These strings are named locals because the cases below store their c_str() pointers, which
  // must stay valid until the loop ends.
  const std::string session = (dir.Path() / "s.json").string();
  std::ofstream(session) << "{}";
  const std::string missing = (dir.Path() / "none.json").string();
  const std::string badFolder = (dir.Path() / "no" / "r.jsonl").string();
  const std::string report = (dir.Path() / "r.json").string();
  // The same file as report, spelled with an extra "." folder. Neither spelling exists on disk, so
  // the clash must be found from the paths alone.
  const std::string sameReport = (dir.Path() / "." / "r.json").string();
  struct Case {
    std::vector<const char*> args;
    std::string message;  // empty: accepted
  } cases[] = {
      {{"--autoplay", "3", "--bot-skill", "0.25", "--report", session.c_str()}, ""},
      {{"--autoplay", "1", "--bot-skill", "1"}, ""},
      {{"--autoplay", "1", "--bot-skill", ".5"}, ""},
      {{"--replay", session.c_str()}, ""},
      {{"--level", "4"}, ""},
      {{"--autoplay", "0"}, "--autoplay: expected at least one level"},
      {{"--autoplay", "-2"}, "--autoplay: expected a whole number"},
      {{"--autoplay", "1", "--bot-skill", "1.5"}, "--bot-skill: expected a number from 0 to 1, got '1.5'"},
      {{"--autoplay", "1", "--bot-skill", "-0.1"}, "--bot-skill: expected a number from 0 to 1"},
      {{"--autoplay", "1", "--bot-skill", "nan"}, "--bot-skill: expected a number from 0 to 1"},
      {{"--level", "x"}, "--level: expected a whole number"},
      {{"--replay", session.c_str(), "--seed", "3"}, "--replay plays the session as recorded"},
      {{"--replay", session.c_str(), "--autoplay", "1"}, "--replay plays the session as recorded"},
      {{"--replay", session.c_str(), "--level", "2"}, "--replay plays the session as recorded"},
      {{"--replay", missing.c_str()}, "--replay " + missing + ": no such file"},
      {{"--report", session.c_str()}, "--report needs --autoplay or --replay"},
      {{"--autoplay", "1", "--record", badFolder.c_str()}, "--record " + badFolder + ": its folder"},
      {{"--autoplay", "1", "--report", dir.Path().c_str()}, "is a folder"},
      {{"--replay", dir.Path().c_str()}, "--replay " + dir.Path().string() + ": is a folder, not a session file"},
      {{"--bot-skill", "0.5"}, "--bot-skill needs --autoplay"},
      {{"--replay", session.c_str(), "--bot-skill", "0.5"}, "--bot-skill needs --autoplay"},
      {{"--autoplay", "1", "--record", report.c_str(), "--report", report.c_str()},
       "--record and --report name the same file " + report},
      {{"--autoplay", "1", "--record", report.c_str(), "--report", sameReport.c_str()},
       "--record and --report name the same file"},
      {{"--replay", session.c_str(), "--report", session.c_str()}, "--replay and --report name the same file"},
      {{"--autoplay", "1", "--record", report.c_str(), "--screenshot", report.c_str(), "--frames", "5"},
       "--record and --screenshot name the same file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Parsed p = Parse(c.args);
    std::ostringstream err;
    std::optional<int> code = p.code;
    // A refusal can come from either stage, so validation runs just when parsing let the options
    // through, and the messages of both are joined before the search. Headless is set so that the
    // frame check below means something: an ordinary headless run would get a count of its own,
    // while a driven one must stay at -1.
    if (!code) {
      p.options.headless = true;
      code = ValidateOptions(p.options, err);
    }
    const std::string said = p.err + err.str();
    if (c.message.empty()) {
      EXPECT_FALSE(code) << said;
      // A driven run ends by itself: no frame cap is put on it.
      if (p.options.autoplay > 0 || !p.options.replay.empty()) {
        EXPECT_EQ(p.options.frames, -1);
      }
    } else {
      EXPECT_EQ(code, kExitUsage);
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
  }
  EXPECT_FLOAT_EQ(Parse({"--autoplay", "1", "--bot-skill", "0.25"}).options.botSkill, 0.25f);
  EXPECT_FLOAT_EQ(Parse({"--autoplay", "1"}).options.botSkill, 0.7f);
}

}  // namespace
}  // namespace hr::app
