/*
 * Turns a session into JSON text and back, and moves touches between a session and the engine's
 * input. SaveSession writes what ToJson builds; LoadSession reads a file of limited size and hands
 * it to FromJson, which checks the members it needs before the caller's session changes.
 * TouchRecorder appends touches frame by frame, and TouchPlayer walks the same list with a cursor.
 * Both directions rely on the touches standing in frame order, which FromJson enforces.
 */
#include "game/bot/Session.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/input/InputSource.h"
#include "engine/platform/AtomicFile.h"
#include "engine/reflect/Json.h"

namespace hr::bot {

namespace {

constexpr const char* kBase64Member = "base64";

struct PhaseName {
  TouchPhase phase;
  const char* name;
};
// Writing and reading share this table, so a phase added here is known to both NameOf and
// ReadTouch.
constexpr PhaseName kPhases[] = {{TouchPhase::Began, "began"},
                                 {TouchPhase::Moved, "moved"},
                                 {TouchPhase::Stationary, "stationary"},
                                 {TouchPhase::Ended, "ended"},
                                 {TouchPhase::Canceled, "canceled"}};

const char* NameOf(TouchPhase p) {
  for (const PhaseName& n : kPhases)
    if (n.phase == p) return n.name;
  return "began";
}

// Reading with a message that names the member. Each returns false and fills error.
class Reader {
 public:
  // Keeps a reference, so the caller's string must outlive the reader. It is written only when a
  // check fails.
  explicit Reader(std::string& error) : error_(error) {}

  // The result points into the given object and is valid only while that object lives unchanged.
  // The where text is put straight before the name, so it brings its own dot, as in "touches[3]."
  // and "frame".
  const Json* Member(const Json& object, const std::string& where, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) {
      Fail(where + name, "is missing");
      return nullptr;
    }
    return &*it;
  }
  bool Int(const Json& j, const std::string& what, int64_t lo, int64_t hi, int64_t& out) {
    if (!j.is_number_integer()) return Fail(what, "expected a whole number, got " + reflect::Describe(j));
    // An unsigned number above hi becomes hi + 1 and fails the range check below. Read directly as
    // int64_t, 18446744073709551615 would turn into -1, which "level" accepts. hi must stay below
    // the int64_t maximum, or hi + 1 overflows.
    const int64_t v =
        j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(hi) ? hi + 1 : j.get<int64_t>();
    if (v < lo || v > hi) return Fail(what, fmt::format("expected {} to {}, got {}", lo, hi, j.dump()));
    out = v;
    return true;
  }
  bool Float(const Json& j, const std::string& what, float& out) {
    if (!j.is_number()) return Fail(what, "expected a number, got " + reflect::Describe(j));
    const double v = j.get<double>();
    // The range is checked while the value is still a double, because converting a double beyond
    // float's range is undefined. 1e300 is refused here.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
      return Fail(what, "expected a finite number");
    out = static_cast<float>(v);
    return true;
  }
  bool String(const Json& j, const std::string& what, std::string& out) {
    if (!j.is_string()) return Fail(what, "expected a string, got " + reflect::Describe(j));
    out = j.get<std::string>();
    return true;
  }
  // Returns false in every case, so a caller can report and leave in one statement.
  bool Fail(const std::string& what, const std::string& why) {
    error_ = what + ": " + why;
    return false;
  }

 private:
  std::string& error_;
};

// Needs s.frames to be read already, since it bounds the touch's frame. With 100 frames and a
// previous touch at 40, frames 40 to 99 are accepted: several touches may share a frame, but none
// may go back. With 0 frames every touch is refused. On failure out may be partly filled.
bool ReadTouch(Reader& r, const Json& j, size_t index, const SessionFile& s, int previousFrame, SessionTouch& out) {
  const std::string where = fmt::format("touches[{}].", index);
  if (!j.is_object())
    return r.Fail(fmt::format("touches[{}]", index), "expected an object, got " + reflect::Describe(j));
  const Json *frame = nullptr, *finger = nullptr, *phase = nullptr, *x = nullptr, *y = nullptr;
  // The chain stops at the first missing member, so the error names that one and no null pointer
  // is used below.
  if (!(frame = r.Member(j, where, "frame")) || !(finger = r.Member(j, where, "finger")) ||
      !(phase = r.Member(j, where, "phase")) || !(x = r.Member(j, where, "x")) || !(y = r.Member(j, where, "y")))
    return false;
  int64_t f = 0, id = 0;
  if (!r.Int(*frame, where + "frame", previousFrame, s.frames - 1, f)) return false;
  if (!r.Int(*finger, where + "finger", 0, InputSource::kMaxFingers - 1, id)) return false;
  std::string name;
  if (!r.String(*phase, where + "phase", name)) return false;
  bool known = false;
  for (const PhaseName& n : kPhases)
    if (name == n.name) {
      out.phase = n.phase;
      known = true;
    }
  if (!known)
    return r.Fail(where + "phase", "expected began, moved, stationary, ended or canceled, got \"" +
                                       reflect::EscapeForLog(name, 20) + "\"");
  if (!r.Float(*x, where + "x", out.position.x) || !r.Float(*y, where + "y", out.position.y)) return false;
  out.frame = static_cast<int>(f);
  out.finger = static_cast<int>(id);
  return true;
}

}  // namespace

// ToJson uses this to choose between plain text and base64 for a start file. An empty string
// counts as UTF-8, and so does a zero byte.
bool IsUtf8(std::string_view b) {
  size_t i = 0;
  while (i < b.size()) {
    const auto c = static_cast<uint8_t>(b[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n = 0;
    uint32_t cp = 0;
    // n is the number of bytes that follow the lead, and cp starts with the lead's payload bits.
    // C0 and C1 could only begin overlong forms, so starting at C2 leaves two-byte characters
    // without need of an overlong check later.
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;  // a continuation byte without its lead, or a lead that no character has
    }
    // i + n is the index of the character's last byte. In a string of 3 bytes, a lead at index 1
    // that needs 2 more gives 3 and is refused, so the loop below stays inside the view.
    if (i + n >= b.size()) return false;  // cut off inside the character
    for (size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<uint8_t>(b[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
      return false;
    i += n + 1;
  }
  return true;
}

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// Packs three bytes into 24 bits and cuts them into four groups of six. "Hi" has n = 2, so its
// bits are 48 69 00 in hex; the places k = 0 to 2 give S, G and k, the last one is padding, and
// the text is "SGk=".
std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t v = 0;
    // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended over the bits already
    // collected.
    for (size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

// Strict counterpart of Base64Encode: line breaks, spaces and missing padding are refused. Empty
// text is valid and gives an empty string, which differs from nullopt.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      uint32_t d = 0;
      if (c == '=') {
        // Padding only at the very end, and only in the last two places.
        if (i + 4 != text.size() || k < 2) return std::nullopt;
        ++pad;
      } else {
        // Once padding has begun nothing else may follow it, so "AB=C" is refused.
        if (pad > 0) return std::nullopt;
        const char* at = std::strchr(kBase64, c);
        // strchr also finds the terminating zero of the alphabet, so a zero byte in the text has
        // to be refused by itself; it would otherwise count as digit 64.
        if (c == '\0' || !at) return std::nullopt;
        d = static_cast<uint32_t>(at - kBase64);
      }
      // A padding place shifts in six zero bits, so v holds 24 bits in every case. "SGk=" gives
      // 0x486900 and passes the check below, while "SGl=" gives 0x486940, whose low byte is not
      // zero, and is refused.
      v = (v << 6) | d;
    }
    // The bits the padding stands for must be zero, so every byte string has exactly one text.
    if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) return std::nullopt;
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

// Accepts one to four parts joined by slashes, 200 characters in all. The permitted characters
// leave out the backslash and the colon, so Windows separators and drive prefixes do not pass
// either.
bool PlainFileName(std::string_view name) {
  // Folders below the data folder are fine ("services/x.jsonl"); each part must be a plain name.
  if (name.empty() || name.size() > 200) return false;
  int parts = 0;
  for (size_t start = 0;;) {
    const size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
    // A leading, doubled or trailing slash shows up as an empty part. After a trailing slash,
    // start equals the length, for which substr gives an empty view and does not throw.
    if (part.empty() || part == "." || part == ".." || ++parts > 4) return false;
    for (char c : part)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
            c == '-'))
        return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string ToJson(const SessionFile& s) {
  Json j = Json::object();
  j["format"] = SessionFile::kFormat;
  j["version"] = SessionFile::kVersion;
  j["build"] = s.build;
  j["seed"] = s.seed;
  j["step"] = reflect::FloatToJson(s.step);
  j["level"] = s.level;
  j["autoplay"] = s.autoplay;
  j["botSkill"] = reflect::FloatToJson(s.botSkill);
  j["frames"] = s.frames;
  // The JSON type tells the two forms apart on reading: a string is the content itself, an object
  // with the single member base64 holds encoded bytes.
  Json files = Json::object();
  // Text stays readable; other bytes (a damaged record, a file in another encoding) go as base64.
  for (const auto& [name, bytes] : s.startFiles)
    files[name] = IsUtf8(bytes) ? Json(bytes) : Json{{kBase64Member, Base64Encode(bytes)}};
  j["startFiles"] = std::move(files);
  // One touch a line keeps a long session readable and diffable.
  // Nothing here can hold bytes that are not UTF-8 any more, but a dump must never throw out of a run.
  std::string out = j.dump(1, ' ', false, Json::error_handler_t::replace);
  // The object is reopened by cutting its closing brace and the whitespace before it, so the
  // touches can be appended by hand as the last member. The comma that follows relies on the
  // members already written above.
  out.pop_back();  // the closing brace
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  out += ",\n \"touches\": [";
  for (size_t i = 0; i < s.touches.size(); ++i) {
    const SessionTouch& t = s.touches[i];
    const Json touch{{"frame", t.frame},
                     {"finger", t.finger},
                     {"phase", NameOf(t.phase)},
                     {"x", reflect::FloatToJson(t.position.x)},
                     {"y", reflect::FloatToJson(t.position.y)}};
    out += (i == 0 ? "\n  " : ",\n  ") + touch.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  out += s.touches.empty() ? "]\n}\n" : "\n ]\n}\n";
  return out;
}

// Everything is read into a local session and moved to out at the end, so a failure leaves out as
// it was and puts the reason in error. Format, version and build come first, so a foreign file is
// reported as such and not by some missing member. Extra members at the top level are ignored.
bool FromJson(std::string_view text, const std::string& expectedBuild, SessionFile& out, std::string& error) {
  Json j;
  std::string parseError;
  if (!reflect::ParseJson(text, j, parseError)) {
    error = "not valid JSON: " + parseError;
    return false;
  }
  Reader r(error);
  if (!j.is_object()) return r.Fail("the file", "expected a session object, got " + reflect::Describe(j));
  const Json* format = r.Member(j, "", "format");
  std::string name;
  if (!format || !r.String(*format, "format", name)) return false;
  if (name != SessionFile::kFormat)
    return r.Fail("format",
                  fmt::format("expected \"{}\", got \"{}\"", SessionFile::kFormat, reflect::EscapeForLog(name, 40)));
  const Json* version = r.Member(j, "", "version");
  int64_t v = 0;
  if (!version || !r.Int(*version, "version", 0, std::numeric_limits<int32_t>::max(), v)) return false;
  if (v != SessionFile::kVersion)
    return r.Fail("version",
                  fmt::format("the file is version {}, this build reads version {}", v, SessionFile::kVersion));
  SessionFile s;
  const Json* build = r.Member(j, "", "build");
  if (!build || !r.String(*build, "build", s.build)) return false;
  if (s.build != expectedBuild)
    return r.Fail("build", fmt::format("recorded by build {}, this is build {}: a replay needs the same build",
                                       reflect::EscapeForLog(s.build, 40), expectedBuild));
  const Json *seed = nullptr, *step = nullptr, *level = nullptr, *autoplay = nullptr, *skill = nullptr,
             *frames = nullptr, *files = nullptr, *touches = nullptr;
  if (!(seed = r.Member(j, "", "seed")) || !(step = r.Member(j, "", "step")) || !(level = r.Member(j, "", "level")) ||
      !(autoplay = r.Member(j, "", "autoplay")) || !(skill = r.Member(j, "", "botSkill")) ||
      !(frames = r.Member(j, "", "frames")) || !(files = r.Member(j, "", "startFiles")) ||
      !(touches = r.Member(j, "", "touches")))
    return false;
  // The seed uses the full uint64_t range, which Reader::Int cannot hold, so it is checked here:
  // any unsigned number, or a signed one that is not negative.
  if (!seed->is_number_unsigned() && !(seed->is_number_integer() && seed->get<int64_t>() >= 0))
    return r.Fail("seed", "expected a whole number from 0 to 18446744073709551615, got " + reflect::Describe(*seed));
  s.seed = seed->get<uint64_t>();
  if (!r.Float(*step, "step", s.step)) return false;
  if (!(s.step > 0.0f && s.step <= 1.0f)) return r.Fail("step", fmt::format("expected (0, 1] seconds, got {}", s.step));
  int64_t n = 0;
  if (!r.Int(*level, "level", -1, std::numeric_limits<int32_t>::max(), n)) return false;
  s.level = static_cast<int>(n);
  if (!r.Int(*autoplay, "autoplay", 0, std::numeric_limits<int32_t>::max(), n)) return false;
  s.autoplay = static_cast<int>(n);
  if (!r.Float(*skill, "botSkill", s.botSkill)) return false;
  // Has to come before the touches, whose frames are checked against this count.
  if (!r.Int(*frames, "frames", 0, std::numeric_limits<int32_t>::max(), n)) return false;
  s.frames = static_cast<int>(n);
  if (!files->is_object()) return r.Fail("startFiles", "expected an object, got " + reflect::Describe(*files));
  for (const auto& [fileName, bytes] : files->items()) {
    // The names come from outside: only plain names, so a replay cannot write outside its data folder.
    if (!PlainFileName(fileName))
      return r.Fail("startFiles",
                    "\"" + reflect::EscapeForLog(fileName, 40) + "\" is not a plain name inside the data folder");
    const std::string what = "startFiles." + fileName;
    std::string content;
    if (bytes.is_object()) {
      const Json* encoded = r.Member(bytes, what + ".", kBase64Member);
      if (!encoded || !r.String(*encoded, what + "." + kBase64Member, content)) return false;
      // Checked after the member was found, so an object without base64 is reported as missing it,
      // and one with further members is refused.
      if (bytes.size() != 1) return r.Fail(what, fmt::format("expected only the member \"{}\"", kBase64Member));
      auto decoded = Base64Decode(content);
      if (!decoded) return r.Fail(what + "." + kBase64Member, "not base64 (RFC 4648, padded)");
      content = std::move(*decoded);
    } else if (!bytes.is_string()) {
      return r.Fail(what, "expected a string or {\"base64\": ...}, got " + reflect::Describe(bytes));
    } else {
      content = bytes.get<std::string>();
    }
    s.startFiles[fileName] = std::move(content);
  }
  if (!touches->is_array()) return r.Fail("touches", "expected an array, got " + reflect::Describe(*touches));
  // Carries the last accepted frame into the next ReadTouch as its lower bound, which gives
  // TouchPlayer the order it depends on.
  int previous = 0;
  for (size_t i = 0; i < touches->size(); ++i) {
    SessionTouch t;
    if (!ReadTouch(r, (*touches)[i], i, s, previous, t)) return false;
    previous = t.frame;
    s.touches.push_back(t);
  }
  out = std::move(s);
  return true;
}

// A read error is passed on as it came; a content error gets the path put in front. In both cases
// out stays unchanged.
bool LoadSession(const std::filesystem::path& path, const std::string& expectedBuild, SessionFile& out,
                 std::string& error) {
  std::string why;
  const auto text = ReadTextFile(path, &why, {.maxBytes = SessionFile::kMaxBytes});
  if (!text) {
    error = why;
    return false;
  }
  if (!FromJson(*text, expectedBuild, out, why)) {
    error = path.string() + ": " + why;
    return false;
  }
  return true;
}

// Building the JSON happens inside the try as well, so an exception from there comes back as a
// message like one from the write.
std::string SaveSession(const std::filesystem::path& path, const SessionFile& session) {
  try {
    return WriteFileAtomic(path, ToJson(session));
  } catch (const std::exception& e) {
    return path.string() + ": the session could not be written: " + e.what();
  }
}

// Call with frame numbers that never go down, or the saved session will be refused on loading.
// Stationary touches are left out, as the player pushes nothing for them.
void TouchRecorder::AfterFrame(int frame, const std::vector<Touch>& touches) {
  for (const Touch& t : touches)
    if (t.phase != TouchPhase::Stationary) session_.touches.push_back({frame, t.fingerId, t.phase, t.position});
}

// next_ only moves forward, so call this with rising frames. With touches at frames 3, 3 and 7,
// the call for 3 pushes two and the call for 7 the third. If the first call is for frame 5, the
// two at 3 are dropped, not pushed late.
void TouchPlayer::BeforeFrame(int frame, InputSource& input) {
  const auto& touches = session_.touches;
  while (next_ < touches.size() && touches[next_].frame < frame) ++next_;  // a frame already gone
  for (; next_ < touches.size() && touches[next_].frame == frame; ++next_) {
    const SessionTouch& t = touches[next_];
    switch (t.phase) {
      case TouchPhase::Began:
        input.PushDown(t.finger, t.position);
        break;
      case TouchPhase::Moved:
        input.PushMove(t.finger, t.position);
        break;
      case TouchPhase::Ended:
        input.PushUp(t.finger, t.position);
        break;
      case TouchPhase::Canceled:
        input.PushCancel(t.finger);
        break;
      // The recorder writes none of these, but FromJson accepts the name, so such a touch is
      // passed over.
      case TouchPhase::Stationary:
        break;
    }
  }
}

}  // namespace hr::bot
