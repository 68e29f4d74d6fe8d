// Editor-bound event lists: calls stored in content (a target object, a method name, an optional
// argument) plus listeners added at run time. Invoking runs the stored calls, then the listeners;
// a call whose target is gone is skipped, and one that throws is logged and the next one runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/JsonFwd.h"

namespace hr {

struct PersistentCall {
  Ref<Object> target;
  std::string method;
  JsonValue argument;  // null: the method is called without an argument

  bool operator==(const PersistentCall& o) const {
    return target == o.target && method == o.method && argument == o.argument;
  }
};

class EventList {
 public:
  EventList() = default;
  // Copies hold the stored calls only; run-time listeners belong to the list they were added to.
  EventList(const EventList& o) : calls(o.calls) {}
  EventList& operator=(const EventList& o) {
    calls = o.calls;
    return *this;
  }

  std::vector<PersistentCall> calls;

  uint64_t AddListener(std::function<void()> fn);
  void RemoveListener(uint64_t token);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke() const;

  bool operator==(const EventList& o) const { return calls == o.calls; }

 private:
  std::vector<std::pair<uint64_t, std::function<void()>>> listeners_;
};

}  // namespace hr
