#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hr {

namespace {

// flock, retried when a signal interrupts it; 0 or the errno of the failure.
int LockExclusive(int fd) {
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

}  // namespace

FolderLock::~FolderLock() {
  if (fileFd_ >= 0) ::close(fileFd_);
  if (folderFd_ >= 0) ::close(folderFd_);
}

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock,
                                       std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the folder " + folder.string() + ": " + ec.message();
    return Result::Failed;
  }
  auto inUse = [&] {
    error = "the folder " + folder.string() + " is in use by another copy of the game";
    return Result::InUse;
  };
  // The lock is held on the folder itself: deleting or replacing the lock file cannot let a second
  // copy in, and the folder cannot be removed while it holds the player's files.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    error = "cannot open the folder " + folder.string() + ": " + std::strerror(errno);
    return Result::Failed;
  }
  if (const int why = LockExclusive(folderFd); why != 0) {
    ::close(folderFd);
    if (why == EWOULDBLOCK) return inUse();
    error = "cannot lock the folder " + folder.string() + ": " + std::strerror(why);
    return Result::Failed;
  }
  // The lock file too, which copies of the game that lock only the file still see. It is opened
  // inside the folder just locked and never through a link: a link there could send the open (and
  // its creation) anywhere.
  const std::filesystem::path file = folder / kFileName;
  const int fd = ::openat(folderFd, kFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int why = errno;
    ::close(folderFd);
    error = why == ELOOP ? file.string() + " is a symbolic link; the game does not follow it (remove it)"
                         : "cannot create " + file.string() + ": " + std::strerror(why);
    return Result::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    ::close(folderFd);
    error = file.string() + " is not a regular file";
    return Result::Failed;
  }
  if (const int why = LockExclusive(fd); why != 0) {
    ::close(fd);
    ::close(folderFd);
    if (why == EWOULDBLOCK) return inUse();
    error = "cannot lock " + file.string() + ": " + std::strerror(why);
    return Result::Failed;
  }
  lock.reset(new FolderLock(folderFd, fd));
  return Result::Locked;
}

}  // namespace hr
