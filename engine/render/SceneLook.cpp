/*
 * Writes a component's sky, ambient and fog values into the render settings when RenderWorld asks,
 * and registers the component there while it is enabled.
 */
#include "engine/render/SceneLook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderWorld.h"

namespace hr {

void SceneLook::ApplyTo(RenderSettings& settings) const {
  settings.skyTop = skyTop;
  settings.skyBottom = skyBottom;
  settings.ambientLight = ambientLight;
  // Bad fog values are repaired here on every call and the fields keep what was set: 50 to 20 is
  // drawn as 50 to 51, and a NaN start becomes the default 30.
  const float start = std::isfinite(fogStart) ? std::max(0.0f, fogStart) : RenderSettings{}.fogStart;
  const float end = std::isfinite(fogEnd) ? fogEnd : RenderSettings{}.fogEnd;
  settings.fogStart = start;
  settings.fogEnd = std::max(end, start + 1);
}

void SceneLook::Awake() {
  // Only reports the range; ApplyTo does the repair.
  if (!std::isfinite(fogStart) || !std::isfinite(fogEnd) || fogStart < 0 || fogEnd <= fogStart)
    Log::Errorf("{}: SceneLook fog from {} to {} is not a range from 0 up; drawn with a usable one", DebugPath(),
                fogStart, fogEnd);
}

void SceneLook::OnEnable() { RenderWorld::Current().Add(*this); }
void SceneLook::OnDisable() { RenderWorld::Current().Remove(*this); }

}  // namespace hr

HR_REFLECT(hr::SceneLook) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(skyTop);
  HR_FIELD(skyBottom);
  HR_FIELD(ambientLight);
  HR_FIELD(fogStart);
  HR_FIELD(fogEnd);
}
