#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// The engine's frame pollers: called once a frame, in the order they were added, after the
// timed calls and before routines resume (a network client completes its transfers there).
class FramePollers {
 public:
  int add(std::function<void()> poller);
  void remove(int id);
  void run();

 private:
  struct Entry {
    int id;
    std::function<void()> poller;
  };
  std::vector<Entry> entries_;
  int next_ = 1;
  bool running_ = false;
};

// Keeps a frame poller registered until it is dropped or reset. It may outlive the engine.
//
//   engine::FramePollerToken poll_ = engine.addFramePoller([this] { poll(); });
class FramePollerToken {
 public:
  FramePollerToken() = default;
  FramePollerToken(std::weak_ptr<FramePollers> pollers, int id)
      : pollers_(std::move(pollers)), id_(id) {}
  ~FramePollerToken() { reset(); }
  FramePollerToken(FramePollerToken&& other) noexcept { *this = std::move(other); }
  FramePollerToken& operator=(FramePollerToken&& other) noexcept;
  FramePollerToken(const FramePollerToken&) = delete;
  FramePollerToken& operator=(const FramePollerToken&) = delete;

  void reset();

 private:
  std::weak_ptr<FramePollers> pollers_;
  int id_ = 0;
};

}  // namespace engine
