#pragma once

#include <cstdint>

namespace engine {

// The engine's time. It never reads a wall clock: the front end hands every frame its duration,
// so tests and scripts run at a simulated, reproducible pace.
class Clock {
 public:
  // Seconds since the run began, at the start of the current frame.
  double now() const { return now_; }
  double deltaTime() const { return delta_; }
  std::uint64_t frameCount() const { return frames_; }
  void advance(double seconds);

  // Local wall time at the start of the run, in seconds since 1970 as read on a local clock
  // (no time zone arithmetic is applied to it). "Now" for time stamps is this plus now().
  void setLocalStart(double epochSeconds) { localStart_ = epochSeconds; }
  double localNow() const { return localStart_ + now_; }

 private:
  double now_ = 0;
  double delta_ = 0;
  std::uint64_t frames_ = 0;
  double localStart_ = 0;
};

}  // namespace engine
