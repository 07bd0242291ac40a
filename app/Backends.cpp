#include "app/Backends.h"

#include "app/CameraChoice.h"
#include "app/ProvideBackends.h"
#include "app/SpeechChoice.h"
#include "core/AppSettings.h"
#include "platform/android/DesktopAndroid.h"
#include "platform/audio/EspeakTextToSpeech.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/SdlMicrophone.h"
#include "platform/audio/SilentAudioOutput.h"
#include "platform/engine/CurlHttpClient.h"
#include "platform/engine/ThreadWorker.h"
#include "platform/speech/AsioWebSocket.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/speech/ScriptedTextToSpeech.h"
#include "platform/video/OpenCvVideoDecoder.h"
#include "platform/video/ProbeVideoDecoder.h"

Backends chooseBackends(const AppOptions& options, engine::Engine& engine,
                        std::function<void(const std::string&)> systemEvents) {
  Backends b;
  // Kept under its own type until setOpenUrls has been called, then stored as the interface.
  auto system = std::make_unique<android::DesktopAndroid>(engine, std::move(systemEvents));
  system->setOpenUrls(options.openUrls);
  b.android = std::move(system);
  b.http = std::make_unique<engine::CurlHttpClient>(engine);
  // Only the socket's factory is passed; the browser build hands the same function its own.
  b.speech = chooseSpeech(options, engine, &speech::AsioWebSocket::make);
  if (options.microphone == AppOptions::Microphone::Device) {
    b.microphone = std::make_unique<audio::SdlMicrophone>(engine);
  } else {
    b.microphone = std::make_unique<speech::ScriptedMicrophone>(engine);
  }
  chooseCamera(
      options, engine, b, [] { return std::make_unique<engine::ThreadWorker>(); },
      options.realTime);
  if (options.audio == AppOptions::Audio::Device) {
    // On the real clock, sound mixed later than it can be heard is dropped, not heard late.
    audio::SdlAudioOutput::Options sound;
    // Set only on the real clock; on a simulated one the default latency stays.
    if (options.realTime) sound.latency = std::chrono::milliseconds(150);
    b.audio = std::make_unique<audio::SdlAudioOutput>(engine, sound);
    // Speaks through the output made just above, so that one must exist first and outlive it. The
    // member order in Backends sees to the second.
    b.readAloud = std::make_unique<audio::EspeakTextToSpeech>(engine, *b.audio);
  } else {
    b.audio = std::make_unique<audio::SilentAudioOutput>();
    b.readAloud = std::make_unique<speech::ScriptedTextToSpeech>();
  }
  // The probe keeps a plain pointer to the HTTP client, which b owns.
  b.video = std::make_unique<video::OpenCvVideoDecoder>(
      std::make_unique<video::ProbeVideoDecoder>(b.http.get()),
      options.realTime ? video::OpenCvVideoDecoder::Mode::Background
                       : video::OpenCvVideoDecoder::Mode::InStep,
      engine.log());
  // Comes last, when the fields it passes to the engine have been filled.
  provideBackends(engine, b);
  return b;
}
