/*
 * Writes files by way of a temporary and a rename, and reads them back under a size limit, with
 * byte-order marks decoded to UTF-8. ReadTextFile chains ReadFile and DecodeText, while KeepAside
 * shifts the numbered copies of a damaged file before adding a new one. RemoveStaleTemporaries
 * relies on the temporary names WriteFileAtomic makes, a fixed suffix followed by decimal digits,
 * so the two have to change together. Errors travel as strings or error codes, and the functions
 * that open a descriptor close it on their failure paths.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

#include "engine/platform/WebStorage.h"

namespace hr {

namespace fs = std::filesystem;

std::string WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The error code is not looked at here: if the folder could not be made, the open below fails
  // and reports it.
  fs::create_directories(dir, ec);
  // A unique temporary name in the same folder, so the rename stays within one file system.
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  const fs::path tmp = dir / (path.filename().string() + ".tmp" + std::to_string(rng() % 1000000000ull));
  // A new file of its own: never one that was there, nor anything a link in its place points to.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + tmp.string() + ": " + std::strerror(errno);
  size_t written = 0;
  // write may take fewer bytes than asked, so the loop goes on from where the last call stopped,
  // and a call interrupted by a signal is simply repeated.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Copied before close and unlink, which may change errno.
      const std::string err = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return "cannot write " + tmp.string() + ": " + err;
    }
    written += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename does; otherwise a crash could leave the new
  // name on a file with missing contents.
  if (::fsync(fd) != 0) {
    const std::string err = std::strerror(errno);
    ::close(fd);
    ::unlink(tmp.c_str());
    return "cannot flush " + tmp.string() + ": " + err;
  }
  ::close(fd);
  // rename swaps the name in one step, so a reader sees the old file or the new one. A symbolic
  // link at path is itself replaced, not the file it points to.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return "cannot replace " + path.string() + ": " + err;
  }
  // Make the rename itself durable.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open or flush the folder is not reported, because the new file is already in place
  // by now.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  WebStorage::Persist();
  return {};
}

// One decimal from 1 KiB up: 1536 gives "1.5 KiB". The unit is chosen before rounding, so 1048575
// gives "1024.0 KiB".
std::string SizeText(uint64_t bytes) {
  if (bytes < 1024) return fmt::format("{} bytes", bytes);
  if (bytes < 1024 * 1024) return fmt::format("{:.1f} KiB", static_cast<double>(bytes) / 1024);
  return fmt::format("{:.1f} MiB", static_cast<double>(bytes) / (1024 * 1024));
}

std::optional<std::string> ReadFile(const fs::path& path, std::string* error, const ReadLimits& limits) {
  // O_NONBLOCK: a FIFO in the file's place must not hang the open; the type is checked next.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (limits.followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    const int why = errno;
    if (error)
      *error = why == ELOOP && !limits.followLinks
                   ? "cannot read " + path.string() + ": it is a symbolic link, which the game does not follow"
                   : "cannot open " + path.string() + ": " + std::strerror(why);
    return std::nullopt;
  }
  struct stat st {};
  // Checks the open descriptor rather than the path, so the file tested is the very one read
  // below, even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = "cannot read " + path.string() + ": not a regular file";
    return std::nullopt;
  }
  // Closes the descriptor, so a caller has to return its result at once.
  auto tooLarge = [&](uint64_t size) {
    ::close(fd);
    if (error)
      *error = fmt::format("cannot read {}: it is {}, more than the {} it may hold", path.string(), SizeText(size),
                           SizeText(limits.maxBytes));
    return std::nullopt;
  };
  if (static_cast<uint64_t>(st.st_size) > limits.maxBytes) return tooLarge(static_cast<uint64_t>(st.st_size));
  std::string out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    // A file that grows while it is read is held to the limit too.
    if (n > 0 && out.size() + static_cast<size_t>(n) > limits.maxBytes)
      return tooLarge(out.size() + static_cast<size_t>(n));
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string err = std::strerror(errno);
      ::close(fd);
      if (error) *error = "cannot read " + path.string() + ": " + err;
      return std::nullopt;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

namespace {

// Expects a code point DecodeText has already checked. Each byte after the first carries six bits:
// U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Builds the value from its most significant byte down, whatever the byte order. The little-endian
// bytes 3D D8 are read as D8, then 3D, giving 0xD83D. The caller makes sure that width bytes exist
// at the offset.
uint32_t Unit(std::string_view b, size_t at, size_t width, bool bigEndian) {
  uint32_t v = 0;
  for (size_t k = 0; k < width; ++k) {
    const auto byte = static_cast<uint8_t>(b[at + (bigEndian ? k : width - 1 - k)]);
    v = (v << 8) | byte;
  }
  return v;
}

bool StartsWith(std::string_view b, std::initializer_list<uint8_t> mark) {
  if (b.size() < mark.size()) return false;
  size_t i = 0;
  for (uint8_t m : mark)
    if (static_cast<uint8_t>(b[i++]) != m) return false;
  return true;
}

std::optional<std::string> Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DecodeText(std::string_view b, std::string* error) {
  if (StartsWith(b, {0xEF, 0xBB, 0xBF})) return std::string(b.substr(3));
  size_t width = 0;
  bool bigEndian = false;
  // The UTF-32 little-endian mark begins like the UTF-16 one, so it is tried first.
  if (StartsWith(b, {0xFF, 0xFE, 0x00, 0x00})) {
    width = 4;
  } else if (StartsWith(b, {0x00, 0x00, 0xFE, 0xFF})) {
    width = 4;
    bigEndian = true;
  } else if (StartsWith(b, {0xFF, 0xFE})) {
    width = 2;
  } else if (StartsWith(b, {0xFE, 0xFF})) {
    width = 2;
    bigEndian = true;
  } else {
    // No mark: the bytes are returned as they are, without a check that they are valid UTF-8.
    return std::string(b);
  }
  const char* form = width == 2 ? (bigEndian ? "UTF-16BE" : "UTF-16LE") : (bigEndian ? "UTF-32BE" : "UTF-32LE");
  // The mark is itself one unit wide, so the loop can start at width, and a whole number of units
  // means Unit never reads past the end.
  if (b.size() % width != 0)
    return Fail(error, fmt::format("{} text of {} bytes ends inside a character", form, b.size()));
  std::string out;
  out.reserve(b.size() / width);
  for (size_t i = width; i < b.size(); i += width) {
    uint32_t cp = Unit(b, i, width, bigEndian);
    if (width == 2 && cp >= 0xD800 && cp < 0xDC00) {
      // With no second unit left, low is 0, which fails the range test below and is reported as
      // unpaired.
      const uint32_t low = i + 2 < b.size() ? Unit(b, i + 2, 2, bigEndian) : 0;
      if (low < 0xDC00 || low >= 0xE000) return Fail(error, fmt::format("{}: unpaired surrogate at byte {}", form, i));
      // Each surrogate holds ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra step past the low half comes on top of the loop's own.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if ((cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) {
      return Fail(error, fmt::format("{}: invalid character at byte {}", form, i));
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::optional<std::string> ReadTextFile(const fs::path& path, std::string* error, const ReadLimits& limits) {
  auto bytes = ReadFile(path, error, limits);
  if (!bytes) return std::nullopt;
  std::string why;
  auto text = DecodeText(*bytes, &why);
  if (!text) return Fail(error, path.string() + ": " + why);
  return text;
}

fs::path BadCopyPath(const fs::path& file, int generation) {
  return generation == 0 ? fs::path(file.string() + ".bad")
                         : fs::path(fmt::format("{}.bad.{}", file.string(), generation));
}

bool KeepAside(const fs::path& file, std::string& error) {
  std::error_code ec;
  // Oldest first, so each move lands on a name just freed.
  fs::remove(BadCopyPath(file, kBadGenerations - 1), ec);
  // With five generations, .bad.3 moves to .bad.4 first and .bad to .bad.1 last. A failed move
  // stops here, before a newer copy could land on one that did not move.
  for (int g = kBadGenerations - 2; g >= 0; --g) {
    const fs::path from = BadCopyPath(file, g);
    // A link counts as there (dangling or not): it is moved along, never followed.
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, BadCopyPath(file, g + 1), ec);
    if (ec) {
      error = fmt::format("cannot move {} to {}: {}", from.string(), BadCopyPath(file, g + 1).string(), ec.message());
      return false;
    }
  }
  const fs::path copy = BadCopyPath(file, 0);
  // Whatever is still in the copy's place (a link to outside the folder) goes first, so the copy is
  // a new file here and never written through a link.
  fs::remove(copy, ec);
  // With no options set, copy_file fails if the name exists, so a copy that could not be removed
  // above is reported instead of overwritten.
  fs::copy_file(file, copy, fs::copy_options::none, ec);
  if (ec) {
    error = fmt::format("cannot copy {} to {}: {}", file.string(), copy.string(), ec.message());
    fs::remove(copy, ec);  // never a partial copy under the name of a whole one
    return false;
  }
  return true;
}

// Must not run while a write to the same target is under way, since that write's temporary matches
// too.
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string prefix = target.filename().string() + ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // For save.json, "save.json.tmp42" matches, while "save.json.tmp" and "save.json.tmp4a" are
    // kept.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                    [](unsigned char c) { return std::isdigit(c); })) {
      // A separate error code, so one file that cannot be removed does not end the loop, which
      // stops when ec is set.
      std::error_code rm;
      fs::remove(it->path(), rm);
    }
  }
}

}  // namespace hr
