// What cmake/WebToolchain.cmake gives the browser build beyond emscripten's own.

#include <gtest/gtest.h>

#include <coroutine>
#include <utility>
#include <vector>

namespace {

// A routine that hands out values one resume at a time, as the engine's routines wait across
// frames.
struct Steps {
  struct promise_type {
    int value = 0;
    Steps get_return_object() { return Steps{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(int v) {
      value = v;
      return {};
    }
    void return_void() {}
    void unhandled_exception() {}
  };
  using Handle = std::coroutine_handle<promise_type>;
  explicit Steps(Handle h) : handle(h) {}
  Steps(Steps&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
  ~Steps() {
    if (handle) handle.destroy();
  }
  Handle handle;
};

Steps countTo(int last) {
  for (int i = 1; i <= last; ++i)
    co_yield i * 10;
}

TEST(WebToolchain, CoroutinesSuspendAndResumeUnderTheirCpp20Names) {
  Steps steps = countTo(3);
  std::vector<int> seen;
  for (steps.handle.resume(); !steps.handle.done(); steps.handle.resume()) {
    seen.push_back(steps.handle.promise().value);
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
}

}  // namespace
