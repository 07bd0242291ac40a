/*
 * Chooses where the frames and the tracking come from. With a camera named in the options, a
 * reader is opened, wrapped in a camera and joined to a recogniser; without one, or when either
 * cannot be set up, scripted forms take their place and the run goes on. The recogniser runs
 * either on workers or in a frame poller that steps it by the engine's clock. useRecogniser and
 * useScriptedCamera also serve the browser build.
 */
#include "app/CameraChoice.h"

#include <string>

#include "core/AppSettings.h"

#include "platform/camera/CapturedCamera.h"
#include "platform/camera/ScriptedCamera.h"
#include "platform/tracking/CameraTracking.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/video/OpenFrameReader.h"

namespace {

// A bad setting costs one error line and not the run: the default angle is used instead.
double cameraFieldOfView(engine::Engine& engine) {
  if (auto degrees = app_settings::cameraFieldOfView(engine.settings())) return *degrees;
  engine.log().error(std::string("settings: ") + app_settings::kCameraFieldOfView +
                     " is not a number of degrees between 10 and 170; " +
                     std::to_string(int(app_settings::kDefaultCameraFieldOfView)) + " is used");
  return app_settings::kDefaultCameraFieldOfView;
}

// The camera reads only while a camera screen has it open, and a recording loops, as a page
// held in view stays in view. Frames that cannot be read, or targets without their pictures,
// are one error line.
bool chooseCaptured(const AppOptions& options, engine::Engine& engine, Backends& b,
                    const std::function<std::unique_ptr<engine::Worker>()>& makeWorker,
                    bool onWorkers) {
  auto reader = video::openFrameReader(options.camera);
  if (!reader) {
    engine.log().error(reader.error().message);
    return false;
  }
  // On a worker pictures are read off the main thread: their notices reach the log through it.
  (*reader)->onSkip([&engine, poster = std::make_shared<engine::Poster>(engine.poster())](
                        const std::string& line) {
    // The line is captured by value, because the posted job can run after the reader's string is
    // gone.
    poster->post([&engine, line] { engine.log().error(line); });
  });
  // makeWorker is called once here and once for the recogniser, so that each has a worker of its
  // own.
  auto captured = std::make_unique<camera::CapturedCamera>(
      std::move(*reader), makeWorker(),
      camera::CapturedCamera::Options{.onWorker = onWorkers, .loop = true});
  // Taken before the pointer is moved away. The object itself stays where it is, owned by b.camera
  // once useRecogniser succeeds, so the poller below can use it.
  camera::CapturedCamera& camera = *captured;
  tracking::CameraTracking* tracking = useRecogniser(engine, b, std::move(captured), makeWorker());
  // useRecogniser has logged the reason and the camera is already destroyed, so the reference
  // above must not be used on this path.
  if (!tracking) return false;
  if (onWorkers) {
    tracking->start();
  } else {
    b.cameraStep = engine.addFramePoller([&engine, &camera, tracking] {
      // The camera moves on first, so that the recogniser's step at the same clock time works on
      // the current frame.
      camera.advanceTo(engine.clock().now());
      tracking->step(engine.clock().now());
    });
  }
  return true;
}

}  // namespace

// Returns null after logging the error and leaves b unchanged, so the caller can still fall back.
// On success b owns both the camera and the recogniser, and the pointer returned is only borrowed.
tracking::CameraTracking* useRecogniser(engine::Engine& engine, Backends& b,
                                        std::unique_ptr<camera::CameraSource> camera,
                                        std::unique_ptr<engine::Worker> worker) {
  tracking::CameraTracking::Options lens;
  lens.fieldOfViewDegrees = cameraFieldOfView(engine);
  auto recogniser = tracking::CameraTracking::create(engine, *camera, lens, std::move(worker));
  if (!recogniser) {
    engine.log().error(recogniser.error().message);
    return nullptr;
  }
  // Fetched before ownership moves to b.tracking, which empties recogniser's pointer.
  tracking::CameraTracking* tracking = recogniser->get();
  engine.provide<tracking::ScanAdvisor>(*tracking);
  b.camera = std::move(camera);
  b.tracking = std::move(*recogniser);
  return tracking;
}

void useScriptedCamera(Backends& b) {
  b.camera = std::make_unique<camera::ScriptedCamera>();
  b.tracking = std::make_unique<tracking::ScriptedTracking>();
}

void chooseCamera(const AppOptions& options, engine::Engine& engine, Backends& b,
                  const std::function<std::unique_ptr<engine::Worker>()>& makeWorker,
                  bool onWorkers) {
  // A failed capture has already been logged, so it falls through to the scripted pair without a
  // further message.
  if (!options.camera.empty() && chooseCaptured(options, engine, b, makeWorker, onWorkers)) return;
  useScriptedCamera(b);
}
