// Where a saved record lives: a folder (relative to the persistent data folder, or a full path), a file
// name and an extension. The file is <folder>/<fileName>.<fileExtension>; the dot is always there.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/JsonFields.h"

namespace CorvaneTools::Core::Save {

enum class DirectoryMode : int32_t { RelativeToPersistentDataPath = 0, FullPath = 1 };

class FileConfiguration : public JsonSerializable {
 public:
  DirectoryMode directoryMode = DirectoryMode::RelativeToPersistentDataPath;
  std::string directory;
  std::string fileName = "mySave";
  std::string fileExtension = "save";

  FileConfiguration() = default;
  FileConfiguration(DirectoryMode directoryMode, std::string directory, std::string fileName,
                    std::string fileExtension);
  // A full path split into folder, name and extension (FullPath mode).
  explicit FileConfiguration(const std::string& fullpath);

  // The resolved folder: below the persistent data folder, or `directory` unchanged.
  std::string FileDirectory() const;
  std::string GetFilePath() const;

  // "name" for iterations below 2, else "name_0002", "name_12345".
  static std::string GetFileIterationName(const std::string& fileName, int iteration);
  // A configuration for iteration `iterationIndex` of the file; -1 takes the first iteration whose
  // file does not exist (0 and 1 both give the plain name).
  static FileConfiguration CreateIterationFrom(const FileConfiguration& fileConfig, int iterationIndex);

  void WriteJson(Json& out) const override;
  void OverwriteFromJson(const Json& in) override;

  bool operator==(const FileConfiguration& o) const {
    return directoryMode == o.directoryMode && directory == o.directory && fileName == o.fileName &&
           fileExtension == o.fileExtension;
  }
};

}  // namespace CorvaneTools::Core::Save
