#pragma once

#include <chrono>
#include <thread>

#ifdef SAUDE_TEST_YIELDS
#include <emscripten.h>
#endif

#include "platform/engine/Engine.h"

// Lets the peer, the device or the other thread get on for about `pause`. A browser-build test
// program linked to yield (SAUDE_TEST_YIELDS, with ASYNCIFY) hands the time to JavaScript's
// event loop instead, where its network answers and its peers run.
inline void pauseForPeers(std::chrono::microseconds pause) {
#ifdef SAUDE_TEST_YIELDS
  emscripten_sleep(static_cast<unsigned>((pause.count() + 999) / 1000));
#else
  std::this_thread::sleep_for(pause);
#endif
}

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
    pauseForPeers(pause);
  }
  return true;
}
