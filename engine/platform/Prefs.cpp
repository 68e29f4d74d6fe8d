/*
 * Holds the preferences as one JSON object in memory, shared by every function here through S().
 * Open fills it from disk, the getters and setters work on memory alone, and a change reaches the
 * disk only when Save runs. The getters check the stored type and give the caller's default on a
 * mismatch.
 */
#include "engine/platform/Prefs.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/AtomicFile.h"
#include "engine/reflect/Json.h"

namespace hr::Prefs {

namespace {
// An empty file path means memory only. values is a JSON object on every path, which the lookups
// by key rely on.
struct State {
  std::filesystem::path file;
  Json values = Json::object();
  // Set when the file on disk could not be read or set aside: it is the only copy, so it is never
  // written over in this run.
  bool keepFile = false;
};
// Built on first use, so a call made during static initialisation finds it ready.
State& S() {
  static State s;
  return s;
}

void KeepUntouched(State& s, const std::string& why) {
  s.keepFile = true;
  Log::Errorf("[Prefs] {}; the preferences start empty and {} is left as it is (not saved this run)", why,
              s.file.string());
}
}  // namespace

void Open(const std::filesystem::path& dataDir) {
  auto& s = S();
  s.values = Json::object();
  s.keepFile = false;
  s.file = dataDir.empty() ? std::filesystem::path() : dataDir / "prefs.json";
  if (s.file.empty()) return;
  std::error_code ec;
  // A missing file is a normal first run and may be saved later; only a failed look sets ec and
  // blocks saving.
  const bool exists = std::filesystem::exists(s.file, ec);
  if (ec) return KeepUntouched(s, "cannot look for " + s.file.string() + ": " + ec.message());
  if (!exists) return;
  std::string err;
  auto text = ReadTextFile(s.file, &err, {.maxBytes = kMaxPlayerFileBytes});
  if (!text) return KeepUntouched(s, err);
  Json parsed;
  if (!reflect::ParseJson(*text, parsed, err) || !parsed.is_object()) {
    // err is still empty when the text parsed but its root is, say, a list.
    if (err.empty()) err = "expected a JSON object, got " + reflect::Describe(parsed);
    std::string asideError;
    if (!KeepAside(s.file, asideError))
      return KeepUntouched(s, s.file.string() + " is malformed (" + err + ") and " + asideError);
    Log::Errorf("[Prefs] {} is malformed ({}); keeping it as {} and starting empty", s.file.string(), err,
                BadCopyPath(s.file, 0).filename().string());
    return;
  }
  s.values = std::move(parsed);
}

// Drops unsaved changes; call Save first to keep them.
void Close() {
  S().values = Json::object();
  S().file.clear();
  S().keepFile = false;
}

bool HasKey(const std::string& key) { return S().values.contains(key); }
void DeleteKey(const std::string& key) { S().values.erase(key); }
void DeleteAll() { S().values = Json::object(); }

// A number stored with a fraction part, even 2.0, is not an integer here and gives the default.
// 3000000000 reads as 2147483647.
int GetInt(const std::string& key, int d) {
  auto it = S().values.find(key);
  if (it == S().values.end() || !it->is_number_integer()) return d;
  // A file may hold any whole number: one outside int reads as the nearest int, never wrapped.
  if (it->is_number_unsigned())
    return static_cast<int>(std::min<uint64_t>(it->get<uint64_t>(), std::numeric_limits<int>::max()));
  return static_cast<int>(
      std::clamp<int64_t>(it->get<int64_t>(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
// Whole numbers are accepted too, so a value from SetInt reads back here.
float GetFloat(const std::string& key, float d) {
  auto it = S().values.find(key);
  return it != S().values.end() && it->is_number() ? it->get<float>() : d;
}
std::string GetString(const std::string& key, const std::string& d) {
  auto it = S().values.find(key);
  return it != S().values.end() && it->is_string() ? it->get<std::string>() : d;
}
void SetInt(const std::string& key, int v) { S().values[key] = v; }
void SetFloat(const std::string& key, float v) { S().values[key] = v; }
void SetString(const std::string& key, const std::string& v) { S().values[key] = v; }

bool Save() {
  auto& s = S();
  if (s.file.empty()) return true;
  if (s.keepFile) {
    Log::Errorf("[Prefs] not saved: {} could not be read at start and is kept as it is", s.file.string());
    return false;
  }
  // Invalid UTF-8 in a string is written as replacement characters; by default dump would throw.
  const std::string err = WriteFileAtomic(s.file, s.values.dump(-1, ' ', false, Json::error_handler_t::replace));
  if (!err.empty()) {
    Log::Errorf("[Prefs] {}", err);
    return false;
  }
  RemoveStaleTemporaries(s.file);
  return true;
}

}  // namespace hr::Prefs

namespace {
// Only the registration matters, not the value: a reset returns to empty, memory-only preferences.
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Prefs", [] { hr::Prefs::Open({}); });
}  // namespace
