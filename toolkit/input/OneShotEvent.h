// One-shot callbacks: firing clears the list first and then runs what was in it, once. A handler
// added while they run waits for the next firing.
// Depends on engine/core Event.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/Event.h"

namespace CorvaneTools {

template <class... Args>
class OneShotEvent {
 public:
  using EventType = hr::Event<Args...>;

  hr::EventToken Add(typename EventType::Fn fn) { return event_->Add(std::move(fn)); }
  template <class T, class M>
  void Add(T* receiver, M method) {
    event_->Add(receiver, method);
  }
  void Remove(hr::EventToken token) { event_->Remove(token); }
  template <class T, class M>
  void Remove(T* receiver, M method) {
    event_->Remove(receiver, method);
  }
  void Clear() { event_ = std::make_unique<EventType>(); }
  bool Empty() const { return event_->Empty(); }
  size_t Count() const { return event_->Count(); }

  // Clears the list, then invokes the handlers it held.
  void Fire(Args... args) {
    if (event_->Empty()) return;
    std::unique_ptr<EventType> fired = std::exchange(event_, std::make_unique<EventType>());
    fired->Invoke(args...);
  }

 private:
  std::unique_ptr<EventType> event_ = std::make_unique<EventType>();
};

}  // namespace CorvaneTools
