#include "app/ProvideBackends.h"

#include "app/BackendControls.h"
#include "platform/speech/StreamingSpeechService.h"
#include "platform/tracking/TargetReport.h"

void provideBackends(engine::Engine& engine, Backends& b) {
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
  engine.provide<speech::TextToSpeech>(*b.readAloud);
  BackendControls::SpeechBusy speechBusy;
  if (auto* streaming = b.as<speech::StreamingSpeechService>()) {
    speechBusy = [streaming](auto quiet) { return streaming->busy(quiet); };
  }
  b.controls = std::make_unique<BackendControls>(engine, b, std::move(speechBusy));
}
