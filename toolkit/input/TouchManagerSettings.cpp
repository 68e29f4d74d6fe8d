/*
 * Loads named touch settings from JSON and hands out one shared record per name. Load looks in a
 * process-wide cache first, then reads and parses the file over a default record, and caches
 * whatever results. Failures are cached too, so a file added or corrected later is not picked up
 * until UnloadAll.
 */
#include "toolkit/input/TouchManagerSettings.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/assets/AssetRoot.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetFile.h"
#include "engine/reflect/JsonUtility.h"
#include "engine/reflect/Reflect.h"

HR_REFLECT(CorvaneTools::TouchInput::TouchManagerSettings) {
  HR_FIELD(useRectZone);
  HR_FIELD(touchZoneInverse);
  HR_FIELD(touchRectArea);
  HR_FIELD(MaxSimultaneousTouch);
  HR_FIELD(overrideDoubleTouchMode);
  HR_FIELD(useTwoFingerTouch);
  HR_FIELD(useMoveType);
  HR_FIELD(moveTypeSensitivity);
  HR_FIELD(useDragRestriction);
  HR_FIELD(dragTreshold);
  HR_FIELD(TapTreshold);
  HR_FIELD(swipeMaxDuration);
  HR_FIELD(swipeMinLength);
}

namespace CorvaneTools::TouchInput {

namespace {
// The transparent comparator lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<TouchManagerSettings>, std::less<>>& Loaded() {
  static std::map<std::string, std::shared_ptr<TouchManagerSettings>, std::less<>> loaded;
  return loaded;
}
}  // namespace

std::shared_ptr<TouchManagerSettings> TouchManagerSettings::Load(std::string_view name) {
  auto& loaded = Loaded();
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  auto settings = std::make_shared<TouchManagerSettings>();
  const std::filesystem::path path = hr::Assets::Root() / "resources" / (std::string(name) + ".json");
  // No file: the defaults. A file that cannot be read or parsed: the defaults and the reason.
  std::string text, error;
  const bool present = hr::AssetFile::Find(path) != hr::AssetFile::Status::Missing;
  if (present && !hr::AssetFile::Read(path, text, error)) {
    hr::Log::Error(fmt::format("TouchManagerSettings: {}; using the defaults", error));
  } else if (present) {
    // Parsing writes straight into the record, so a failure can come after some fields have
    // changed; assigning a new record below removes such a partial mix.
    if (!hr::JsonUtility::FromJsonOverwrite(text, *settings, &error)) {
      hr::Log::Error(fmt::format("TouchManagerSettings: {}: {}; using the defaults", path.string(), error));
      *settings = TouchManagerSettings{};
    }
  }
  loaded.emplace(std::string(name), settings);
  return settings;
}

// Drops only the cache's references: holders keep their records, and the next Load of the same
// name makes a separate one.
void TouchManagerSettings::UnloadAll() { Loaded().clear(); }

}  // namespace CorvaneTools::TouchInput
