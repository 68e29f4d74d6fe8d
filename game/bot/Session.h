// A recorded session: everything a replay needs to play the same run again: the seed, the build
// that made it, the fixed frame step, the data folder's files at the start and every touch with its
// frame. The game is deterministic for a seed and a step, so pushing the same touches into the input
// source at the same frames gives the same run, byte for byte in the user record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace hr {
class InputSource;
}

namespace hr::bot {

struct SessionTouch {
  int frame = 0;  // the loop's frame number, from 0: the touch is in that frame's touch list
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position{0};
};

struct SessionFile {
  static constexpr const char* kFormat = "hooprun-session";
  static constexpr int kVersion = 1;
  // The largest session file a replay reads.
  static constexpr size_t kMaxBytes = size_t{64} << 20;

  std::string build;  // the program's version when recorded; a replay needs the same
  uint64_t seed = 0;
  float step = 1.0f / 60.0f;  // seconds per frame
  int level = -1;             // the --level the run started with, or -1
  int autoplay = 0;           // levels the bot was asked to play (0: a person played)
  float botSkill = 0;
  int frames = 0;  // frames stepped
  // Data-folder file name -> its bytes at the start. In the file: the text when the bytes are UTF-8,
  // else {"base64": "..."}.
  std::map<std::string, std::string> startFiles;
  std::vector<SessionTouch> touches;  // in frame order
};

std::string ToJson(const SessionFile& session);
// Reads and checks a session against this build. False with a message naming the member and the
// fault (malformed JSON with its line and column, a missing or wrong member, another format version,
// another build).
bool FromJson(std::string_view text, const std::string& expectedBuild, SessionFile& out, std::string& error);
bool LoadSession(const std::filesystem::path& path, const std::string& expectedBuild, SessionFile& out,
                 std::string& error);
// Written whole or not at all. Empty on success, else the reason.
std::string SaveSession(const std::filesystem::path& path, const SessionFile& session);

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsUtf8(std::string_view bytes);
// Base64 (RFC 4648, padded). Decoding refuses anything but the one canonical text of some bytes.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

// Whether a name may be used as a file inside the data folder: plain parts ("services/log.jsonl"),
// no "." or ".." part, no leading or doubled slash, at most four parts.
bool PlainFileName(std::string_view name);

// Takes the touches of each frame into a session, Stationary left out (a finger down and not moving
// is implied until its next change).
class TouchRecorder {
 public:
  explicit TouchRecorder(SessionFile& session) : session_(session) {}
  void AfterFrame(int frame, const std::vector<Touch>& touches);

 private:
  SessionFile& session_;
};

// Pushes a session's touches into an input source before the frame they belong to.
class TouchPlayer {
 public:
  explicit TouchPlayer(const SessionFile& session) : session_(session) {}
  void BeforeFrame(int frame, InputSource& input);

 private:
  const SessionFile& session_;
  size_t next_ = 0;
};

}  // namespace hr::bot
