#pragma once

namespace render {

// Where a frame is drawn: a window or an offscreen picture. Its GL context is current while a
// frame is drawn; sizes are in pixels.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Makes the context current and binds the framebuffer to draw into.
  virtual void bind() = 0;
  // Shows the frame just drawn (a window swaps; an offscreen picture keeps it for reading).
  virtual void present() = 0;
};

}  // namespace render
