// The one way content files (scenes, resources, templates, fonts, settings) are read. On a desktop
// they are files under the assets folder; a phone build reads them from the APK or the app bundle
// by installing another reader (the SDL backend's UseSdlAssetReader) before anything is loaded.
// Saves and preferences are not content: they stay on the file system (AtomicFile).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace hr::AssetFile {

enum class Status { Missing, File, NotAFile };

// Content files larger than this are refused rather than read into memory.
inline constexpr uintmax_t kMaxBytes = 64u << 20;

// The whole file in bytes; false with "<path>: <reason>" in error.
bool Read(const std::filesystem::path& path, std::string& bytes, std::string& error);
Status Find(const std::filesystem::path& path);
inline bool Exists(const std::filesystem::path& path) { return Find(path) == Status::File; }

struct Reader {
  std::string name;  // for the log ("files", "SDL")
  std::function<bool(const std::filesystem::path&, std::string&, std::string&)> read;
  std::function<Status(const std::filesystem::path&)> find;
};
// Installs a reader for every later read; a reader with an empty member goes back to the files.
void SetReader(Reader reader);
const std::string& ReaderName();
// Back to the files, quietly (the process reset).
void ResetReader();

}  // namespace hr::AssetFile
