/*
 * Keeps process-wide settings in globals of this file and the list of callbacks that free memory.
 * Startup code sets the folder, version and editor flag through the setters, and the getters hand
 * back whatever was set last. The data folder starts empty: DefaultDataDir only computes a path
 * and stores nothing, so a caller has to pass a path to SetPersistentDataPath. There is no locking
 * around any of this state.
 */
#include "engine/platform/Application.h"

#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace hr::Application {

namespace {
std::filesystem::path g_dataDir;
std::string g_version = "0.1.0";
bool g_editor = !IsPhone();

struct LowMemoryHook {
  std::string name;
  std::function<void()> free;
};
// A function-local static, so a static initialiser in another source file can register a hook
// before this file's globals are constructed.
std::vector<LowMemoryHook>& LowMemoryHooks() {
  static std::vector<LowMemoryHook> hooks;
  return hooks;
}
}  // namespace

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* d = std::getenv("HOOPRUN_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "hooprun";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/hooprun";
  std::error_code ec;  // a folder removed under the process has no path: then the data stay relative
  return std::filesystem::current_path(ec) / "hooprun-data";
}

void SetPersistentDataPath(const std::filesystem::path& dir) { g_dataDir = dir; }
const std::filesystem::path& PersistentDataPath() { return g_dataDir; }
const std::string& Version() { return g_version; }
void SetVersion(std::string v) { g_version = std::move(v); }
bool IsEditor() { return g_editor; }
void SetIsEditor(bool editor) { g_editor = editor; }

const char* Platform() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return "iOS";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(__EMSCRIPTEN__)
  return "Web";
#else
  return "Linux";
#endif
}

bool IsPhone() {
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
  return true;
#else
  return false;
#endif
}

bool OnLowMemory(std::string name, std::function<void()> free) {
  LowMemoryHooks().push_back({std::move(name), std::move(free)});
  return true;
}

void FreeRebuildableMemory() {
  Log::Info("Application: low memory; freeing what can be rebuilt");
  // Hooks run in the order they were registered. One that throws a std::exception is logged and
  // the rest still run. A hook must not register another, as push_back may reallocate the vector
  // being walked.
  for (const LowMemoryHook& h : LowMemoryHooks()) {
    try {
      h.free();
    } catch (const std::exception& e) {
      Log::Errorf("Application: freeing {} failed: {}", h.name, e.what());
    }
  }
}

void Quit() {
  if (Engine* e = Engine::TryCurrent()) e->RequestQuit();
}

}  // namespace hr::Application

namespace {
// Puts back the values the globals start with, so the version text here has to match g_version's
// initialiser. The low-memory hooks stay registered.
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Application", [] {
  hr::Application::SetPersistentDataPath({});
  hr::Application::SetVersion("0.1.0");
  hr::Application::SetIsEditor(!hr::Application::IsPhone());
});
}  // namespace
