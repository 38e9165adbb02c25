// Timed sequences: coroutines of steps separated by waits, owned by one component.
#pragma once
#include <exception>
#include <string>
#include <utility>

#include "platform/engine/portable.h"

namespace sw {

/// What a sequence step waits for before the next step runs.
struct Wait {
  double seconds = 0;
  bool real = false;  ///< counts unscaled time instead of scaled time
};
/// Waits the given seconds of scaled game time (the default clock for everything).
inline Wait seconds(double s) {
  return {s, false};
}
/// Waits the given seconds of real time, unaffected by the time scale.
inline Wait realSeconds(double s) {
  return {s, true};
}
/// Waits until the next frame.
inline Wait nextFrame() {
  return {0, false};
}

/// A move-only sequence handle; hand it to Behaviour::startSequence to run it.
class Sequence {
 public:
  struct promise_type {
    Wait wait{};
    std::exception_ptr error;
    std::string name;
    std::string group;  ///< sequences of one group can be stopped together
    Sequence get_return_object() {
      return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    coro::suspend_always await_transform(Wait w) {
      wait = w;
      return {};
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  /// Gives the sequence a name for the log and the inspector.
  Sequence&& named(std::string n) && {
    if (h_) h_.promise().name = std::move(n);
    return std::move(*this);
  }
  /// Puts the sequence in a group its owner can stop on its own (Behaviour::stopSequences).
  Sequence&& inGroup(std::string g) && {
    if (h_) h_.promise().group = std::move(g);
    return std::move(*this);
  }
  bool valid() const { return bool(h_); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_{};
};

}  // namespace sw
