/*
 * Sends every content read and lookup through one replaceable Reader, which starts as the plain
 * file system. Read and Find only forward to the current reader, so the size limit and the file
 * type checks in ReadFromDisk hold for the disk reader alone. A process reset puts the disk reader
 * back.
 */
#include "engine/platform/AssetFile.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace hr::AssetFile {

namespace fs = std::filesystem;

namespace {

Status FindOnDisk(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!fs::exists(status)) return Status::Missing;
  return fs::is_regular_file(status) ? Status::File : Status::NotAFile;
}

bool ReadFromDisk(const fs::path& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!fs::exists(status)) {
    // The system's message is added only when the lookup failed for another reason than plain
    // absence.
    error = path.string() + ": does not exist" +
            (ec && ec != std::errc::no_such_file_or_directory ? " (" + ec.message() + ")" : "");
    return false;
  }
  // A folder opens as a stream of nothing, which would read as an empty file.
  if (!fs::is_regular_file(status)) {
    error = path.string() + ": is not a regular file";
    return false;
  }
  // Asked before opening, so an oversized file costs no memory. A file of exactly kMaxBytes,
  // 67108864, still passes.
  if (const uintmax_t size = fs::file_size(path, ec); !ec && size > kMaxBytes) {
    error = fmt::format("{}: is {} bytes, more than the {} a content file may have", path.string(), size, kMaxBytes);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be opened";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path.string() + ": cannot be read";
    return false;
  }
  return true;
}

// Built on first use, so it is ready even for a call made during static initialisation.
Reader& Current() {
  static Reader reader{"files", ReadFromDisk, FindOnDisk};
  return reader;
}

}  // namespace

bool Read(const fs::path& path, std::string& bytes, std::string& error) {
  // Clears the caller's old content first, so it cannot be mistaken for the result of a failed
  // read.
  bytes.clear();
  return Current().read(path, bytes, error);
}

Status Find(const fs::path& path) { return Current().find(path); }

void SetReader(Reader reader) {
  // One missing member replaces the whole reader, so read and find never answer from different
  // sources.
  if (!reader.read || !reader.find) reader = {"files", ReadFromDisk, FindOnDisk};
  Log::Infof("AssetFile: content is read through {}", reader.name);
  Current() = std::move(reader);
}

const std::string& ReaderName() { return Current().name; }

void ResetReader() { Current() = {"files", ReadFromDisk, FindOnDisk}; }

}  // namespace hr::AssetFile

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("AssetFile", [] { hr::AssetFile::ResetReader(); });
}  // namespace
