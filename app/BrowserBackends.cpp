// chooseBackends of the browser build (cmake/Web.cmake builds it in place of Backends.cpp): the
// browser's forms where the build has them; a backend it has none of yet is one error line and
// the scripted form in its place.
#include "app/Backends.h"
#include "app/CameraChoice.h"
#include "app/ProvideBackends.h"
#include "app/SpeechChoice.h"
#include "platform/android/DesktopAndroid.h"
#include "platform/audio/SilentAudioOutput.h"
#include "platform/engine/InlineWorker.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/speech/ScriptedTextToSpeech.h"
#include "platform/video/OpenCvVideoDecoder.h"
#include "platform/video/ProbeVideoDecoder.h"
#include "platform/web/BrowserWebSocket.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/IndexedDbFolder.h"
#include "platform/web/WebTextToSpeech.h"

namespace {

void notInThisBuild(engine::Engine& engine, const std::string& what) {
  engine.log().error(what + ": not in the browser build yet; using the scripted form");
}

}  // namespace

Backends chooseBackends(const AppOptions& options, engine::Engine& engine,
                        std::function<void(const std::string&)> systemEvents) {
  Backends b;
  b.android = std::make_unique<android::DesktopAndroid>(engine, std::move(systemEvents));
  b.http = std::make_unique<engine::FetchHttpClient>(engine);
  b.speech = chooseSpeech(options, engine, &speech::BrowserWebSocket::make);
  if (options.microphone == AppOptions::Microphone::Device)
    notInThisBuild(engine, "--microphone device");
  b.microphone = std::make_unique<speech::ScriptedMicrophone>(engine);
  // No threads: the camera and the recogniser run in step with the frame.
  chooseCamera(
      options, engine, b, [] { return std::make_unique<engine::InlineWorker>(); }, false);
  if (options.audio == AppOptions::Audio::Device) notInThisBuild(engine, "--audio device");
  b.audio = std::make_unique<audio::SilentAudioOutput>();
  // The page reads aloud itself, beside the silent output.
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
