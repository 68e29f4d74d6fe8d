#include "engine/platform/Application.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"

namespace hr::Application {

namespace {
std::filesystem::path g_dataDir;
std::string g_version = "0.1.0";
bool g_editor = true;
}  // namespace

std::filesystem::path DefaultDataDir() {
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
#elif defined(__APPLE__)
  return "iOS";
#else
  return "Linux";
#endif
}

void Quit() {
  if (Engine* e = Engine::TryCurrent()) e->RequestQuit();
}

}  // namespace hr::Application

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Application", [] {
  hr::Application::SetPersistentDataPath({});
  hr::Application::SetVersion("0.1.0");
  hr::Application::SetIsEditor(true);
});
}  // namespace
