/*
 * Runs an event's stored calls and then its run-time listeners through SafeCall, and issues the
 * tokens that remove listeners.
 */
#include "engine/reflect/EventList.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"

namespace hr {

namespace {
// Shared by all lists, so tokens from different lists do not collide. Issued tokens start at 1; 0
// means an empty function was refused.
uint64_t g_nextListener = 0;
}

uint64_t EventList::AddListener(std::function<void()> fn) {
  if (!fn) return 0;
  listeners_.emplace_back(++g_nextListener, std::move(fn));
  return g_nextListener;
}

void EventList::RemoveListener(uint64_t token) {
  for (size_t i = listeners_.size(); i-- > 0;)
    if (listeners_[i].first == token) {
      listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void EventList::Invoke() const {
  // Snapshots: a call may change the list it came from.
  const auto callsNow = calls;
  const auto listeners = listeners_;
  for (const PersistentCall& c : callsNow) {
    Object* target = c.target.Get();
    if (!target) continue;
    SafeCall("event list", [&] {
      std::vector<Json> args;
      // A null argument gives an empty args list, not a list holding null.
      if (!c.argument.Get().is_null()) args.push_back(c.argument.Get());
      reflect::Invoke(*target, c.method, args);
    });
  }
  for (const auto& entry : listeners) SafeCall("event list listener", [&] { entry.second(); });
}

}  // namespace hr
