/*
 * Appends JSON lines through a descriptor that is opened on the first write and kept. Append
 * serialises the value, rotates if the line would pass the cap, then writes until no bytes are
 * left. The first open and each rotation go through OpenFile, which checks the file, trims its
 * tail and sets the size that the cap test relies on. Fail closes the file and blocks later opens,
 * so one such failure ends writing for this object. Read is separate and works on a path alone.
 */
#include "services/outside/JsonLinesFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

namespace Services {

namespace {
std::string ErrnoText() { return std::strerror(errno); }

// Cuts the file back to its last newline: what follows it is a line whose write never finished.
bool CutTornTail(int fd, const std::filesystem::path& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  off_t end = st.st_size;
  if (end == 0) return true;
  char c = 0;
  if (::pread(fd, &c, 1, end - 1) != 1) return false;
  if (c == '\n') return true;
  // Walk back in blocks to the last newline (or the start of the file).
  off_t keep = 0;
  char block[4096];
  // A 10000-byte file is searched from 5904, then 1808, then 0, stopping at the first block with a
  // newline.
  for (off_t pos = end; pos > 0;) {
    const off_t from = pos > static_cast<off_t>(sizeof block) ? pos - static_cast<off_t>(sizeof block) : 0;
    const ssize_t n = ::pread(fd, block, static_cast<size_t>(pos - from), from);
    if (n <= 0) return false;
    bool found = false;
    for (ssize_t i = n - 1; i >= 0; --i)
      if (block[i] == '\n') {
        // Keeps the newline itself: found at offset 99, it leaves 100 bytes. With none in the
        // file, keep stays 0 and the file is emptied.
        keep = from + i + 1;
        found = true;
        break;
      }
    if (found) break;
    pos = from;
  }
  if (::ftruncate(fd, keep) != 0) return false;
  hr::Log::Warningf("{}: the last line was incomplete ({} bytes) and was cut off", path.string(), end - keep);
  return true;
}
}  // namespace

JsonLinesFile::~JsonLinesFile() {
  if (fd_ >= 0) ::close(fd_);
  if (folderFd_ >= 0) ::close(folderFd_);
}

std::filesystem::path JsonLinesFile::OlderPath(const std::filesystem::path& path) {
  return std::filesystem::path(path.string() + ".1");
}

void JsonLinesFile::Fail(const std::string& what) {
  if (!failed_) hr::Log::Errorf("{}: {}", path_.string(), what);
  failed_ = true;
  if (fd_ >= 0) ::close(fd_);
  // Marks the descriptor as gone, so the destructor does not close it again.
  fd_ = -1;
}

bool JsonLinesFile::OpenFile() {
  const std::string name = path_.filename().string();
  // Opened relative to the folder's descriptor, so the file lands in the folder that Open accepted
  // even if its path changes later. Reading is needed for the tail check, and O_NONBLOCK keeps a
  // special file from stalling the open before its type is tested.
  fd_ = ::openat(folderFd_, name.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // Saved at once, since building the message could change errno.
    const int why = errno;
    Fail(why == ELOOP ? "is a symbolic link; nothing is written through it"
                      : "cannot open for appending: " + std::string(std::strerror(why)));
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail("is not a regular file; nothing is written to it");
    return false;
  }
  // The second fstat takes the size after the cut, so size_ starts from what is really left.
  if (!CutTornTail(fd_, path_) || ::fstat(fd_, &st) != 0) {
    Fail("cannot open for appending: " + ErrnoText());
    return false;
  }
  size_ = static_cast<size_t>(st.st_size);
  return true;
}

bool JsonLinesFile::Open() {
  if (fd_ >= 0) return true;
  if (failed_) return false;
  const std::filesystem::path folder = path_.parent_path().empty() ? "." : path_.parent_path();
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up as a failed
  // open below.
  std::filesystem::create_directories(folder, ec);
  folderFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd_ < 0) {
    const int why = errno;
    // With O_DIRECTORY and O_NOFOLLOW together a link can be reported as either error, so both
    // share one message.
    Fail(why == ELOOP || why == ENOTDIR ? "its folder " + folder.string() +
                                              " is not a folder (a symbolic link is not followed); nothing is written"
                                        : "cannot open for appending: " + std::string(std::strerror(why)));
    return false;
  }
  return OpenFile();
}

bool JsonLinesFile::Rotate() {
  const std::string name = path_.filename().string();
  const std::string older = OlderPath(path_).filename().string();
  // The rename replaces the older part in one step: a kill on either side leaves whole files.
  if (::renameat(folderFd_, name.c_str(), folderFd_, older.c_str()) != 0) {
    Fail("cannot move to " + older + ": " + ErrnoText());
    return false;
  }
  ::close(fd_);
  fd_ = -1;
  // The name is free after the rename, so this creates an empty file and size_ returns to 0.
  return OpenFile();
}

bool JsonLinesFile::Append(const nlohmann::ordered_json& value) {
  if (!Open()) return false;
  // Invalid UTF-8 in a text is replaced rather than thrown on.
  std::string line = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The compact dump escapes line breaks inside texts, so this is the line's only newline, which
  // Read and the tail check depend on.
  line.push_back('\n');
  // With a cap of 1000 and 950 bytes present, a 50-byte line still fits and a 51-byte line
  // rotates. An empty file is never rotated, so a line longer than the cap gets a file to itself.
  if (size_ > 0 && size_ + line.size() > maxBytes_ && !Rotate()) return false;
  // One write for the whole line: with O_APPEND it lands after every earlier line, whole. A short
  // write (a full disk) is finished off; a line torn anyway is cut at the next open.
  const char* data = line.data();
  size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    // A signal came before any byte was written, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!failed_) hr::Log::Errorf("{}: cannot append a line: {}", path_.string(), ErrnoText());
      failed_ = true;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
    size_ += static_cast<size_t>(n);
  }
  return true;
}

std::vector<nlohmann::ordered_json> JsonLinesFile::Read(const std::filesystem::path& path,
                                                        std::vector<std::string>* problems) {
  std::vector<nlohmann::ordered_json> values;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Empty lines are counted too, so the number in a problem matches the line in the file.
    ++number;
    if (line.empty()) continue;
    nlohmann::ordered_json v = nlohmann::ordered_json::parse(line, nullptr, false);
    if (v.is_discarded()) {
      if (problems) problems->push_back(path.string() + ":" + std::to_string(number) + ": not a JSON line");
      continue;
    }
    values.push_back(std::move(v));
  }
  return values;
}

}  // namespace Services
