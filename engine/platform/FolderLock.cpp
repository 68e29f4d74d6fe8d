/*
 * Takes an exclusive flock on a file inside the folder and ties it to a FolderLock object, whose
 * destructor closes the descriptor and so releases the lock.
 */
#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hr {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock,
                                       std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the folder " + folder.string() + ": " + ec.message();
    return Result::Failed;
  }
  const std::filesystem::path file = folder / kFileName;
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, which would hold the
  // lock beyond this process.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + file.string() + ": " + std::strerror(errno);
    return Result::Failed;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first, because close may overwrite errno.
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) {
      error = "the folder " + folder.string() + " is in use by another copy of the game";
      return Result::InUse;
    }
    error = "cannot lock " + file.string() + ": " + std::strerror(why);
    return Result::Failed;
  }
  // Replacing the pointer also releases a lock the caller held there before.
  lock.reset(new FolderLock(fd));
  return Result::Locked;
}

}  // namespace hr
