/*
 * Turns a per-frame visibility test into events raised only when the answer changes.
 */
#include "toolkit/core/helpers/VisibleTrigger.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Visibility.h"

namespace CorvaneTools::Core::Helpers {

void VisibleTrigger::Update() {
  const hr::Renderer* renderer = GetComponent<hr::Renderer>();
  // Without a renderer the object counts as invisible.
  const bool visible = renderer && hr::IsVisibleToAnyCamera(*renderer);
  if (visible == visible_) return;
  // Stored before the event, so a handler that calls IsVisible gets the new state.
  visible_ = visible;
  (visible ? BecameVisible : BecameInvisible).Invoke();
}

}  // namespace CorvaneTools::Core::Helpers

HR_REFLECT(CorvaneTools::Core::Helpers::VisibleTrigger) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(BecameVisible);
  HR_FIELD(BecameInvisible);
}
