#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/android/DesktopAndroid.h"
#include "platform/audio/SilentAudioOutput.h"
#include "platform/camera/ScriptedCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/Result.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/speech/ScriptedSpeechService.h"
#include "platform/speech/StreamingSpeechService.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/video/ProbeVideoDecoder.h"

// One run of the app on the desktop: the engine with its backends and scenes, set up from the
// options, with the first scene loaded. The console drives it; so do the tests.
class App {
 public:
  using EventSink = std::function<void(const std::string&)>;

  // Fails, starting nothing, when an option or the settings file is wrong.
  static engine::Result<std::unique_ptr<App>> create(const AppOptions& options,
                                                     EventSink systemEvents,
                                                     engine::Log::Sink logSink);

  engine::Engine& engine() { return *engine_; }
  android::DesktopAndroid& android() { return *android_; }
  engine::HttpClient& http() { return *http_; }
  speech::ScriptedSpeechService& speech() { return *speech_; }
  // The streaming client's service with --speech service, else nullptr.
  speech::StreamingSpeechService* streamingSpeech() { return streaming_.get(); }
  speech::ScriptedMicrophone& microphone() { return *microphone_; }
  tracking::ScriptedTracking& tracking() { return *tracking_; }
  camera::ScriptedCamera& camera() { return *camera_; }
  audio::SilentAudioOutput& audio() { return *audio_; }
  double frameSeconds() const { return 1.0 / options_.fps; }
  const AppOptions& options() const { return options_; }

 private:
  explicit App(AppOptions options);
  engine::Result<void> setUp(EventSink systemEvents, engine::Log::Sink logSink);

  AppOptions options_;
  // The backends outlive the engine: its components hold clients of them until it goes.
  std::unique_ptr<engine::HttpClient> http_;
  std::unique_ptr<speech::ScriptedSpeechService> speech_;
  std::unique_ptr<speech::StreamingSpeechService> streaming_;
  std::unique_ptr<speech::ScriptedMicrophone> microphone_;
  std::unique_ptr<tracking::ScriptedTracking> tracking_;
  std::unique_ptr<camera::ScriptedCamera> camera_;
  std::unique_ptr<audio::SilentAudioOutput> audio_;
  std::unique_ptr<video::ProbeVideoDecoder> video_;
  std::unique_ptr<android::DesktopAndroid> android_;
  // Made first and destroyed first.
  std::unique_ptr<engine::Engine> engine_;
};

// The locale for regional formats: the option, else LC_ALL, LC_NUMERIC or LANG, else pt-BR
// (also for "C" and "POSIX").
std::string resolveLocale(const std::string& option);
// Seconds since 1970 on the local clock for "YYYY-MM-DD HH:MM", or an error.
engine::Result<double> parseLocalTime(const std::string& text);
// The real local time, as seconds since 1970 on the local clock.
double currentLocalTime();
