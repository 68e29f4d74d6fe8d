/*
 * Backs the shared fixtures. The log capture collects lines through a listener that lives as long
 * as the object, and the temporary folder exists just as long as its owner. The engine fixture
 * puts a seeded engine on such a folder, between the two resets of process state its base class
 * makes.
 */
#include "tests/common/TestEngine.h"

#include <unistd.h>
#include <atomic>
#include <random>

#include "engine/core/ProcessState.h"

namespace hr::test {

LogCapture::LogCapture() {
  // The lambda holds this object's address, so the id is kept for the destructor to unregister it
  // before lines_ is gone.
  id_ = Log::AddListener([this](const std::string& text, const std::string&, LogType type) {
    lines_.push_back({type, text});
  });
}
LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(LogType type, std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.type == type && l.text.find(fragment) != std::string::npos) return true;
  return false;
}
int LogCapture::Count(LogType type) const {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const auto& l : lines_) n += l.type == type;
  return n;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // The process id separates parallel test programs, the counter separates folders within one.
  path_ = std::filesystem::temp_directory_path() /
          ("hooprun-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}
TempDir::~TempDir() {
  // With an error code a failed removal is ignored instead of throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

FreshProcessTest::FreshProcessTest() { ResetProcessState(); }
// Also on the way out, so a test without these fixtures that runs next starts clean too.
FreshProcessTest::~FreshProcessTest() { ResetProcessState(); }

EngineTest::EngineTest() {
  EngineSettings s;
  s.dataDir = dataDir.Path();
  s.seed = 12345;
  engine = std::make_unique<Engine>(s);
}
// Runs before the members are destroyed, so the engine shuts down while its data folder and the
// log capture still exist.
EngineTest::~EngineTest() { engine.reset(); }

std::filesystem::path AssetsDir() { return HR_TEST_ASSETS_DIR; }

std::filesystem::path SourceDir() {
  // The environment variable wins over the path built in; the current folder is the last resort.
  if (const char* d = std::getenv("HR_SOURCE_DIR")) return d;
#ifdef HR_SOURCE_DIR
  return HR_SOURCE_DIR;
#else
  return std::filesystem::current_path();
#endif
}

}  // namespace hr::test
