// One process-wide registry binding global events to commands and actions.
//
// Dispatch runs every command of the event, then every action, each list in binding order. The lists
// are walked by index and their length read again before each step, so a handler that binds another
// callback to the event being dispatched sees it run in the same dispatch. There is no queue: Dispatch
// returns when every handler has. An exception thrown by a handler leaves Dispatch, and the handlers
// behind it do not run.
//
// Actions compare by receiver and member function, so an action made anew for the same pair unbinds
// the bound one:
//   EventDispatcher::Bind(EGlobal::StartLevel, EventDispatcher::Action(this, &LevelController::StartLevel));
//   EventDispatcher::UnBind(EGlobal::StartLevel, EventDispatcher::Action(this, &LevelController::StartLevel));
// A receiver that is an engine object is skipped once it has been destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "game/core/ICommand.h"

class EventDispatcher {
 public:
  class Action {
   public:
    // A receiver and one of its member functions (no arguments).
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> Action(T* receiver, M method) {
      receiver_ = static_cast<const void*>(receiver);
      static_assert(sizeof(method) <= sizeof(method_));
      std::memcpy(method_.data(), &method, sizeof(method));
      if constexpr (std::is_base_of_v<hr::Object, T>)
        if (receiver) alive_ = receiver->Slot();
      fn_ = [receiver, method] { (receiver->*method)(); };
    }
    // A free callback: equal only to copies of itself.
    explicit Action(std::function<void()> fn) : fn_(std::move(fn)), token_(++NextToken()) {}

    bool operator==(const Action& o) const {
      return token_ == o.token_ && receiver_ == o.receiver_ && method_ == o.method_;
    }
    // False once an engine-object receiver has been destroyed.
    bool Alive() const { return !alive_ || alive_->object != nullptr; }
    void operator()() const {
      if (fn_ && Alive()) fn_();
    }

   private:
    static uint64_t& NextToken() {
      static uint64_t t = 0;
      return t;
    }
    std::function<void()> fn_;
    const void* receiver_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::shared_ptr<hr::ObjectSlot> alive_;
    uint64_t token_ = 0;
  };

  template <class E>
  static void Bind(E e, std::shared_ptr<ICommand> command) {
    TrackReset();
    if (!commands_) commands_ = std::make_unique<std::map<Key, std::vector<std::shared_ptr<ICommand>>>>();
    (*commands_)[KeyOf(e)].push_back(std::move(command));
  }
  template <class E>
  static void Bind(E e, Action action) {
    TrackReset();
    if (!actions_) actions_ = std::make_unique<std::map<Key, std::vector<Action>>>();
    (*actions_)[KeyOf(e)].push_back(std::move(action));
  }

  template <class E>
  static void UnBind(E e, const std::shared_ptr<ICommand>& command) {
    RemoveFirst(commands_.get(), KeyOf(e), command);
  }
  template <class E>
  static void UnBind(E e, const Action& action) {
    RemoveFirst(actions_.get(), KeyOf(e), action);
  }

  // Empties the event's action list, then its command list; every binding of it goes, whoever made it.
  template <class E>
  static void UnBindAll(E e) {
    const Key k = KeyOf(e);
    if (actions_)
      if (auto it = actions_->find(k); it != actions_->end()) it->second.clear();
    if (commands_)
      if (auto it = commands_->find(k); it != commands_->end()) it->second.clear();
  }
  static void UnBindAll() {
    if (actions_) actions_->clear();
    if (commands_) commands_->clear();
  }

  template <class E>
  static void Dispatch(E e) {
    const Key k = KeyOf(e);
    // The list is looked up again at every step: a handler may bind, unbind or empty the maps.
    for (size_t i = 0;; ++i) {
      std::shared_ptr<ICommand> command;
      if (!commands_) break;
      auto it = commands_->find(k);
      if (it == commands_->end() || i >= it->second.size()) break;
      command = it->second[i];
      if (command) command->Execute();
    }
    for (size_t i = 0;; ++i) {
      if (!actions_) break;
      auto it = actions_->find(k);
      if (it == actions_->end() || i >= it->second.size()) break;
      const Action action = it->second[i];
      action();
    }
  }

  // How many bindings an event has (for diagnostics and tests).
  template <class E>
  static size_t ActionCount(E e) {
    return Count(actions_.get(), KeyOf(e));
  }
  template <class E>
  static size_t CommandCount(E e) {
    return Count(commands_.get(), KeyOf(e));
  }
  // Drops both maps, as at process start (run by hr::ResetProcessState).
  static void ResetStatics() {
    actions_.reset();
    commands_.reset();
  }

 private:
  // The enumeration type and value: events of different enumerations never collide.
  using Key = std::pair<std::type_index, int64_t>;

  static void TrackReset() {
    [[maybe_unused]] static const bool tracked = hr::OnProcessReset("EventDispatcher", &ResetStatics);
  }
  template <class E>
  static Key KeyOf(E e) {
    static_assert(std::is_enum_v<E>, "events are enumeration values");
    return {std::type_index(typeid(E)), static_cast<int64_t>(e)};
  }
  template <class M, class V>
  static void RemoveFirst(M* map, const Key& k, const V& value) {
    if (!map) return;
    auto it = map->find(k);
    if (it == map->end()) return;
    auto& list = it->second;
    for (auto li = list.begin(); li != list.end(); ++li)
      if (*li == value) {
        list.erase(li);
        return;
      }
  }
  template <class M>
  static size_t Count(M* map, const Key& k) {
    if (!map) return 0;
    auto it = map->find(k);
    return it == map->end() ? 0 : it->second.size();
  }

  static inline std::unique_ptr<std::map<Key, std::vector<std::shared_ptr<ICommand>>>> commands_;
  static inline std::unique_ptr<std::map<Key, std::vector<Action>>> actions_;
};
