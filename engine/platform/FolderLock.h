// An advisory lock on a folder for the life of a process: two copies of the game on one data folder
// would each save over the other's progress. The folder itself and the lock file in it are held with
// flock on descriptors kept open for the whole run, so the system releases the lock when the process
// ends, however it ends, and removing the lock file does not release it. A lock file that is a
// symbolic link is refused.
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
  // when the folder or its lock file cannot be made or locked (a link in the lock file's place).
  // error says why in both cases.
  static Result Acquire(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock, std::string& error);
  static constexpr const char* kFileName = "hooprun.lock";

 private:
  FolderLock(int folderFd, int fileFd) : folderFd_(folderFd), fileFd_(fileFd) {}
  int folderFd_ = -1;
  int fileFd_ = -1;
};

}  // namespace hr
