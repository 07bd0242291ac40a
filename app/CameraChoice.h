#pragma once

#include <functional>
#include <memory>

#include "app/AppOptions.h"
#include "app/Backends.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Worker.h"
#include "platform/tracking/CameraTracking.h"

// The camera and the tracking source that the options ask for, the same in both builds but for
// the workers: with --camera, the recogniser over the camera's frames, in step with the engine's
// clock from a frame poller (the same frames give the same reports on every run), or with
// `onWorkers` on workers of their own in real time; without it, or when the frames cannot be
// read, the scripted forms. The browser build has no threads, so it always takes the first way.
//
//   chooseCamera(options, engine, backends, [] { return std::make_unique<ThreadWorker>(); },
//                options.realTime);
void chooseCamera(const AppOptions& options, engine::Engine& engine, Backends& b,
                  const std::function<std::unique_ptr<engine::Worker>()>& makeWorker,
                  bool onWorkers);

// The recogniser over the camera's frames as the tracking source and the scan advisor, and the
// camera as the camera source, both held by `b`; the caller runs them (start(), or step() from
// a frame poller). nullptr with one error line, `b` left as it was, when the targets cannot be
// loaded.
tracking::CameraTracking* useRecogniser(engine::Engine& engine, Backends& b,
                                        std::unique_ptr<camera::CameraSource> camera,
                                        std::unique_ptr<engine::Worker> worker);

// No camera: `track` scripts the tracking.
void useScriptedCamera(Backends& b);
