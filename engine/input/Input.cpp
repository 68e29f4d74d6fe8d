/*
 * Forwards the game's input queries to the InputSource of the current engine, looked up at each
 * call. With no engine or no source they still answer: no touches, no buttons pressed, the mouse
 * at zero and multi-touch on. GetTouch and TouchCount go through Touches, so they agree on the
 * same list.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/input/InputSource.h"

namespace hr::Input {

namespace {
const InputSource* Source() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSubsystem<InputSource>() : nullptr;
}
const std::vector<Touch> kNoTouches;
}  // namespace

// Returns the source's own list, which the next OnInput rebuilds; copy a touch to keep it longer.
const std::vector<Touch>& Touches() {
  const InputSource* s = Source();
  return s ? s->Touches() : kNoTouches;
}
int TouchCount() { return static_cast<int>(Touches().size()); }
Touch GetTouch(int index) {
  const auto& t = Touches();
  if (index < 0 || index >= static_cast<int>(t.size()))
    throw IndexOutOfRangeException("Input.GetTouch: index " + std::to_string(index) + " is out of range (" +
                                   std::to_string(t.size()) + " touches)");
  return t[static_cast<size_t>(index)];
}
bool TouchSupported() { return true; }
bool MultiTouchEnabled() {
  const InputSource* s = Source();
  return s ? s->multiTouchEnabled : true;
}
bool GetMouseButton(int b) {
  const InputSource* s = Source();
  return s && s->MouseButton(b);
}
bool GetMouseButtonDown(int b) {
  const InputSource* s = Source();
  return s && s->MouseButtonDown(b);
}
bool GetMouseButtonUp(int b) {
  const InputSource* s = Source();
  return s && s->MouseButtonUp(b);
}
Vector3 MousePosition() {
  const InputSource* s = Source();
  return s ? Vector3(s->MousePosition(), 0) : Vector3(0);
}

}  // namespace hr::Input
