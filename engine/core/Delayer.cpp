/*
 * Wraps each delayed action in a small routine that waits once, then calls it; the host's
 * StartCoroutine runs it.
 */
#include "engine/core/Delayer.h"

namespace hr::Delayer {

namespace {
// Parameters are taken by value so the suspended routine owns them; a reference could dangle.
Routine Scaled(float delay, std::function<void()> action) {
  co_await WaitForSeconds{delay};
  if (action) action();
}
Routine Real(float delay, std::function<void()> action) {
  co_await WaitForSecondsRealtime{delay};
  if (action) action();
}
}  // namespace

Coroutine Delay(Behaviour& host, float delay, std::function<void()> action) {
  return host.StartCoroutine(Scaled(delay, std::move(action)));
}

Coroutine DelayRealTime(Behaviour& host, float delay, std::function<void()> action) {
  return host.StartCoroutine(Real(delay, std::move(action)));
}

}  // namespace hr::Delayer
