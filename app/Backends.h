#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "app/AppOptions.h"
#include "app/ConsoleControls.h"
#include "platform/android/AndroidSystem.h"
#include "platform/camera/CameraSource.h"
#include "platform/engine/AudioOutput.h"
#include "platform/engine/DataFolderFlush.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSharing.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/VideoDecoder.h"
#include "platform/speech/Microphone.h"
#include "platform/speech/SpeechClient.h"
#include "platform/speech/TextToSpeech.h"
#include "platform/tracking/TrackingSource.h"

// The backends of one run, each held as the interface the app sees. They are made after the
// engine (they may keep a reference to it) and must be destroyed after it: the components torn
// down with it may still call them.
struct Backends {
  std::unique_ptr<engine::HttpClient> http;
  std::unique_ptr<android::AndroidSystem> android;
  std::unique_ptr<speech::SpeechService> speech;
  std::unique_ptr<speech::Microphone> microphone;
  std::unique_ptr<camera::CameraSource> camera;
  std::unique_ptr<tracking::TrackingSource> tracking;
  std::unique_ptr<engine::AudioOutput> audio;
  std::unique_ptr<engine::VideoDecoder> video;
  std::unique_ptr<speech::TextToSpeech> readAloud;
  // Where the data folder's saves are made to last, when the folder's own writes do not.
  std::unique_ptr<engine::DataFolderFlush> dataFolder;
  // Where files the app made are handed to the person, when the data folder is out of reach.
  std::unique_ptr<engine::FileSharing> sharing;
  // With --camera: runs the camera and its recogniser in step with the engine's clock.
  engine::FramePollerToken cameraStep;
  // The console's controls over the backends above, which it points into: destroyed first.
  std::unique_ptr<ConsoleControls> controls;

  // The chosen backend when it is of type T, else nullptr: the controls and the tests reach the
  // scripted forms through their own types.
  //
  //   if (auto* scripted = backends.as<tracking::ScriptedTracking>()) scripted->report(...);
  template <class T>
  T* as() const;
};

// Makes every backend as the options choose and provides each to the engine as its
// interface; the system reports its events (open-url, start-activity, quit...) to
// systemEvents. Adding a backend is one branch here.
Backends chooseBackends(const AppOptions& options, engine::Engine& engine,
                        std::function<void(const std::string&)> systemEvents);

template <class T>
T* Backends::as() const {
  auto cast = [](const auto& held) -> T* {
    using Held = typename std::remove_cvref_t<decltype(held)>::element_type;
    if constexpr (std::is_base_of_v<Held, T>) {
      return dynamic_cast<T*>(held.get());
    } else {
      return nullptr;
    }
  };
  for (T* found :
       {cast(http), cast(android), cast(speech), cast(microphone), cast(camera), cast(tracking),
        cast(audio), cast(video), cast(readAloud), cast(dataFolder), cast(sharing)}) {
    if (found) return found;
  }
  return nullptr;
}
