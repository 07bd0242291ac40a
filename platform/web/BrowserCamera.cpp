#include "platform/web/BrowserCamera.h"

#include "platform/camera/FrameLimit.h"

#include <emscripten.h>

#include <array>
#include <utility>

namespace {

// What the browser's side of an opening says in a frame's poll.
enum State { kWaiting = 0, kFrame = 1, kFailed = 2 };

// The JavaScript stays as written.
// clang-format off
EM_JS(int, saude_camera_open, (), {
  Module.saudeCameras = Module.saudeCameras || {next: 1, open: {}};
  const id = Module.saudeCameras.next++;
  const camera = {state: 0, error: "", stream: null, video: null, fresh: false, watched: false,
                  lastTime: -1};
  Module.saudeCameras.open[id] = camera;
  const current = () => Module.saudeCameras.open[id] === camera;
  const fail = (error) => {
    if (!current()) return;
    camera.state = 2;
    camera.error = error;
  };
  const media = typeof navigator !== "undefined" ? navigator.mediaDevices : undefined;
  if (!media || !media.getUserMedia) {
    fail("the browser gives no camera here (navigator.mediaDevices.getUserMedia)");
    return id;
  }
  media.getUserMedia({audio: false, video: {facingMode: "environment", width: {ideal: 640},
                                            height: {ideal: 480}}})
    .then((stream) => {
      // Closed while the browser was asking: the camera goes off at once.
      if (!current()) {
        stream.getTracks().forEach((track) => track.stop());
        return;
      }
      camera.stream = stream;
      const video = document.createElement("video");
      video.muted = true;
      video.playsInline = true;
      video.style.display = "none";
      video.srcObject = stream;
      document.body.appendChild(video);
      camera.video = video;
      camera.canvas = typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(1, 1)
                                                             : document.createElement("canvas");
      camera.context = camera.canvas.getContext("2d", {willReadFrequently: true});
      if (video.requestVideoFrameCallback) {
        camera.watched = true;
        const presented = () => {
          if (!current()) return;
          camera.fresh = true;
          video.requestVideoFrameCallback(presented);
        };
        video.requestVideoFrameCallback(presented);
      }
      stream.getVideoTracks().forEach((track) => {
        track.onended = () => fail("the camera was disconnected");
      });
      return video.play().then(() => {
        if (current() && camera.state === 0) camera.state = 1;
      });
    })
    .catch((e) => fail(e.name + ": " + e.message));
  return id;
});

// kFrame with the frame's size when a new frame came since the last copy.
EM_JS(int, saude_camera_peek, (int id, int* width, int* height), {
  const camera = Module.saudeCameras.open[id];
  if (camera.state !== 1) return camera.state;
  const video = camera.video;
  if (!camera.watched && video.readyState >= 2 && video.currentTime !== camera.lastTime) {
    camera.lastTime = video.currentTime;
    camera.fresh = true;
  }
  if (!camera.fresh || video.videoWidth === 0 || video.videoHeight === 0) return 0;
  HEAP32[width >> 2] = video.videoWidth;
  HEAP32[height >> 2] = video.videoHeight;
  return 1;
});

// The video's current frame as 8-bit RGBA into out, of the size that the peek gave.
EM_JS(void, saude_camera_copy, (int id, unsigned char* out), {
  const camera = Module.saudeCameras.open[id];
  camera.fresh = false;
  const video = camera.video;
  const width = video.videoWidth;
  const height = video.videoHeight;
  if (camera.canvas.width !== width || camera.canvas.height !== height) {
    camera.canvas.width = width;
    camera.canvas.height = height;
  }
  camera.context.drawImage(video, 0, 0, width, height);
  HEAPU8.set(camera.context.getImageData(0, 0, width, height).data, out);
});

EM_JS(void, saude_camera_error, (int id, char* out, int size), {
  stringToUTF8(Module.saudeCameras.open[id].error, out, size);
});

EM_JS(void, saude_camera_focus, (int id), {
  const camera = Module.saudeCameras.open[id];
  if (!camera || !camera.stream) return;
  camera.stream.getVideoTracks().forEach((track) => {
    const modes = (track.getCapabilities && track.getCapabilities().focusMode) || [];
    if (modes.indexOf("single-shot") >= 0)
      track.applyConstraints({advanced: [{focusMode: "single-shot"}]}).catch(() => {});
  });
});

// Stops the opening's tracks and forgets it: nothing of it is heard again.
EM_JS(void, saude_camera_close, (int id), {
  const camera = Module.saudeCameras.open[id];
  if (!camera) return;
  delete Module.saudeCameras.open[id];
  if (camera.stream) camera.stream.getTracks().forEach((track) => {
    track.onended = null;
    track.stop();
  });
  if (camera.video) {
    camera.video.srcObject = null;
    camera.video.remove();
  }
  // The canvas's pixels (a frame's worth) go now, not at the next collection.
  if (camera.canvas) {
    camera.canvas.width = 0;
    camera.canvas.height = 0;
  }
});
// clang-format on

}  // namespace

namespace camera {

BrowserCamera::BrowserCamera(engine::Log& log, std::string name)
    : log_(log), name_(std::move(name)) {}

BrowserCamera::~BrowserCamera() {
  close();
}

void BrowserCamera::focus(std::optional<engine::Vector2>) {
  if (camera_ != 0) saude_camera_focus(camera_);
}

void BrowserCamera::open() {
  close();
  ++opening_;
  camera_ = saude_camera_open();
}

void BrowserCamera::close() {
  if (camera_ != 0) saude_camera_close(camera_);
  camera_ = 0;
  frame_ = nullptr;
  // A frame's RGBA stays out of the page's memory while the camera is off.
  std::vector<std::uint8_t>().swap(rgba_);
}

void BrowserCamera::poll() {
  if (camera_ == 0) return;
  int width = 0;
  int height = 0;
  const int state = saude_camera_peek(camera_, &width, &height);
  if (state == kFailed) {
    std::array<char, 256> reason{};
    saude_camera_error(camera_, reason.data(), int(reason.size()));
    log_.error("camera: cannot open webcam " + name_ + ": " + reason.data());
    // Closed, so the line is said once for this opening; the next opening asks again.
    close();
    return;
  }
  if (state != kFrame) return;
  if (!FrameLimit::allows(width, height)) {
    if (!std::exchange(tooLargeSaid_, true))
      log_.error("camera: webcam " + name_ + " gives frames of " +
                 FrameLimit::describe(width, height) + "; they are skipped");
    return;
  }
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  rgba_.resize(pixels * 4);
  saude_camera_copy(camera_, rgba_.data());
  auto frame = std::make_shared<CameraFrame>();
  frame->width = width;
  frame->height = height;
  frame->index = ++count_;
  frame->opening = opening_;
  frame->rgb.resize(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    frame->rgb[3 * i] = rgba_[4 * i];
    frame->rgb[3 * i + 1] = rgba_[4 * i + 1];
    frame->rgb[3 * i + 2] = rgba_[4 * i + 2];
  }
  frame_ = std::move(frame);
}

}  // namespace camera
