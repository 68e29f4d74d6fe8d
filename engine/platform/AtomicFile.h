// Crash-safe file writes: the bytes go to a temporary file in the same folder, are flushed to disk,
// then renamed over the target, so a crash leaves either the old or the new complete file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hr {

// Returns an empty string on success, else a message naming the path and the failure.
std::string WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
// The whole file, or nullopt when it cannot be read (error says why).
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace hr
