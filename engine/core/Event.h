// Multicast callbacks. Add and remove by identity: a receiver with a member function compares equal
// to the same pair made elsewhere; a lambda or free function gets a token. Raise walks a snapshot of
// the list as it was when the raise began; each handler's exception is logged and the next one runs.
// A handler whose receiver is an engine object that has been destroyed is skipped.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"

namespace hr {

using EventToken = uint64_t;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A free callback; remove it with the returned token.
  EventToken Add(Fn fn) {
    if (!fn) return 0;
    Entry e;
    e.fn = std::move(fn);
    const EventToken token = ++NextToken();
    e.token = token;
    Mutate([&](List& l) { l.push_back(std::move(e)); });
    return token;
  }

  // A receiver and member function; removing the same pair removes it.
  template <class T, class M>
  void Add(T* receiver, M method) {
    if (!receiver) return;
    Entry e;
    e.receiver = static_cast<const void*>(receiver);
    e.method = MethodKey(method);
    if constexpr (std::is_base_of_v<Object, T>) e.alive = receiver->Slot();
    e.fn = [receiver, method](Args... a) { (receiver->*method)(std::forward<Args>(a)...); };
    Mutate([&](List& l) { l.push_back(std::move(e)); });
  }

  void Remove(EventToken token) {
    if (token == 0) return;
    RemoveLast([&](const Entry& e) { return e.token == token; });
  }

  template <class T, class M>
  void Remove(T* receiver, M method) {
    const auto key = MethodKey(method);
    const void* r = static_cast<const void*>(receiver);
    RemoveLast([&](const Entry& e) { return e.receiver == r && e.token == 0 && e.method == key; });
  }

  // Removes every handler bound to this receiver.
  void RemoveAll(const void* receiver) {
    Mutate([&](List& l) { std::erase_if(l, [&](const Entry& e) { return e.receiver == receiver; }); });
  }

  void Clear() {
    Mutate([](List& l) { l.clear(); });
  }
  bool Empty() const { return !list_ || list_->empty(); }
  size_t Count() const { return list_ ? list_->size() : 0; }
  explicit operator bool() const { return !Empty(); }

  void Invoke(Args... args) const {
    const std::shared_ptr<const List> snapshot = list_;
    if (!snapshot) return;
    for (const Entry& e : *snapshot) {
      if (e.alive && !e.alive->object) continue;
      SafeCall("event handler", [&] { e.fn(args...); });
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Fn fn;
    const void* receiver = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    std::shared_ptr<ObjectSlot> alive;
    EventToken token = 0;
  };
  using List = std::vector<Entry>;

  template <class M>
  static std::array<unsigned char, 2 * sizeof(void*)> MethodKey(M m) {
    static_assert(sizeof(M) <= 2 * sizeof(void*), "member function pointer too large");
    std::array<unsigned char, 2 * sizeof(void*)> k{};
    std::memcpy(k.data(), &m, sizeof(M));
    return k;
  }

  static EventToken& NextToken() {
    static EventToken t = 0;
    return t;
  }

  // Copy on write: a raise in progress keeps its own snapshot.
  template <class F>
  void Mutate(F&& f) {
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    f(*next);
    list_ = std::move(next);
  }

  template <class P>
  void RemoveLast(P&& pred) {
    if (!list_) return;
    for (size_t i = list_->size(); i-- > 0;) {
      if (pred((*list_)[i])) {
        Mutate([&](List& l) { l.erase(l.begin() + static_cast<std::ptrdiff_t>(i)); });
        return;
      }
    }
  }

  std::shared_ptr<const List> list_;
};

}  // namespace hr
