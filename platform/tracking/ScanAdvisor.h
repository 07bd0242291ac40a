#pragma once

namespace tracking {

// Why the camera finds no printed page, as far as its pictures tell.
enum class ScanProblem { None, TooDark, Blurred, TooFar, Glare };

// Told by a recogniser that watches a camera: what keeps it from finding a page once it has
// found none for a while, so that the camera screen can coach the person. Main thread.
class ScanAdvisor {
 public:
  virtual ~ScanAdvisor() = default;
  // None while a page is found, before a few seconds have passed without one, or when the
  // pictures show nothing wrong.
  virtual ScanProblem scanProblem() const = 0;
};

}  // namespace tracking
