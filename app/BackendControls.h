#pragma once

#include <functional>

#include "app/ConsoleControls.h"

struct Backends;

namespace engine {
class Engine;
}
namespace android {
class DesktopAndroid;
}
namespace tracking {
class ScriptedTracking;
}
namespace speech {
class ScriptedSpeechService;
class ScriptedMicrophone;
}  // namespace speech

// The console's controls over the backends of one run: the scripted forms among them, found by
// their types, are the ones it drives. A new real backend needs nothing here.
class BackendControls : public ConsoleControls {
 public:
  // Whether the streaming speech service has spoken within the last `quiet`: given by a build
  // that has one (its client is libwebsockets').
  using SpeechBusy = std::function<bool(std::chrono::steady_clock::duration quiet)>;

  // Keeps pointers to the backends, which must outlive it.
  BackendControls(engine::Engine& engine, const Backends& backends, SpeechBusy speechBusy = {});

  bool scripts(Backend backend) const override;
  void install(const std::string& package) override;
  void uninstall(const std::string& package) override;
  void pause() override;
  void resume(std::optional<std::string> link) override;
  engine::Result<void> track(std::string_view target, std::string_view status,
                             std::string_view info,
                             std::optional<tracking::Pose> pose = std::nullopt) override;
  int transcript(bool final, const std::string& text) override;
  void microphoneOn(engine::AudioClipPtr input) override;
  void microphoneOff() override;
  void microphoneLost() override;
  bool speechBusy(std::chrono::steady_clock::duration quiet) const override;

 private:
  engine::Engine& engine_;
  android::DesktopAndroid* system_;
  tracking::ScriptedTracking* tracking_;
  speech::ScriptedSpeechService* speech_;
  speech::ScriptedMicrophone* microphone_;
  SpeechBusy streamingBusy_;
};
