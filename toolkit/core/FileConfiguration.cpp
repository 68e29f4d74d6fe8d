/*
 * Resolves a save location into a path, splits a path back into its parts, and picks numbered
 * variants of a file name. GetFilePath builds on FileDirectory, so the directory mode is
 * interpreted in one place. CreateIterationFrom uses both to probe the disk for a free name.
 */
#include "toolkit/core/FileConfiguration.h"

#include <fmt/format.h>

#include <filesystem>
#include <limits>

#include "engine/platform/Application.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Core::Save {

namespace fs = std::filesystem;

FileConfiguration::FileConfiguration(DirectoryMode mode, std::string folder, std::string name, std::string extension)
    : directoryMode(mode), directory(std::move(folder)), fileName(std::move(name)), fileExtension(std::move(extension)) {}

FileConfiguration::FileConfiguration(const std::string& fullpath) : directoryMode(DirectoryMode::FullPath) {
  const fs::path p(fullpath);
  directory = p.parent_path().string();
  // "/data/run.1.save" gives the folder "/data", the name "run.1" and the extension "save".
  fileName = p.stem().string();
  const std::string ext = p.extension().string();
  // The leading dot is dropped because GetFilePath adds its own.
  fileExtension = ext.empty() ? ext : ext.substr(1);
}

std::string FileConfiguration::FileDirectory() const {
  if (directoryMode == DirectoryMode::RelativeToPersistentDataPath) {
    const fs::path base = hr::Application::PersistentDataPath();
    return directory.empty() ? base.string() : (base / directory).string();
  }
  return directory;
}

std::string FileConfiguration::GetFilePath() const {
  return (fs::path(FileDirectory()) / (fileName + "." + fileExtension)).string();
}

std::string FileConfiguration::GetFileIterationName(const std::string& fileName, int iteration) {
  if (iteration < 2) return fileName;
  return fmt::format("{}_{:04d}", fileName, iteration);
}

FileConfiguration FileConfiguration::CreateIterationFrom(const FileConfiguration& fileConfig, int iterationIndex) {
  auto make = [&](int i) {
    // The folder is already resolved here, so the result must use FullPath mode or the base folder
    // would be applied again.
    return FileConfiguration(DirectoryMode::FullPath, fileConfig.FileDirectory(),
                             GetFileIterationName(fileConfig.fileName, i), fileConfig.fileExtension);
  };
  if (iterationIndex != -1) return make(iterationIndex);
  // With "run.save" and "run_0002.save" on disk, 0 and 1 both test the plain name, 2 is taken, and
  // 3 returns "run_0003".
  for (int i = 0; i < std::numeric_limits<int>::max(); ++i) {
    FileConfiguration candidate = make(i);
    std::error_code ec;
    if (!fs::exists(candidate.GetFilePath(), ec)) return candidate;
  }
  return make(std::numeric_limits<int>::max());
}

void FileConfiguration::WriteJson(Json& out) const {
  JsonField::Write(out, "directoryMode", directoryMode);
  JsonField::Write(out, "directory", directory);
  JsonField::Write(out, "fileName", fileName);
  JsonField::Write(out, "fileExtension", fileExtension);
}

// Fields are stored one at a time, so a member of the wrong type throws after earlier ones have
// been replaced.
void FileConfiguration::OverwriteFromJson(const Json& in) {
  JsonField::Read(in, "directoryMode", directoryMode);
  JsonField::Read(in, "directory", directory);
  JsonField::Read(in, "fileName", fileName);
  JsonField::Read(in, "fileExtension", fileExtension);
}

}  // namespace CorvaneTools::Core::Save

// A new persisted field needs a line here as well as in WriteJson and OverwriteFromJson.
HR_REFLECT(CorvaneTools::Core::Save::FileConfiguration) {
  HR_FIELD(directoryMode);
  HR_FIELD(directory);
  HR_FIELD(fileName);
  HR_FIELD(fileExtension);
}
