#include "app/Backends.h"

#include "core/AppSettings.h"
#include "platform/audio/SilentAudioOutput.h"
#include "platform/camera/ScriptedCamera.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/speech/ScriptedSpeechService.h"
#include "platform/speech/StreamingSpeechService.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/video/ProbeVideoDecoder.h"

namespace {

std::unique_ptr<speech::SpeechService> chooseSpeech(const AppOptions& options,
                                                    engine::Engine& engine) {
  if (options.speech != "service") return std::make_unique<speech::ScriptedSpeechService>();
  auto streaming = std::make_unique<speech::StreamingSpeechService>(engine);
  streaming->setDefaultUrl(engine.settings().get(app_settings::kSpeechServiceUrl));
  return streaming;
}

}  // namespace

engine::Result<Backends> chooseBackends(const AppOptions& options, engine::Engine& engine) {
  Backends b;
  b.android = std::make_unique<android::DesktopAndroid>(engine);
  b.android->setOpenUrls(options.openUrls);
  b.http = std::make_unique<engine::HttpClient>(engine);
  b.speech = chooseSpeech(options, engine);
  b.microphone = std::make_unique<speech::ScriptedMicrophone>(engine);
  b.camera = std::make_unique<camera::ScriptedCamera>();
  b.tracking = std::make_unique<tracking::ScriptedTracking>();
  b.audio = std::make_unique<audio::SilentAudioOutput>();
  b.video = std::make_unique<video::ProbeVideoDecoder>(b.http.get());

  b.tracking->connect([&engine](const tracking::TargetReport& report) {
    return tracking::deliver(engine, report);
  });
  engine.provide<android::AndroidSystem>(*b.android);
  engine.provide<engine::HttpClient>(*b.http);
  engine.provide<speech::SpeechService>(*b.speech);
  engine.provide<speech::Microphone>(*b.microphone);
  engine.provide<camera::CameraSource>(*b.camera);
  engine.provide<audio::AudioOutput>(*b.audio);
  engine.provide<video::VideoDecoder>(*b.video);
  return b;
}
