#include "engine/platform/Prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/AtomicFile.h"

namespace hr::Prefs {

namespace {
struct State {
  std::filesystem::path file;
  nlohmann::json values = nlohmann::json::object();
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Open(const std::filesystem::path& dataDir) {
  auto& s = S();
  s.values = nlohmann::json::object();
  s.file = dataDir.empty() ? std::filesystem::path() : dataDir / "prefs.json";
  if (s.file.empty() || !std::filesystem::exists(s.file)) return;
  std::string err;
  auto text = ReadFile(s.file, &err);
  if (!text) {
    Log::Errorf("[Prefs] {}", err);
    return;
  }
  auto parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    Log::Errorf("[Prefs] {} is malformed; keeping it as prefs.json.bad and starting empty", s.file.string());
    std::error_code ec;
    std::filesystem::copy_file(s.file, s.file.string() + ".bad", std::filesystem::copy_options::overwrite_existing, ec);
    return;
  }
  s.values = std::move(parsed);
}

void Close() {
  S().values = nlohmann::json::object();
  S().file.clear();
}

bool HasKey(const std::string& key) { return S().values.contains(key); }
void DeleteKey(const std::string& key) { S().values.erase(key); }
void DeleteAll() { S().values = nlohmann::json::object(); }

int GetInt(const std::string& key, int d) {
  auto it = S().values.find(key);
  return it != S().values.end() && it->is_number_integer() ? it->get<int>() : d;
}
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
  const std::string err = WriteFileAtomic(s.file, s.values.dump());
  if (!err.empty()) {
    Log::Errorf("[Prefs] {}", err);
    return false;
  }
  return true;
}

}  // namespace hr::Prefs

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Prefs", [] { hr::Prefs::Open({}); });
}  // namespace
