// Crash-safe file writes: the bytes go to a temporary file in the same folder, are flushed to disk,
// then renamed over the target, so a crash leaves either the old or the new complete file. Also the
// reading side of player files: text in any Unicode form with a byte-order mark, and damaged files set
// aside in numbered generations. No call here throws; failures come back as messages naming the path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hr {

// Returns an empty string on success, else a message naming the path and the failure.
std::string WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
// How a file is read: at most maxBytes (a larger file is refused, not read in part), and whether a
// symbolic link in the file's place is followed or refused.
struct ReadLimits {
  size_t maxBytes = SIZE_MAX;
  bool followLinks = true;
};
// The largest player file (a record, the preferences, a service log) the game reads: one larger is
// treated as unreadable (kept as it is) rather than read whole into memory.
inline constexpr size_t kMaxPlayerFileBytes = size_t{4} << 20;
// The whole file, or nullopt when it cannot be read (error says why).
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                    const ReadLimits& limits = {});
// Text as UTF-8: a UTF-8, UTF-16 (LE/BE) or UTF-32 (LE/BE) byte-order mark decides the encoding and is
// dropped; without one the bytes are taken as UTF-8. nullopt (error says why) for invalid code units.
std::optional<std::string> DecodeText(std::string_view bytes, std::string* error = nullptr);
// ReadFile, then DecodeText.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error = nullptr,
                                        const ReadLimits& limits = {});
// "1.5 MiB", "300 bytes": a size for a message.
std::string SizeText(uint64_t bytes);

// How many copies of damaged files are kept: "<file>.bad" (the newest), "<file>.bad.1" ... the oldest.
inline constexpr int kBadGenerations = 5;
// The name of generation n (0 = the newest, "<file>.bad").
std::filesystem::path BadCopyPath(const std::filesystem::path& file, int generation);
// Copies file to "<file>.bad" after moving the older copies one generation down (the oldest is dropped).
// Returns false (error says why) when no copy was made; the file itself is never touched.
bool KeepAside(const std::filesystem::path& file, std::string& error);
// Removes "<name>.tmp<digits>" files next to target: writes that a crash or a kill interrupted.
void RemoveStaleTemporaries(const std::filesystem::path& target);

}  // namespace hr
