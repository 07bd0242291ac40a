#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace camera {

// One picture from a camera: 8-bit RGB, rows from the top, no padding. Shared read-only once
// made, so a renderer and a recogniser on another thread may hold the same frame.
struct CameraFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes
  // Counts the source's frames from 1: a reader that sees the same index has seen the frame.
  std::uint64_t index = 0;
  // Counts the source's openings from 1: a frame of a new opening starts a new look at the
  // page, with nothing found yet.
  std::uint64_t opening = 0;
};

using CameraFramePtr = std::shared_ptr<const CameraFrame>;

}  // namespace camera
