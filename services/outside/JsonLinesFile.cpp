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
  for (off_t pos = end; pos > 0;) {
    const off_t from = pos > static_cast<off_t>(sizeof block) ? pos - static_cast<off_t>(sizeof block) : 0;
    const ssize_t n = ::pread(fd, block, static_cast<size_t>(pos - from), from);
    if (n <= 0) return false;
    bool found = false;
    for (ssize_t i = n - 1; i >= 0; --i)
      if (block[i] == '\n') {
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
}

bool JsonLinesFile::Open() {
  if (fd_ >= 0) return true;
  if (failed_) return false;
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0 || !CutTornTail(fd_, path_)) {
    hr::Log::Errorf("{}: cannot open for appending: {}", path_.string(), ErrnoText());
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failed_ = true;
    return false;
  }
  return true;
}

bool JsonLinesFile::Append(const nlohmann::ordered_json& value) {
  if (!Open()) return false;
  // Invalid UTF-8 in a text is replaced rather than thrown on.
  std::string line = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  line.push_back('\n');
  // One write for the whole line: with O_APPEND it lands after every earlier line, whole. A short
  // write (a full disk) is finished off; a line torn anyway is cut at the next open.
  const char* data = line.data();
  size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!failed_) hr::Log::Errorf("{}: cannot append a line: {}", path_.string(), ErrnoText());
      failed_ = true;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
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
