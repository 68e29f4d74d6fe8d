// The file work of the save layer: resolving a clash with an existing file, writing and reading JSON or
// binary, and logging every failure with a message beginning "[Save] Error".
//
// Writes are crash-safe: the bytes go to a temporary file in the same folder, are flushed to disk and
// renamed over the target, so a crash or power loss leaves either the old or the new complete file.
// The binary form is CBOR (RFC 8949) of the record's JSON object: self-describing, so it reads back
// without a schema.
#pragma once

#include <optional>
#include <string>

#include "toolkit/core/JsonFields.h"

namespace CorvaneTools::Core::Save {

enum class SaveFormat : int32_t { Json = 0, Binary = 1 };

namespace SerializationManager {

enum class ExistingFileResolveMode : int32_t { Replace = 0, Increment = 1, Ignore = 2 };

// Returns false (logged) when the resolution refuses the path. A failure to create the folder, to
// convert the record or to write the file throws hr::IOException naming the path; the old file is
// then untouched.
bool SaveToJson(const JsonSerializable& dataToSave, const std::string& filePath,
                ExistingFileResolveMode fileResolveMode);
bool SaveToBinary(const JsonSerializable& dataToSave, const std::string& filePath,
                  ExistingFileResolveMode fileResolveMode);
// The parsed object, or nullopt (logged).
std::optional<Json> LoadFromJson(const std::string& filePath);
std::optional<Json> LoadFromBinary(const std::string& filePath);
// Overwrites the members present in the file. False (logged) when the file is missing, unreadable or
// malformed; a malformed file is also copied aside as "<file>.bad" (older copies move to "<file>.bad.1"
// ...) so the next save cannot lose it. A file whose members read only in part is still read (true):
// each member that does not read is named and keeps its value, and the file is copied aside too.
// fileMustBeKept is set when the file exists but could neither be read nor copied aside: writing over
// it would destroy the only copy of its bytes. Text may be UTF-8, or UTF-16/32 with a byte-order mark.
bool OverwriteFromJson(JsonSerializable& dataToOverwrite, const std::string& filePath, bool* fileMustBeKept = nullptr);

// The clash resolution, exposed for tests: creates the folder of filePath, then resolves.
bool ResolvePathConflict(const std::string& filePath, std::string& newFilePath, ExistingFileResolveMode mode);
bool ResolveExistingFile(ExistingFileResolveMode mode, const std::string& fullPath, std::string& newFullPath);
// The candidate after `fileName` (name and extension) in Increment mode: a_0001.save after a.save.
std::string NextIncrementName(const std::string& fileName, const std::string& extension);

}  // namespace SerializationManager
}  // namespace CorvaneTools::Core::Save
