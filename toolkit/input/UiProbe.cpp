/*
 * Passes a pointer id to the current engine's event system, answering false when there is no
 * engine.
 */
#include "toolkit/input/UiProbe.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

namespace CorvaneTools::TouchInput {

bool PointerOverUI(int pointerId) {
  hr::Engine* engine = hr::Engine::TryCurrent();
  return engine && hr::EventSystem::Of(*engine).IsPointerOverGameObject(pointerId);
}

}  // namespace CorvaneTools::TouchInput
