#pragma once

namespace tracking {

// Keeps the recogniser to a share of the page's time in a build without threads, where it runs
// in the frame: after a step that took t, the next may start only t / share after this one
// began, so that a search of a whole frame (about 40 ms in wasm at 640x480) leaves the frames
// after it to the screen. Steps that find no new camera frame cost nothing and hold nothing up.
//
//   RecognitionPacer pacer;
//   pacer.run([&] { tracking.step(engine.clock().now()); });   // once a frame
class RecognitionPacer {
 public:
  // Half of the time: a search is followed by about as long again of frames without one.
  static constexpr double kShare = 0.5;

  explicit RecognitionPacer(double share = kShare) : share_(share) {}

  // Runs the step when it is due, timed on the browser's clock.
  template <class Step>
  void run(Step step) {
    const double start = now();
    if (!due(start)) return;
    step();
    ran(start, now());
  }

  // The same on a clock given in milliseconds.
  bool due(double nowMs) const { return nowMs >= nextMs_; }
  void ran(double startMs, double endMs) { nextMs_ = startMs + (endMs - startMs) / share_; }

 private:
  static double now();

  double share_;
  double nextMs_ = 0;
};

}  // namespace tracking
