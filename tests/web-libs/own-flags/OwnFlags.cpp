// Exits with 0 once a coroutine has run to its end.

#include <coroutine>

namespace {

struct Task {
  struct promise_type {
    Task get_return_object() { return {}; }
    std::suspend_never initial_suspend() { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
};

Task finish(int& status) {
  status = 0;
  co_return;
}

}  // namespace

int main() {
  int status = 1;
  finish(status);
  return status;
}
