// Routines: C++20 coroutines hosted by a Behaviour and resumed by the engine's frame loop.
//
//   Routine Blink(Renderer& r) {
//     for (;;) { r.SetEnabled(!r.Enabled()); co_await WaitForSeconds{0.5f}; }
//   }
//   StartCoroutine(Blink(renderer));
//
// A routine waits for: the next frame (co_await NextFrame), scaled seconds, real seconds, the next
// fixed step, a predicate, another routine (co_await Inner() runs it as a child on the same host), or a
// started Coroutine handle. It dies with its host: when the host's object is deactivated or destroyed,
// on StopCoroutine / StopAllCoroutines. An exception leaving a routine is logged and ends that routine.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

#include "engine/platform/Coroutine.h"

namespace hr {

class Behaviour;

struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForSecondsRealtime {
  float seconds = 0;
};
struct WaitForNextFrame {};
inline constexpr WaitForNextFrame NextFrame{};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

// A handle to a started routine.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(uint64_t id) : id_(id) {}
  uint64_t Id() const { return id_; }
  bool IsRunning() const;
  explicit operator bool() const { return id_ != 0; }
  bool operator==(const Coroutine&) const = default;

 private:
  uint64_t id_ = 0;
};

namespace detail {
struct WaitNone {};
struct WaitFrame {
  uint64_t frame;  // resume on a later frame than this
};
struct WaitScaled {
  double until;
  uint64_t frame;
};
struct WaitReal {
  double until;
  uint64_t frame;
};
struct WaitFixed {};
struct WaitEndOfFrame {};
struct WaitPredicate {
  std::function<bool()> predicate;
  bool resumeWhen;  // resume when predicate() == resumeWhen
};
struct WaitChild {
  uint64_t id;
};
using Wait =
    std::variant<WaitNone, WaitFrame, WaitScaled, WaitReal, WaitFixed, WaitEndOfFrame, WaitPredicate, WaitChild>;

double ScaledNow();
double RealNow();
uint64_t FrameNow();
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct Awaiter {
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::Wait wait;
    std::exception_ptr error;
    Behaviour* host = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    Awaiter await_transform(WaitForNextFrame) {
      wait = detail::WaitFrame{detail::FrameNow()};
      return {};
    }
    Awaiter await_transform(WaitForSeconds w) {
      wait = detail::WaitScaled{detail::ScaledNow() + w.seconds, detail::FrameNow()};
      return {};
    }
    Awaiter await_transform(WaitForSecondsRealtime w) {
      wait = detail::WaitReal{detail::RealNow() + w.seconds, detail::FrameNow()};
      return {};
    }
    Awaiter await_transform(WaitForFixedUpdate) {
      wait = detail::WaitFixed{};
      return {};
    }
    Awaiter await_transform(WaitForEndOfFrame) {
      wait = detail::WaitEndOfFrame{};
      return {};
    }
    Awaiter await_transform(WaitUntil w) {
      if (!w.predicate || w.predicate()) return {true};
      wait = detail::WaitPredicate{std::move(w.predicate), true};
      return {};
    }
    Awaiter await_transform(WaitWhile w) {
      if (!w.predicate || !w.predicate()) return {true};
      wait = detail::WaitPredicate{std::move(w.predicate), false};
      return {};
    }
    // Runs the inner routine as a child on the same host and waits for it to end.
    Awaiter await_transform(Routine&& inner);
    Awaiter await_transform(Coroutine started);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

}  // namespace hr
