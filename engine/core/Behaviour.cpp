/*
 * Forwards a script component's routine calls to the current engine, passing the component as host
 * so its routines can be stopped together.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace hr {

Behaviour::~Behaviour() = default;

Coroutine Behaviour::StartCoroutine(Routine routine) {
  return Engine::Current().StartCoroutine(*this, std::move(routine));
}
void Behaviour::StopCoroutine(const Coroutine& handle) { Engine::Current().StopCoroutine(handle); }
void Behaviour::StopAllCoroutines() { Engine::Current().StopAllCoroutines(*this); }

}  // namespace hr
