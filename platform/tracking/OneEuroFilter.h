#pragma once

#include <optional>

namespace tracking {

// A low-pass filter whose cut-off rises with the speed of its signal: a value held still is
// smoothed hard, one that moves is followed closely. Samples come with their time in seconds.
//
//   OneEuroFilter filter({.minCutoff = 1, .beta = 30});
//   double steady = filter.filter(measured, now);
class OneEuroFilter {
 public:
  struct Settings {
    // The cut-off in hertz of a still signal, and how much it rises per unit of speed.
    double minCutoff = 1;
    double beta = 0;
    // The cut-off of the speed estimate itself.
    double derivativeCutoff = 1;
  };

  explicit OneEuroFilter(Settings settings) : settings_(settings) {}

  double filter(double value, double seconds);
  // Forgets the signal: the next sample passes as it is.
  void reset() { last_.reset(); }

 private:
  struct State {
    double value;
    double speed;
    double seconds;
  };

  Settings settings_;
  std::optional<State> last_;
};

}  // namespace tracking
