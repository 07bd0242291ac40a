#pragma once

#include <chrono>
#include <thread>

#include "platform/engine/Engine.h"

// Runs frames of 1/60 s until done() holds, pausing between them so that the peer, the device or
// the other thread gets on; true when done() held within `limit` of real time. A loaded machine
// is late, so the limit is generous, and a done() that holds ends the wait at once.
template <class Done>
bool framesUntil(engine::Engine& engine, Done done, std::chrono::microseconds pause,
                 std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine.frame(1.0 / 60);
    std::this_thread::sleep_for(pause);
  }
  return true;
}
