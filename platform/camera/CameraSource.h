#pragma once

#include <optional>

#include "platform/camera/CameraFrame.h"
#include "platform/engine/Math.h"

namespace camera {

// Where camera pictures come from: a webcam, a video file, a folder of images, or nothing. The
// camera background draws the newest frame; the recogniser reads it on its own thread.
//
//   if (auto frame = source.latestFrame(); frame && frame->index != seen) {
//     seen = frame->index;
//     recognise(*frame);
//   }
//   source.focus(engine::Vector2{0.5f, 0.5f});   // the person tapped the middle
class CameraSource {
 public:
  virtual ~CameraSource() = default;
  // The newest frame, nullptr before the first. Safe to call from any thread.
  virtual CameraFramePtr latestFrame() const = 0;
  // A one-shot autofocus, on the point of the picture given (0..1 from the top left) or on
  // the whole picture. A source that cannot focus ignores it. Main thread.
  virtual void focus(std::optional<engine::Vector2> at) = 0;
  // A camera screen opens the source when it opens and closes it when it closes, so that no
  // picture is read while none is shown; a recording starts from its first picture at every
  // opening. Main thread.
  virtual void open() {}
  virtual void close() {}
};

}  // namespace camera
