// A process killed while it saves leaves either the previous or the new complete record, never a part.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/platform/AtomicFile.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/SerializationManager.h"

namespace crash_test {

using namespace CorvaneTools::Core;

// Records of varied length, each one checkable on its own: the payload is a function of the sequence.
struct Numbered : JsonSerializable {
  int32_t seq = 0;
  static std::string Payload(int32_t seq) {
    return std::string(static_cast<size_t>(seq % 37) * 211 + 1, static_cast<char>('a' + seq % 26));
  }
  void WriteJson(Json& out) const override {
    JsonField::Write(out, "seq", seq);
    JsonField::Write(out, "payload", Payload(seq));
  }
  void OverwriteFromJson(const Json& in) override { JsonField::Read(in, "seq", seq); }
};

// The sequence number in the file, or -1 while it cannot be read as a whole record.
int32_t CurrentSeq(const std::string& path) {
  auto text = hr::ReadFile(path);
  if (!text) return -1;
  try {
    return Json::parse(*text).at("seq").get<int32_t>();
  } catch (const std::exception&) {
    return -1;
  }
}

[[noreturn]] void SaveForever(const std::string& path, int32_t from) {
  Numbered r;
  for (r.seq = from;; ++r.seq)
    Save::SerializationManager::SaveToJson(r, path, Save::SerializationManager::ExistingFileResolveMode::Replace);
}

TEST(CrashSafetyTest, KilledWhileSavingLeavesACompleteRecord) {
  hr::test::TempDir dir;
  const std::string path = (dir.Path() / "record.json").string();
  Numbered first;
  ASSERT_TRUE(Save::SerializationManager::SaveToJson(first, path,
                                                     Save::SerializationManager::ExistingFileResolveMode::Replace));
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int32_t lastSeen = 0;
  int advanced = 0;
  for (int kill = 0; kill < 200; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(path, lastSeen + 1);
    // Kill only once the child is saving, at a random moment of its loop.
    for (int wait = 0; wait < 20000 && CurrentSeq(path) <= lastSeen; ++wait)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    auto text = hr::ReadFile(path);
    ASSERT_TRUE(text) << "kill " << kill;
    Json j;
    ASSERT_NO_THROW(j = Json::parse(*text)) << "kill " << kill << ": partial record: " << text->substr(0, 80);
    const int32_t seq = j.at("seq").get<int32_t>();
    ASSERT_EQ(j.at("payload").get<std::string>(), Numbered::Payload(seq)) << "kill " << kill;
    // Either the previous record or one written after it.
    ASSERT_GE(seq, lastSeen) << "kill " << kill;
    advanced += seq > lastSeen;
    lastSeen = seq;
  }
  // Every kill landed while the child was saving.
  EXPECT_EQ(advanced, 200);
  // The next save clears the temporary files that the kills left behind.
  Numbered last;
  last.seq = lastSeen + 1;
  ASSERT_TRUE(
      Save::SerializationManager::SaveToJson(last, path, Save::SerializationManager::ExistingFileResolveMode::Replace));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace crash_test
