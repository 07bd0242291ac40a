#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
#ifdef __SANITIZE_ADDRESS__
  // The leak check at exit stops every thread to read its stack and thread-local storage, and
  // its tracer has crashed among the software rasteriser's idle threads. Drawing on the calling
  // thread, a test program (and the programs it starts) ends with its main thread alone.
  setenv("LP_NUM_THREADS", "0", 0);
  // The shader cache on disk writes from a thread of its own, still at work at exit when test
  // programs drawing side by side share the cache.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
#endif
  testing::InitGoogleTest(&argc, argv);
#ifdef SAUDE_TEST_YIELDS
  // A program that has yielded to JavaScript's event loop (ASYNCIFY) has left main as far as
  // the runtime knows, which then drops main's return value: the status goes through exit.
  std::exit(RUN_ALL_TESTS());
#endif
  return RUN_ALL_TESTS();
}
