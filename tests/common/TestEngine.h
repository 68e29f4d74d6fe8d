// Test helpers: a headless engine per test with a fresh temporary data folder, a seeded random
// generator, process-wide state reset (singletons, static events, save records, clocks, platform
// settings: see engine/core/ProcessState.h), and a capture of the log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hr::test {

struct LogLine {
  LogType type;
  std::string text;
};

// Records every log line while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogType type, std::string_view fragment) const;
  int Count(LogType type) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LogLine> lines_;
};

// A unique empty folder removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Process-wide state reset before and after the test, for tests that need no engine.
class FreshProcessTest : public ::testing::Test {
 protected:
  FreshProcessTest();
  ~FreshProcessTest() override;
};

class EngineTest : public FreshProcessTest {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Steps n frames of dt (default 1/60 s).
  void Step(int n = 1, float dt = 1.0f / 60.0f) { engine->StepFrames(n, dt); }

  TempDir dataDir;
  LogCapture log;
  std::unique_ptr<Engine> engine;
};

// The repository root, for the tests' own fixtures under tests/.
std::filesystem::path SourceDir();
// The content folder of the build (the checkout's assets/), wherever the build tree is. Every test
// program starts with it as the asset root (Assets::SetProgramRoot).
std::filesystem::path AssetsDir();

}  // namespace hr::test
