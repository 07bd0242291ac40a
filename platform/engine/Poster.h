#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread, run once a frame in the order it was posted. Each owner
// posts through its own Poster, so that what it posted is dropped with it.
class PostQueue {
 public:
  std::uint64_t open();
  void post(std::uint64_t owner, std::function<void()> work);
  // Drops the owner's work that has not run yet, this frame's included.
  void forget(std::uint64_t owner);
  // Runs what was posted before this call; work posted meanwhile waits for the next run.
  void run();
  // The engine is going: nothing posted runs any more.
  void close();

 private:
  struct Item {
    std::uint64_t owner;
    std::function<void()> work;
  };

  std::mutex mutex_;
  std::vector<Item> pending_;
  std::vector<Item> running_;
  std::uint64_t nextOwner_ = 1;
  bool closed_ = false;
};

// The way another thread (camera recognition, an audio callback, a network worker) hands a
// result to the frame loop, which never locks scene state. post() may be called from any
// thread; the work runs on the main thread at the start of a frame, after input. Destroying the
// Poster (on the main thread) drops its work that has not run, so a posted lambda never runs
// after its owner is gone; a Poster may outlive the engine, whose end silences it.
//
//   class Recogniser {
//     engine::Poster poster_ = engine.poster();   // declared after what the work touches
//     void onWorker(Report r) { poster_.post([this, r] { deliver(r); }); }
//   };
//
// Join your threads before the Poster goes.
class Poster {
 public:
  Poster() = default;
  ~Poster();
  Poster(Poster&& other) noexcept;
  Poster& operator=(Poster&& other) noexcept;
  Poster(const Poster&) = delete;
  Poster& operator=(const Poster&) = delete;

  void post(std::function<void()> work) const;

 private:
  friend class Engine;
  explicit Poster(std::shared_ptr<PostQueue> queue);
  void release();

  std::shared_ptr<PostQueue> queue_;
  std::uint64_t owner_ = 0;
};

}  // namespace engine
