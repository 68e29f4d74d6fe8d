// An append-only file of JSON values, one a line. Each line goes to the file in one write on a
// descriptor opened for appending, so a crash or a kill leaves whole lines; a line torn by a power
// cut or a full disk is cut off when the file is next opened, so the next read never trips on it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Services {

class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // Appends the value as one line. The folder is made and the file opened (and a torn last line cut
  // off) on the first call. Returns false, logged once, when the line could not be written.
  bool Append(const nlohmann::ordered_json& value);
  const std::filesystem::path& Path() const { return path_; }

  // The values of a file, in order. A line that does not parse (only a torn last line can be one)
  // is skipped and named in `problems`. A missing file gives no values.
  static std::vector<nlohmann::ordered_json> Read(const std::filesystem::path& path,
                                                  std::vector<std::string>* problems = nullptr);

 private:
  bool Open();

  std::filesystem::path path_;
  int fd_ = -1;
  bool failed_ = false;  // the failure was logged; later calls stay quiet
};

}  // namespace Services
