// An append-only file of JSON values, one a line. Each line goes to the file in one write on a
// descriptor opened for appending, so a crash or a kill leaves whole lines; a line torn by a power
// cut or a full disk is cut off when the file is next opened, so the next read never trips on it.
// The file is bounded, as a device's queue of events is: when a line would take it past its cap, it
// becomes its older part "<file>.1" (replacing the one before, whose lines are dropped) and a new
// file starts. Neither the file nor its folder is opened through a symbolic link.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Services {

class JsonLinesFile {
 public:
  // The cap of a file: with its older part, a log holds at most twice this.
  static constexpr size_t kMaxBytes = size_t{1} << 20;

  explicit JsonLinesFile(std::filesystem::path path, size_t maxBytes = kMaxBytes)
      : path_(std::move(path)), maxBytes_(maxBytes) {}
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // Appends the value as one line. The folder is made and the file opened (and a torn last line cut
  // off) on the first call. Returns false, logged once, when the line could not be written.
  bool Append(const nlohmann::ordered_json& value);
  const std::filesystem::path& Path() const { return path_; }
  // Where the older lines of a file go: "<file>.1".
  static std::filesystem::path OlderPath(const std::filesystem::path& path);

  // The values of a file, in order. A line that does not parse (only a torn last line can be one)
  // is skipped and named in `problems`. A missing file gives no values.
  static std::vector<nlohmann::ordered_json> Read(const std::filesystem::path& path,
                                                  std::vector<std::string>* problems = nullptr);

 private:
  bool Open();
  bool OpenFile();
  bool Rotate();
  void Fail(const std::string& what);

  std::filesystem::path path_;
  size_t maxBytes_;
  size_t size_ = 0;  // the file's bytes, as this writer knows them
  int folderFd_ = -1;
  int fd_ = -1;
  bool failed_ = false;  // the failure was logged; later calls stay quiet
};

}  // namespace Services
