#include "engine/backend/sdl_gl/SdlPlatform.h"

#include <SDL.h>
#include <fmt/format.h>

#include <mutex>
#include <string>
#include <utility>

#include "engine/core/ProcessState.h"
#include "engine/platform/AssetFile.h"

namespace hr {

namespace {

// SDL's reader opens the path as given; on Android a relative path is looked up in the APK's assets,
// whose names never start with "./" (the root there is ".").
SDL_RWops* Open(const std::filesystem::path& path) {
  return SDL_RWFromFile(path.lexically_normal().string().c_str(), "rb");
}

bool ReadWithSdl(const std::filesystem::path& path, std::string& bytes, std::string& error) {
  SDL_RWops* rw = Open(path);
  if (!rw) {
    error = fmt::format("{}: does not exist or cannot be opened ({})", path.string(), SDL_GetError());
    return false;
  }
  const Sint64 size = SDL_RWsize(rw);
  if (size > static_cast<Sint64>(AssetFile::kMaxBytes)) {
    SDL_RWclose(rw);
    error = fmt::format("{}: is {} bytes, more than the {} a content file may have", path.string(), size,
                        AssetFile::kMaxBytes);
    return false;
  }
  // The size is a hint (some streams do not know theirs): read until the end either way.
  if (size > 0) bytes.reserve(static_cast<size_t>(size));
  char chunk[16384];
  for (;;) {
    const size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
    if (n == 0) break;
    if (bytes.size() + n > AssetFile::kMaxBytes) {
      SDL_RWclose(rw);
      error = fmt::format("{}: is more than the {} bytes a content file may have", path.string(), AssetFile::kMaxBytes);
      return false;
    }
    bytes.append(chunk, n);
  }
  SDL_RWclose(rw);
  return true;
}

AssetFile::Status FindWithSdl(const std::filesystem::path& path) {
  // A folder is not content: on the desktop SDL opens one and fails on the first read.
  std::error_code ec;
  if (path.is_absolute() && std::filesystem::is_directory(path, ec)) return AssetFile::Status::NotAFile;
  SDL_RWops* rw = Open(path);
  if (!rw) return AssetFile::Status::Missing;
  SDL_RWclose(rw);
  return AssetFile::Status::File;
}

std::mutex g_insetsMutex;
std::optional<Screen::Insets> g_postedInsets;

}  // namespace

void PostSafeAreaInsets(Screen::Insets insets) {
  std::lock_guard lock(g_insetsMutex);
  g_postedInsets = insets;
}

std::optional<Screen::Insets> TakePostedSafeAreaInsets() {
  std::lock_guard lock(g_insetsMutex);
  return std::exchange(g_postedInsets, std::nullopt);
}

namespace {
[[maybe_unused]] const bool kProcessReset = OnProcessReset("posted screen insets", [] { TakePostedSafeAreaInsets(); });
}  // namespace

void UseSdlAssetReader() { AssetFile::SetReader({"SDL", ReadWithSdl, FindWithSdl}); }

std::filesystem::path SdlAssetsRoot() {
#if defined(__ANDROID__)
  return ".";
#else
  char* base = SDL_GetBasePath();
  if (!base) return "assets";
  std::filesystem::path root = std::filesystem::path(base) / "assets";
  SDL_free(base);
  return root;
#endif
}

std::filesystem::path SdlDataDir() {
  char* pref = SDL_GetPrefPath("HoopRun", "hooprun");
  if (!pref) return {};
  std::filesystem::path dir(pref);
  SDL_free(pref);
  return dir;
}

}  // namespace hr

#if defined(__ANDROID__)
#include <jni.h>

// Declared in the project's copy of org.libsdl.app.SDLActivity as
// `public static native void nativeHoopRunSetInsets(int top, int bottom, int left, int right);` and
// called from its insets listener with the cutout and system-bar insets in pixels.
extern "C" JNIEXPORT void JNICALL Java_org_libsdl_app_SDLActivity_nativeHoopRunSetInsets(JNIEnv*, jclass, jint top,
                                                                                         jint bottom, jint left,
                                                                                         jint right) {
  hr::PostSafeAreaInsets(
      {static_cast<float>(top), static_cast<float>(bottom), static_cast<float>(left), static_cast<float>(right)});
}
#endif
