#include "app/Backends.h"

#include "app/BackendControls.h"
#include "app/SpeechChoice.h"
#include "core/AppSettings.h"
#include "platform/android/DesktopAndroid.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/SdlMicrophone.h"
#include "platform/audio/SilentAudioOutput.h"
#include "platform/camera/CapturedCamera.h"
#include "platform/camera/ScriptedCamera.h"
#include "platform/engine/CurlHttpClient.h"
#include "platform/speech/AsioWebSocket.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/speech/StreamingSpeechService.h"
#include "platform/tracking/CameraTracking.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/video/OpenCvVideoDecoder.h"
#include "platform/video/OpenFrameReader.h"
#include "platform/video/ProbeVideoDecoder.h"

namespace {

// With --camera, the recogniser over the camera's frames: in step with the clock from a frame
// poller (the same frames give the same reports on every run), or on threads of their own in
// real time. The camera reads only while a camera screen has it open, and a recording loops,
// as a page held in view stays in view. Frames that cannot be read, or targets without their
// pictures, are one error line; the run goes on with the scripted forms and no reports.
bool chooseCamera(const AppOptions& options, engine::Engine& engine, Backends& b) {
  auto reader = video::openFrameReader(options.camera);
  if (!reader) {
    engine.log().error(reader.error().message);
    return false;
  }
  // Pictures are read on the camera's worker in real time: their notices reach the log through
  // the main thread.
  (*reader)->onSkip([&engine, poster = std::make_shared<engine::Poster>(engine.poster())](
                        const std::string& line) {
    poster->post([&engine, line] { engine.log().error(line); });
  });
  auto captured = std::make_unique<camera::CapturedCamera>(
      std::move(*reader), std::make_unique<engine::ThreadWorker>(),
      camera::CapturedCamera::Options{.onWorker = options.realTime, .loop = true});
  auto recogniser = tracking::CameraTracking::create(engine, *captured, {});
  if (!recogniser) {
    engine.log().error(recogniser.error().message);
    return false;
  }
  tracking::CameraTracking& tracking = **recogniser;
  engine.provide<tracking::ScanAdvisor>(tracking);
  if (options.realTime) {
    tracking.start();
  } else {
    b.cameraStep = engine.addFramePoller([&engine, &camera = *captured, &tracking] {
      camera.advanceTo(engine.clock().now());
      tracking.step(engine.clock().now());
    });
  }
  b.camera = std::move(captured);
  b.tracking = std::move(*recogniser);
  return true;
}

}  // namespace

Backends chooseBackends(const AppOptions& options, engine::Engine& engine,
                        std::function<void(const std::string&)> systemEvents) {
  Backends b;
  auto system = std::make_unique<android::DesktopAndroid>(engine, std::move(systemEvents));
  system->setOpenUrls(options.openUrls);
  b.android = std::move(system);
  b.http = std::make_unique<engine::CurlHttpClient>(engine);
  b.speech = chooseSpeech(options, engine, &speech::AsioWebSocket::make);
  if (options.microphone == AppOptions::Microphone::Device) {
    b.microphone = std::make_unique<audio::SdlMicrophone>(engine);
  } else {
    b.microphone = std::make_unique<speech::ScriptedMicrophone>(engine);
  }
  if (options.camera.empty() || !chooseCamera(options, engine, b)) {
    b.camera = std::make_unique<camera::ScriptedCamera>();
    b.tracking = std::make_unique<tracking::ScriptedTracking>();
  }
  if (options.audio == AppOptions::Audio::Device) {
    // On the real clock, sound mixed later than it can be heard is dropped, not heard late.
    audio::SdlAudioOutput::Options sound;
    if (options.realTime) sound.latency = std::chrono::milliseconds(150);
    b.audio = std::make_unique<audio::SdlAudioOutput>(engine, sound);
  } else {
    b.audio = std::make_unique<audio::SilentAudioOutput>();
  }
  b.video = std::make_unique<video::OpenCvVideoDecoder>(
      std::make_unique<video::ProbeVideoDecoder>(b.http.get()),
      options.realTime ? video::OpenCvVideoDecoder::Mode::Background
                       : video::OpenCvVideoDecoder::Mode::InStep,
      engine.log());

  b.tracking->connect([&engine](const tracking::TargetReport& report) {
    return tracking::deliver(engine, report);
  });
  engine.provide<android::AndroidSystem>(*b.android);
  engine.provide<engine::HttpClient>(*b.http);
  engine.provide<speech::SpeechService>(*b.speech);
  engine.provide<speech::Microphone>(*b.microphone);
  engine.provide<camera::CameraSource>(*b.camera);
  engine.provide<engine::AudioOutput>(*b.audio);
  engine.provide<engine::VideoDecoder>(*b.video);
  BackendControls::SpeechBusy speechBusy;
  if (auto* streaming = b.as<speech::StreamingSpeechService>()) {
    speechBusy = [streaming](auto quiet) { return streaming->busy(quiet); };
  }
  b.controls = std::make_unique<BackendControls>(engine, b, std::move(speechBusy));
  return b;
}
