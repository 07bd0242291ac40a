#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for. The engine reads it after every resume.
struct RoutineWait {
  enum class Kind { None, NextFrame, Seconds, Condition };
  Kind kind = Kind::None;
  double seconds = 0;           // Seconds: how long, from the moment of suspension
  std::function<bool()> ready;  // Condition: polled once per frame
};

// A routine is a coroutine that waits across frames. A component starts it with
// startRoutine(); the engine resumes it once its wait is over and drops it when the component
// is destroyed, so a late result never reaches a dead screen.
//
//   engine::Routine Blink::close() {
//     co_await engine::Seconds{0.1};
//     eyes_->setActive(false);
//   }
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr exception;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
template <class Setup>
struct WaitAwaiter {
  Setup setup;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) { setup(handle.promise().wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
  auto operator co_await() const {
    auto setup = [](RoutineWait& wait) { wait = {RoutineWait::Kind::NextFrame, 0, {}}; };
    return detail::WaitAwaiter<decltype(setup)>{setup};
  }
};

// co_await Seconds{s}: resume in the first frame whose time is at least s later.
struct Seconds {
  double seconds;
  auto operator co_await() const {
    auto setup = [s = seconds](RoutineWait& wait) { wait = {RoutineWait::Kind::Seconds, s, {}}; };
    return detail::WaitAwaiter<decltype(setup)>{setup};
  }
};

// co_await Until{pred}: resume in the first frame in which pred() holds (network transfers).
struct Until {
  std::function<bool()> ready;
  auto operator co_await() const {
    auto setup = [r = ready](RoutineWait& wait) { wait = {RoutineWait::Kind::Condition, 0, r}; };
    return detail::WaitAwaiter<decltype(setup)>{setup};
  }
};

}  // namespace engine
