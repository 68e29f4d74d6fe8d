#include "toolkit/core/SerializationManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace CorvaneTools::Core::Save::SerializationManager {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Decimal integer as int.TryParse reads it: optional surrounding blanks, an optional sign, digits.
std::optional<int> ParseInt(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  bool negative = false;
  if (b < e && (s[b] == '+' || s[b] == '-')) negative = s[b++] == '-';
  if (b == e) return std::nullopt;
  long long v = 0;
  for (size_t i = b; i < e; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return static_cast<int>(negative ? -v : v);
}

void EnsureFolder(const std::string& filePath) {
  const fs::path dir = fs::path(filePath).parent_path();
  if (dir.empty()) return;
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return;
  fs::create_directories(dir, ec);
  if (ec) throw hr::IOException(fmt::format("cannot create the folder {}: {}", dir.string(), ec.message()));
}

// Temporary files of writes that a crash interrupted ("<name>.tmp<digits>"): never read, so removed.
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string prefix = target.filename().string() + ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                    [](unsigned char c) { return std::isdigit(c); })) {
      std::error_code rm;
      fs::remove(it->path(), rm);
    }
  }
}

void Write(const std::string& path, std::string_view bytes) {
  const std::string error = hr::WriteFileAtomic(path, bytes);
  if (!error.empty()) throw hr::IOException(error);
  RemoveStaleTemporaries(path);
}

std::string Serialize(const JsonSerializable& data, const std::string& path) {
  try {
    return ToJsonText(data);
  } catch (const std::exception& e) {
    throw hr::IOException(fmt::format("cannot convert the record for {}: {}", path, e.what()));
  }
}

// The text of a file, without a UTF-8 byte-order mark.
std::optional<std::string> ReadText(const std::string& path) {
  auto text = hr::ReadFile(path);
  if (text && text->size() >= 3 && static_cast<unsigned char>((*text)[0]) == 0xEF &&
      static_cast<unsigned char>((*text)[1]) == 0xBB && static_cast<unsigned char>((*text)[2]) == 0xBF)
    text->erase(0, 3);
  return text;
}

void KeepAside(const std::string& path) {
  std::error_code ec;
  fs::copy_file(path, path + ".bad", fs::copy_options::overwrite_existing, ec);
  if (ec) hr::Log::Warningf("[Save] could not keep a copy of {} aside: {}", path, ec.message());
}

}  // namespace

std::string NextIncrementName(const std::string& fileName, const std::string& extension) {
  const size_t underscore = fileName.rfind('_');
  if (underscore != std::string::npos && fileName.size() >= underscore + 5) {
    if (auto n = ParseInt(std::string_view(fileName).substr(underscore + 1, 4))) {
      return fmt::format("{}{:04d}{}", fileName.substr(0, underscore + 1), static_cast<long long>(*n) + 1, extension);
    }
  }
  return fs::path(fileName).stem().string() + "_0001" + extension;
}

bool ResolveExistingFile(ExistingFileResolveMode mode, const std::string& fullPath, std::string& newFullPath) {
  newFullPath = fullPath;
  switch (mode) {
    case ExistingFileResolveMode::Replace:
      return true;
    case ExistingFileResolveMode::Increment: {
      if (!Exists(fullPath)) return true;
      const fs::path dir = fs::path(fullPath).parent_path();
      const std::string extension = fs::path(fullPath).extension().string();
      std::string candidate = fullPath;
      for (int count = 0; Exists(candidate);) {
        candidate = (dir / NextIncrementName(fs::path(candidate).filename().string(), extension)).string();
        if (++count >= 1000) {
          hr::Log::Info("count OUT, more than 1000 file with same user name");
          break;
        }
      }
      newFullPath = candidate;
      // Every candidate is taken: refuse rather than write over one of them.
      return !Exists(candidate);
    }
    case ExistingFileResolveMode::Ignore:
    default:
      return false;
  }
}

bool ResolvePathConflict(const std::string& filePath, std::string& newFilePath, ExistingFileResolveMode mode) {
  EnsureFolder(filePath);
  return ResolveExistingFile(mode, filePath, newFilePath);
}

bool SaveToJson(const JsonSerializable& dataToSave, const std::string& filePath,
                ExistingFileResolveMode fileResolveMode) {
  std::string newPath = filePath;
  if (!ResolvePathConflict(filePath, newPath, fileResolveMode)) {
    hr::Log::Error("[Save] Error, can not solve conflict with file path name " + filePath);
    return false;
  }
  // The whole text exists before the file is touched.
  const std::string text = Serialize(dataToSave, newPath);
  Write(newPath, text);
  return true;
}

bool SaveToBinary(const JsonSerializable& dataToSave, const std::string& filePath,
                  ExistingFileResolveMode fileResolveMode) {
  std::string newPath = filePath;
  if (!ResolvePathConflict(filePath, newPath, fileResolveMode)) {
    hr::Log::Error("[Save] Error, can not solve conflict with file path name " + filePath);
    return false;
  }
  const std::vector<uint8_t> bytes = Json::to_cbor(Json::parse(Serialize(dataToSave, newPath)));
  Write(newPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

std::optional<Json> LoadFromJson(const std::string& filePath) {
  if (!Exists(filePath)) {
    hr::Log::Warningf("[Save] Error, can not load from path {}", filePath);
    return std::nullopt;
  }
  auto text = ReadText(filePath);
  try {
    if (!text) throw hr::IOException("cannot read the file");
    return Json::parse(*text);
  } catch (const std::exception& e) {
    hr::Log::Errorf("[Save] Error, fail to load file at {}", filePath);
    hr::Log::Warningf("[Save] {}: {}", filePath, e.what());
    return std::nullopt;
  }
}

std::optional<Json> LoadFromBinary(const std::string& filePath) {
  if (!Exists(filePath)) {
    hr::Log::Errorf("[Save] Error, can not load from path {}", filePath);
    return std::nullopt;
  }
  auto bytes = hr::ReadFile(filePath);
  try {
    if (!bytes) throw hr::IOException("cannot read the file");
    return Json::from_cbor(*bytes);
  } catch (const std::exception& e) {
    hr::Log::Errorf("[Save] Error, fail to load file at {}", filePath);
    hr::Log::Warningf("[Save] {}: {}", filePath, e.what());
    return std::nullopt;
  }
}

bool OverwriteFromJson(JsonSerializable& dataToOverwrite, const std::string& filePath) {
  if (!Exists(filePath)) {
    hr::Log::Warningf("[Save] Error, can not load from path {}, file does not exist", filePath);
    return false;
  }
  auto text = ReadText(filePath);
  try {
    if (!text) throw hr::IOException("cannot read the file");
    OverwriteFromJsonText(dataToOverwrite, *text);
    return true;
  } catch (const std::exception& e) {
    hr::Log::Errorf("[Save] Error, fail to load file at {}", filePath);
    hr::Log::Warningf("[Save] {}: {}", filePath, e.what());
    if (text) KeepAside(filePath);
    return false;
  }
}

}  // namespace CorvaneTools::Core::Save::SerializationManager
