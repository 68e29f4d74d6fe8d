// Delayed actions hosted by a component: they die with their host (deactivated or destroyed first,
// the action never runs).
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"

namespace hr::Delayer {

// After `delay` seconds of scaled game time, runs the action once (if one was given).
Coroutine Delay(Behaviour& host, float delay, std::function<void()> action = {});
// The same in unscaled real time.
Coroutine DelayRealTime(Behaviour& host, float delay, std::function<void()> action = {});

}  // namespace hr::Delayer
