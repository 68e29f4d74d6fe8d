/*
 * Saves and loads records as JSON or CBOR files, and works out where a new file may go. A save
 * creates the folder, settles any clash with an existing file, converts the record completely and
 * only then writes. A load first asks whether the file is there, so a missing file, an unreadable
 * one and a malformed one are logged differently. OverwriteFromJson fills a live record and keeps
 * a copy of a damaged file, while the two LoadFrom functions only hand back parsed JSON. No state
 * is held between calls.
 */
#include "toolkit/core/SerializationManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/reflect/Json.h"

namespace CorvaneTools::Core::Save::SerializationManager {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Whether a file is there; nullopt (ec set) when that cannot be told, e.g. a folder that cannot be searched.
std::optional<bool> Present(const std::string& path, std::error_code& ec) {
  // A file that simply is not there leaves ec clear and gives false; ec is set only when the
  // lookup itself failed.
  const bool there = fs::exists(path, ec);
  if (ec) return std::nullopt;
  return there;
}

// Decimal integer as int.TryParse reads it: optional surrounding blanks, an optional sign, digits.
std::optional<int> ParseInt(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  bool negative = false;
  // The sign is consumed here, so a lone "-" has no digits left and is refused by the next check.
  if (b < e && (s[b] == '+' || s[b] == '-')) negative = s[b++] == '-';
  if (b == e) return std::nullopt;
  long long v = 0;
  for (size_t i = b; i < e; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  // NextIncrementName passes at most four characters, so neither v nor this cast can overflow.
  return static_cast<int>(negative ? -v : v);
}

void EnsureFolder(const std::string& filePath) {
  const fs::path dir = fs::path(filePath).parent_path();
  // A bare file name has no parent, and create_directories would report an error for an empty
  // path.
  if (dir.empty()) return;
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return;
  fs::create_directories(dir, ec);
  if (ec) throw hr::IOException(fmt::format("cannot create the folder {}: {}", dir.string(), ec.message()));
}

void Write(const std::string& path, std::string_view bytes) {
  const std::string error = hr::WriteFileAtomic(path, bytes);
  if (!error.empty()) throw hr::IOException(error);
  // Reached only after a successful write, since a failure has already thrown.
  hr::RemoveStaleTemporaries(path);
}

// Turns any conversion failure into hr::IOException, so a caller meets one exception type for
// folder, conversion and write errors.
std::string Serialize(const JsonSerializable& data, const std::string& path) {
  try {
    return ToJsonText(data);
  } catch (const std::exception& e) {
    throw hr::IOException(fmt::format("cannot convert the record for {}: {}", path, e.what()));
  }
}

// Sets a damaged file aside; false (logged) when no copy could be made.
bool KeepAside(const std::string& path) {
  std::string error;
  if (hr::KeepAside(path, error)) {
    hr::Log::Warningf("[Save] the damaged file is kept as {}", hr::BadCopyPath(path, 0).string());
    return true;
  }
  hr::Log::Errorf("[Save] could not keep a copy of {} aside: {}", path, error);
  return false;
}

void FailToLoad(const std::string& path, const std::string& why) {
  hr::Log::Errorf("[Save] Error, fail to load file at {}", path);
  hr::Log::Warningf("[Save] {}: {}", path, hr::reflect::EscapeForLog(why, 300));
}

}  // namespace

std::string NextIncrementName(const std::string& fileName, const std::string& extension) {
  const size_t underscore = fileName.rfind('_');
  // At least four characters must follow the last underscore. "a_0001.save" yields 1 and becomes
  // "a_0002.save"; in "a_12.save" the four characters are "12.s", not a number, so it becomes
  // "a_12_0001.save".
  if (underscore != std::string::npos && fileName.size() >= underscore + 5) {
    if (auto n = ParseInt(std::string_view(fileName).substr(underscore + 1, 4))) {
      // Whatever followed the four characters is dropped, including the old extension, which is
      // why the extension is appended again.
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
      // Each round derives the next name from the last candidate: with a.save and a_0001.save on
      // disk, it tries a_0001.save, then stops at the free a_0002.save.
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
    // Ignore refuses without looking at the disk, so the caller's save writes nothing in this
    // mode.
    case ExistingFileResolveMode::Ignore:
    default:
      return false;
  }
}

bool ResolvePathConflict(const std::string& filePath, std::string& newFilePath, ExistingFileResolveMode mode) {
  // The folder is made before the mode is considered, so it exists afterwards even when the path
  // is refused.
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
  Json doc;
  std::string error;
  // The record offers its fields as JSON text, so the binary form is made by parsing that text
  // back; both formats therefore carry the same members.
  if (!hr::reflect::ParseJson(Serialize(dataToSave, newPath), doc, error))
    throw hr::IOException(fmt::format("cannot convert the record for {}: {}", newPath, error));
  const std::vector<uint8_t> bytes = Json::to_cbor(doc);
  Write(newPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

std::optional<Json> LoadFromJson(const std::string& filePath) {
  std::error_code ec;
  const auto present = Present(filePath, ec);
  if (present && !*present) {
    hr::Log::Warningf("[Save] Error, can not load from path {}", filePath);
    return std::nullopt;
  }
  // ec is set only when the lookup failed; the read below is then skipped and this message is the
  // one logged.
  std::string error = ec ? ec.message() : "";
  Json doc;
  if (auto text = present ? hr::ReadTextFile(filePath, &error, {.maxBytes = hr::kMaxPlayerFileBytes}) : std::nullopt)
    if (hr::reflect::ParseJson(*text, doc, error)) return doc;
  FailToLoad(filePath, error);
  return std::nullopt;
}

std::optional<Json> LoadFromBinary(const std::string& filePath) {
  std::error_code ec;
  const auto present = Present(filePath, ec);
  if (present && !*present) {
    hr::Log::Errorf("[Save] Error, can not load from path {}", filePath);
    return std::nullopt;
  }
  // As in LoadFromJson, a failed lookup, read or parse ends in the one FailToLoad call with its
  // own reason.
  std::string error = ec ? ec.message() : "";
  Json doc;
  if (auto bytes = present ? hr::ReadFile(filePath, &error, {.maxBytes = hr::kMaxPlayerFileBytes}) : std::nullopt)
    if (hr::reflect::ParseCbor(*bytes, doc, error)) return doc;
  FailToLoad(filePath, error);
  return std::nullopt;
}

bool OverwriteFromJson(JsonSerializable& dataToOverwrite, const std::string& filePath, bool* fileMustBeKept) {
  // Cleared first, so a missing file leaves it false and a later save may create the file.
  if (fileMustBeKept) *fileMustBeKept = false;
  std::error_code ec;
  const auto present = Present(filePath, ec);
  if (present && !*present) {
    hr::Log::Warningf("[Save] Error, can not load from path {}, file does not exist", filePath);
    return false;
  }
  // A file that cannot be looked at or read may be the player's only copy: it must outlive this run.
  std::string error;
  const auto text = present ? hr::ReadTextFile(filePath, &error, {.maxBytes = hr::kMaxPlayerFileBytes}) : std::nullopt;
  if (!text) {
    FailToLoad(filePath, ec ? "cannot look for the file: " + ec.message() : error);
    // SaveData<T>::Load remembers the path when this is set, and Save then refuses to write there.
    if (fileMustBeKept) *fileMustBeKept = true;
    return false;
  }
  std::vector<std::string> memberErrors;
  try {
    // A text that is malformed as a whole throws; members that fail singly come back as messages
    // while the rest are applied.
    memberErrors = dataToOverwrite.OverwriteMembersFromJsonText(*text);
  } catch (const std::exception& e) {
    FailToLoad(filePath, e.what());
    // KeepAside must stay on the left of the &&: the copy has to be attempted even when the caller
    // passed no flag.
    if (!KeepAside(filePath) && fileMustBeKept) *fileMustBeKept = true;
    return false;
  }
  if (memberErrors.empty()) return true;
  // The members that read are kept; the others keep their defaults, and the file is set aside so the
  // next save does not lose what they held.
  for (const std::string& m : memberErrors)
    hr::Log::Errorf("[Save] {}: {}; it keeps its default", filePath, hr::reflect::EscapeForLog(m, 300));
  // The result is still true after a partial read, so SaveData<T>::Load does not call ResetData
  // and the members that were read survive.
  if (!KeepAside(filePath) && fileMustBeKept) *fileMustBeKept = true;
  return true;
}

}  // namespace CorvaneTools::Core::Save::SerializationManager
