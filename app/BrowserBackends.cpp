// chooseBackends of the browser build (cmake/Web.cmake builds it in place of Backends.cpp): the
// browser's forms where the build has them; a backend it has none of yet is one error line and
// the scripted form in its place. A webcam (--camera N or /dev/videoN) is the browser's rear
// camera, and --microphone device the browser's microphone.
#include "app/Backends.h"
#include "app/CameraChoice.h"
#include "app/ProvideBackends.h"
#include "app/SpeechChoice.h"
#include "platform/android/DesktopAndroid.h"
#include "platform/audio/SilentAudioOutput.h"
#include "platform/engine/InlineWorker.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/video/OpenCvVideoDecoder.h"
#include "platform/video/OpenFrameReader.h"
#include "platform/video/ProbeVideoDecoder.h"
#include "platform/web/BrowserCamera.h"
#include "platform/web/BrowserMicrophone.h"
#include "platform/web/BrowserWebSocket.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/IndexedDbFolder.h"
#include "platform/web/RecognitionPacer.h"
#include "platform/web/WorkerTracking.h"

namespace {

void notInThisBuild(engine::Engine& engine, const std::string& what) {
  engine.log().error(what + ": not in the browser build yet; using the scripted form");
}

// In a page the recogniser runs in its Web Worker (saude-recogniser.js beside the page), so the
// page's frames do not wait for it; where there are no workers it runs in the frame, paced so
// that its steps leave frames to the screen.
void chooseBrowserCamera(const std::string& name, engine::Engine& engine, Backends& b) {
  auto browser = std::make_unique<camera::BrowserCamera>(engine.log(), name);
  camera::BrowserCamera& camera = *browser;
  if (auto worker = tracking::WorkerTracking::start(engine, camera, "saude-recogniser.js")) {
    tracking::WorkerTracking& tracking = *worker;
    engine.provide<tracking::ScanAdvisor>(tracking);
    b.camera = std::move(browser);
    b.tracking = std::move(worker);
    b.cameraStep = engine.addFramePoller([&engine, &camera, &tracking] {
      camera.poll();
      tracking.poll(engine.clock().now());
    });
    return;
  }
  tracking::CameraTracking* tracking =
      useRecogniser(engine, b, std::move(browser), std::make_unique<engine::InlineWorker>());
  if (!tracking) {
    useScriptedCamera(b);
    return;
  }
  b.cameraStep = engine.addFramePoller(
      [&engine, &camera, tracking, pacer = tracking::RecognitionPacer()]() mutable {
        camera.poll();
        pacer.run([&] { tracking->step(engine.clock().now()); });
      });
}

}  // namespace

Backends chooseBackends(const AppOptions& options, engine::Engine& engine,
                        std::function<void(const std::string&)> systemEvents) {
  Backends b;
  b.android = std::make_unique<android::DesktopAndroid>(engine, std::move(systemEvents));
  b.http = std::make_unique<engine::FetchHttpClient>(engine);
  b.speech = chooseSpeech(options, engine, &speech::BrowserWebSocket::make);
  if (options.microphone == AppOptions::Microphone::Device) {
    b.microphone = std::make_unique<speech::BrowserMicrophone>(engine);
  } else {
    b.microphone = std::make_unique<speech::ScriptedMicrophone>(engine);
  }
  // No threads: the camera and the recogniser run in step with the frame.
  if (video::isWebcam(options.camera)) {
    chooseBrowserCamera(options.camera, engine, b);
  } else {
    chooseCamera(
        options, engine, b, [] { return std::make_unique<engine::InlineWorker>(); }, false);
  }
  if (options.audio == AppOptions::Audio::Device) notInThisBuild(engine, "--audio device");
  b.audio = std::make_unique<audio::SilentAudioOutput>();
  b.video = std::make_unique<video::OpenCvVideoDecoder>(
      std::make_unique<video::ProbeVideoDecoder>(b.http.get()),
      video::OpenCvVideoDecoder::Mode::InStep, engine.log());
  if (engine::IndexedDbFolder::opened()) {
    b.dataFolder = std::make_unique<engine::IndexedDbFolder>(engine, engine.persistentDataPath());
    engine.provide<engine::DataFolderFlush>(*b.dataFolder);
  }
  provideBackends(engine, b);
  return b;
}
