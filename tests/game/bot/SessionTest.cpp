/*
 * Checks the files a bot session is recorded in, from the text format down to the touches played
 * back from it. A sample session is written, read back and damaged in many ways, and the helpers
 * for base64, UTF-8 and file names are tested on their own. The replay test runs an engine with
 * scripted pushes, records the touches each frame showed, then plays the recording into a second
 * engine and compares frame by frame. The last test pins the text of a level report line.
 */
#include "game/bot/Session.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/input/InputSource.h"
#include "game/bot/LevelReport.h"
#include "tests/common/TestEngine.h"

namespace hr::bot {
namespace {

// The session the file tests start from. The refusal cases edit its written text by searching for
// these values, and their messages name touches by index, so changing a value or the order of the
// touches here means changing those cases too. The step keeps its default.
SessionFile Sample() {
  SessionFile s;
  s.build = "9.9.9";
  // The largest 64-bit unsigned value: a reader that went through a signed integer or a double
  // could not return it exactly.
  s.seed = 18446744073709551615ull;
  s.level = 4;
  s.autoplay = 2;
  s.botSkill = 0.3f;
  s.frames = 100;
  s.startFiles = {{"UserSave.save", "{\"Round\":3}"}, {"prefs.json", "{}"}};
  // Frames never go down but may repeat: fingers 0 and 1 both have a touch on frame 9. The last,
  // 40, is below the 100 frames of the session.
  s.touches = {{3, 0, TouchPhase::Began, {10.5f, 20.25f}},
               {9, 0, TouchPhase::Moved, {11, 21}},
               {9, 1, TouchPhase::Began, {300, 400}},
               {12, 0, TouchPhase::Ended, {11, 21}},
               {40, 1, TouchPhase::Canceled, {300, 400}}};
  return s;
}

TEST(SessionFileTest, WrittenSessionReadsBackTheSame) {
  const SessionFile in = Sample();
  SessionFile out;
  std::string error;
  ASSERT_TRUE(FromJson(ToJson(in), "9.9.9", out, error)) << error;
  EXPECT_EQ(out.seed, in.seed);
  EXPECT_EQ(out.level, 4);
  EXPECT_EQ(out.autoplay, 2);
  EXPECT_FLOAT_EQ(out.botSkill, 0.3f);
  EXPECT_FLOAT_EQ(out.step, in.step);
  EXPECT_EQ(out.frames, 100);
  EXPECT_EQ(out.startFiles, in.startFiles);
  ASSERT_EQ(out.touches.size(), in.touches.size());
  for (size_t i = 0; i < in.touches.size(); ++i) {
    EXPECT_EQ(out.touches[i].frame, in.touches[i].frame);
    EXPECT_EQ(out.touches[i].finger, in.touches[i].finger);
    EXPECT_EQ(out.touches[i].phase, in.touches[i].phase);
    EXPECT_EQ(out.touches[i].position, in.touches[i].position);
  }
  // Byte for byte the same file again: a replay's own recording can be compared with the original.
  EXPECT_EQ(ToJson(out), ToJson(in));
}

TEST(SessionFileTest, MalformedOrMismatchedFilesAreRefusedNamingWhatIsWrong) {
  const std::string good = ToJson(Sample());
  // Replaces the first match only and fails the test when the text is not found, so a change in
  // the written layout cannot quietly turn a case into the good file. Where a member gets a new
  // value in front of an array, as with touches, the old array is kept under the name x so that
  // the text stays valid JSON.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    // A part of the expected error, which names the path to the faulty member. Touch frames are
    // bounded by the session and by the touch before: with 100 frames the first may be 0 to 99,
    // while touches[3] follows one on frame 9, so 8 is refused and the range given is 9 to 99.
    std::string message;
  } cases[] = {
      {"{\"format\": ", "not valid JSON: line 1"},
      {"[1, 2]", "expected a session object"},
      {with("\"hooprun-session\"", "\"other\""), "format: expected \"hooprun-session\", got \"other\""},
      {with("\"version\": 1", "\"version\": 2"), "version: the file is version 2, this build reads version 1"},
      {with("\"version\": 1", "\"version\": \"1\""), "version: expected a whole number"},
      {with("\"9.9.9\"", "\"1.0.0\""), "build: recorded by build 1.0.0, this is build 9.9.9"},
      {with("\"seed\": 18446744073709551615", "\"seed\": -3"), "seed: expected a whole number from 0"},
      {with("\"step\": 0.016666668", "\"step\": 0"), "step: expected (0, 1] seconds"},
      {with("\"frames\": 100,", ""), "frames: is missing"},
      {with("\"UserSave.save\"", "\"../UserSave.save\""),
       "\"../UserSave.save\" is not a plain name inside the data folder"},
      {with("\"prefs.json\": \"{}\"", "\"prefs.json\": 5"), "startFiles.prefs.json: expected a string or {\"base64\""},
      {with("\"prefs.json\": \"{}\"", "\"prefs.json\": {\"base64\": \"Zh==\"}"),
       "startFiles.prefs.json.base64: not base64"},
      {with("\"prefs.json\": \"{}\"", "\"prefs.json\": {\"base64\": 3}"),
       "startFiles.prefs.json.base64: expected a string"},
      {with("\"prefs.json\": \"{}\"", "\"prefs.json\": {\"hex\": \"00\"}"), "startFiles.prefs.json.base64: is missing"},
      {with("\"prefs.json\": \"{}\"", "\"prefs.json\": {\"base64\": \"\", \"x\": 1}"),
       "startFiles.prefs.json: expected only the member \"base64\""},
      {with("\"touches\": [", "\"touches\": 7, \"x\": ["), "touches: expected an array"},
      {with("\"frame\":3,", "\"frame\":300,"), "touches[0].frame: expected 0 to 99, got 300"},
      {with("\"frame\":12,", "\"frame\":8,"), "touches[3].frame: expected 9 to 99, got 8"},
      {with("\"finger\":1,\"phase\":\"began\"", "\"finger\":32,\"phase\":\"began\""),
       "touches[2].finger: expected 0 to 31, got 32"},
      {with("\"phase\":\"moved\"", "\"phase\":\"wiggled\""), "touches[1].phase: expected began, moved"},
      {with("\"x\":10.5", "\"x\":\"left\""), "touches[0].x: expected a number"},
      {with("\"y\":20.25", "\"y\":1e300"), "touches[0].y: expected a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SessionFile out;
    // A marker value: were the session filled in while still being checked, a file refused late,
    // say at a touch, would already have replaced the 42.
    out.seed = 42;
    std::string error;
    EXPECT_FALSE(FromJson(c.text, "9.9.9", out, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(out.seed, 42u) << "a refused file leaves the session as it was";
  }
}

// Start files are bytes: a damaged record, a file in another encoding or with a NUL in it must come
// back exactly, text stays readable in the file, and writing never throws.
TEST(SessionFileTest, StartFilesOfAnyBytesReadBackExactly) {
  struct Case {
    const char* name;
    // The cases holding a NUL pass their length, 9 and 6, because a string built from the bare
    // literal would end at the first NUL.
    std::string bytes;
    bool asText;  // written as a readable string rather than base64
  } cases[] = {
      {"empty", "", true},
      {"json", R"({"Round":3,"name":"Zoë ⚽"})", true},
      {"nul-and-controls", std::string("a\0b\x01\x1b[31m", 9), true},
      {"latin-1", "caf\xe9", false},
      {"lone-continuation", "\x80", false},
      {"cut-in-a-character", "\xe2\x9a", false},
      {"overlong-slash", "\xc0\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"past-U10FFFF", "\xf4\x90\x80\x80", false},
      {"one-byte", "\xff", false},
      {"two-bytes", "\xff\xfe", false},
      {"utf-16-record", std::string("\xff\xfe{\0}\0", 6), false},
  };
  SessionFile in = Sample();
  // The case name serves as the file name too, so it has to be a plain name that the reader
  // accepts.
  for (const Case& c : cases) in.startFiles[c.name] = c.bytes;
  std::string text;
  ASSERT_NO_THROW(text = ToJson(in));
  SessionFile out;
  std::string error;
  ASSERT_TRUE(FromJson(text, "9.9.9", out, error)) << error;
  EXPECT_EQ(out.startFiles, in.startFiles);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The check is strict: 0xc0 0xaf spells a slash in two bytes where one is enough, 0xed 0xa0
    // 0x80 is the surrogate U+D800, and 0xf4 0x90 0x80 0x80 is U+110000, one past the last code
    // point. Control characters and NUL are valid and stay text.
    EXPECT_EQ(IsUtf8(c.bytes), c.asText);
    // Base64 files are written as an object, so a brace follows the name; text files have a quote
    // there. The quote before the name keeps "json" from matching inside "prefs.json".
    const bool encoded = text.find("\"" + std::string(c.name) + "\": {") != std::string::npos;
    EXPECT_EQ(encoded, !c.asText);
  }
  EXPECT_NE(text.find(R"("json": "{\"Round\":3,)"), std::string::npos) << "text stays readable";
}

TEST(SessionFileTest, Base64IsTheOneCanonicalText) {
  struct Case {
    std::string text;
    // No value means the text is refused, which is distinct from the empty string that empty text
    // decodes to.
    std::optional<std::string> bytes;
  } cases[] = {
      {"", std::string()},          {"Zg==", std::string("f")},    {"Zm8=", std::string("fo")},
      {"Zm9v", std::string("foo")}, {"/w==", std::string("\xff")}, {"Zg=", std::nullopt},  // not a multiple of four
      {"Zh==", std::nullopt},                                                              // bits set under the padding
      {"Z===", std::nullopt},                                                              // too much padding
      {"Zg==Zg==", std::nullopt},                                                          // padding before the end
      {"Zm9v\n", std::nullopt},     {"Zm-v", std::nullopt},                                // the URL alphabet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Zg== and Zh== would both yield the byte 0x66, differing only in the four bits that are left
    // over. Accepting just the one with zeros there gives each byte string a single text, so
    // encoding the result must return the input.
    EXPECT_EQ(Base64Decode(c.text), c.bytes);
    if (c.bytes) {
      EXPECT_EQ(Base64Encode(*c.bytes), c.text);
    }
  }
}

// Names may have up to four parts: a/b/c/d passes and a/b/c/d/e does not. Empty parts, dot parts,
// a leading slash, backslashes and spaces are refused.
TEST(SessionFileTest, OnlyPlainNamesInsideTheDataFolderAreAccepted) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {{"UserSave.save", true},
               {"services/game-analytics.jsonl", true},
               {"a/b/c/d", true},
               {"a-b_c.1", true},
               {"", false},
               {".", false},
               {"..", false},
               {"a/../b", false},
               {"/etc/x", false},
               {"a//b", false},
               {"a/", false},
               {"a/b/c/d/e", false},
               {"a\\b", false},
               {"a b", false}};
  for (const Case& c : cases) EXPECT_EQ(PlainFileName(c.name), c.plain) << c.name;
}

class TouchReplayTest : public test::EngineTest {};

// What the input source made of the pushes, frame by frame, replayed into a fresh source, must read the
// same: the phase and position of every finger in every frame.
TEST_F(TouchReplayTest, RecordedTouchesReplayIntoTheSameFrames) {
  using Frames = std::vector<std::vector<Touch>>;
  // Runs 30 frames in an engine of its own, so no finger carries over from one run to the next.
  // The pushes come before the step that turns them into touches, and each frame's list is copied
  // because the engine is gone when the run returns.
  auto run = [&](auto push) {
    Engine e;
    InputSource& input = InputSource::Of(e);
    Frames frames;
    for (int f = 0; f < 30; ++f) {
      push(f, input);
      e.Step(1.0f / 60.0f);
      frames.push_back(input.Touches());
    }
    return frames;
  };
  SessionFile session;
  session.frames = 30;
  TouchRecorder recorder(session);
  const Frames played = run([&](int f, InputSource& in) {
    if (f == 2) in.PushDown(0, {100, 200});
    if (f == 3) in.PushUp(0, {100, 200});  // a quick tap
    if (f == 5) {
      in.PushDown(0, {50, 60});
      in.PushUp(0, {50, 60});  // down and up between two frames: the up waits a frame
    }
    if (f == 10) in.PushDown(1, {400, 500});
    if (f == 14) in.PushMove(1, {410, 520});
    if (f == 20) in.PushCancel(1);
  });
  // The recorder is given what each frame showed, not the pushes, and the frames in order. The
  // script leaves seven touches: began and ended on 2 and 3, began on 5 with its end a frame
  // later, then began, moved and canceled on 10, 14 and 20.
  for (int f = 0; f < 30; ++f) recorder.AfterFrame(f, played[static_cast<size_t>(f)]);

  // Made once the recording is complete, since it plays from the same session the recorder filled.
  TouchPlayer player(session);
  const Frames replayed = run([&](int f, InputSource& in) { player.BeforeFrame(f, in); });
  ASSERT_EQ(replayed.size(), played.size());
  for (size_t f = 0; f < played.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    // Checked before the loop below, which indexes both lists by the same position.
    ASSERT_EQ(replayed[f].size(), played[f].size());
    for (size_t i = 0; i < played[f].size(); ++i) {
      EXPECT_EQ(replayed[f][i].fingerId, played[f][i].fingerId);
      EXPECT_EQ(replayed[f][i].phase, played[f][i].phase);
      EXPECT_EQ(replayed[f][i].position, played[f][i].position);
    }
  }
  // Stationary frames are implied: only the changes are kept.
  EXPECT_EQ(session.touches.size(), 7u);
}

TEST(LevelReportTest, LineHasTheDocumentedMembersInOrder) {
  LevelReport r;
  r.level = 12;
  r.design = 3;
  r.score = 37;
  r.maxScore = 40;
  r.ratio = 0.925f;
  r.bonusAttempts = 1;
  r.spots = {{18, 1800, "score"}, {25, 2500, "miss"}};
  r.credited = 2170;
  r.balance = 5000;
  r.simSeconds = 61.5;
  // The whole line is compared, so order, spacing and number style all count: a distance of 18 is
  // written as 18.0, money as a whole number, and the float ratio as 0.925 without the extra
  // digits it would show as a double.
  EXPECT_EQ(ToJsonLine(r),
            "{\"level\":12,\"design\":3,\"score\":37,\"maxScore\":40,\"ratio\":0.925,\"bonusAttempts\":1,"
            "\"spots\":[{\"distance\":18.0,\"money\":1800,\"result\":\"score\"},{\"distance\":25.0,\"money\":2500,"
            "\"result\":\"miss\"}],\"credited\":2170,\"balance\":5000,\"simSeconds\":61.5}");
}

}  // namespace
}  // namespace hr::bot
