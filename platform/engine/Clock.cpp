#include "platform/engine/Clock.h"

namespace engine {

void Clock::advance(double seconds) {
  delta_ = seconds;
  now_ += seconds;
  ++frames_;
}

}  // namespace engine
