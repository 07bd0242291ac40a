// chooseBackends of the browser build (cmake/Web.cmake builds it in place of Backends.cpp): the
// browser's forms where the build has them. A webcam (--camera N or /dev/videoN) is the browser's
// rear camera, and --microphone device the browser's microphone. In a page the system is the
// phone's browser; under node (the console, the tests) it is the desktop's stand-in, which a script
// drives.
#include "app/Backends.h"
#include "app/CameraChoice.h"
#include "app/ProvideBackends.h"
#include "app/SpeechChoice.h"
#include "core/AppSettings.h"
#include "core/ManagerLinks.h"
#include "platform/android/DesktopAndroid.h"
#include "platform/android/IntentUrl.h"
#include "platform/audio/SilentAudioOutput.h"
#include "platform/engine/InlineWorker.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/speech/ScriptedTextToSpeech.h"
#include "platform/video/OpenCvVideoDecoder.h"
#include "platform/video/OpenFrameReader.h"
#include "platform/video/ProbeVideoDecoder.h"
#include "platform/web/BrowserAndroid.h"
#include "platform/web/BrowserCamera.h"
#include "platform/web/BrowserFileSharing.h"
#include "platform/web/BrowserMicrophone.h"
#include "platform/web/BrowserWebSocket.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/IndexedDbFolder.h"
#include "platform/web/RecognitionPacer.h"
#include "platform/web/WebAudioOutput.h"
#include "platform/web/WebTextToSpeech.h"
#include "platform/web/WorkerTracking.h"

namespace {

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

// The teleconsultation app answers to its scheme; without it the browser goes to its store page.
android::BrowserAndroid::IntentFor teleconsultaIntent(engine::Engine& engine) {
  const engine::Settings& settings = engine.settings();
  return [&settings](const std::string& package) {
    const bool teleconsulta = package == settings.get(app_settings::kTeleconsultaPackage);
    return android::intentUrl(teleconsulta ? settings.get(app_settings::kTeleconsultaScheme) : "",
                              package, ManagerLinks::paginaDaLoja(settings));
  };
}

}  // namespace

Backends chooseBackends(const AppOptions& options, engine::Engine& engine,
                        std::function<void(const std::string&)> systemEvents) {
  Backends b;
  if (android::BrowserAndroid::inPage()) {
    b.android = std::make_unique<android::BrowserAndroid>(engine, teleconsultaIntent(engine),
                                                          std::move(systemEvents));
    b.sharing = std::make_unique<engine::BrowserFileSharing>(engine.log());
    engine.provide<engine::FileSharing>(*b.sharing);
  } else {
    b.android = std::make_unique<android::DesktopAndroid>(engine, std::move(systemEvents));
  }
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
  if (options.audio == AppOptions::Audio::Device) {
    b.audio = std::make_unique<audio::WebAudioOutput>(engine);
  } else {
    b.audio = std::make_unique<audio::SilentAudioOutput>();
  }
  // The page reads aloud through the browser's own speech synthesis.
  if (options.audio == AppOptions::Audio::Device) {
    b.readAloud = std::make_unique<speech::WebTextToSpeech>(engine.log());
  } else {
    b.readAloud = std::make_unique<speech::ScriptedTextToSpeech>();
  }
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
