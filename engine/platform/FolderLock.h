// An advisory lock on a folder for the life of a process: two copies of the game on one data folder
// would each save over the other's progress. The lock is a file in the folder held with flock, so the
// system releases it when the process ends, however it ends.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace hr {

class FolderLock {
 public:
  enum class Result { Locked, InUse, Failed };
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Creates the folder when missing and locks it. InUse when another process holds the lock; Failed
  // when the folder or its lock file cannot be made. error says why in both cases.
  static Result Acquire(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock, std::string& error);
  static constexpr const char* kFileName = "hooprun.lock";

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace hr
