/*
 * Carries out the console's commands on the backends of a run. The constructor looks up the
 * scripted forms once, and each command then acts on its pointer or, where that is null because
 * another form was chosen, does nothing or returns a value that says so. Pause and resume go to
 * the engine itself, whichever backends are in use.
 */
#include "app/BackendControls.h"

#include "app/Backends.h"
#include "platform/android/DesktopAndroid.h"
#include "platform/engine/ApplicationPause.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/speech/ScriptedSpeechService.h"
#include "platform/tracking/ScriptedTracking.h"

// The backends must already be chosen, as one added later would not be found. The pointers are to
// the held objects, so they stay good when the Backends struct is moved.
BackendControls::BackendControls(engine::Engine& engine, const Backends& backends,
                                 SpeechBusy speechBusy)
    : engine_(engine),
      system_(backends.as<android::DesktopAndroid>()),
      tracking_(backends.as<tracking::ScriptedTracking>()),
      speech_(backends.as<speech::ScriptedSpeechService>()),
      microphone_(backends.as<speech::ScriptedMicrophone>()),
      streamingBusy_(std::move(speechBusy)) {}

bool BackendControls::scripts(Backend backend) const {
  switch (backend) {
    case Backend::System:
      return system_ != nullptr;
    case Backend::Tracking:
      return tracking_ != nullptr;
    case Backend::Speech:
      return speech_ != nullptr;
    case Backend::Microphone:
      return microphone_ != nullptr;
  }
  return false;
}

void BackendControls::install(const std::string& package) {
  if (system_) system_->install(package);
}

void BackendControls::uninstall(const std::string& package) {
  if (system_) system_->uninstall(package);
}

void BackendControls::pause() {
  engine::reportApplicationPause(engine_, true);
}

void BackendControls::resume(std::optional<std::string> link) {
  // The link is set before the resume is reported, so that code which runs on resume reads the new
  // one.
  if (system_) system_->setIntentExtra("link", std::move(link));
  engine::reportApplicationPause(engine_, false);
}

engine::Result<void> BackendControls::track(std::string_view target, std::string_view status,
                                            std::string_view info,
                                            std::optional<tracking::Pose> pose) {
  // Unlike the other commands, this one fails with a message when a real recogniser is in use.
  if (!tracking_) return engine::Error{"the camera drives the tracker"};
  return tracking_->report(target, status, info, pose);
}

int BackendControls::transcript(bool final, const std::string& text) {
  // With no scripted service the count is 0, the same as when nothing took the text.
  return speech_ ? speech_->deliver(final, text) : 0;
}

void BackendControls::microphoneOn(engine::AudioClipPtr input) {
  if (!microphone_) return;
  // The input is fed before the microphone shows as present, so it is there when a listener first
  // looks.
  microphone_->feed(std::move(input));
  microphone_->setPresent(true);
}

void BackendControls::microphoneOff() {
  if (microphone_) microphone_->setPresent(false);
}

void BackendControls::microphoneLost() {
  if (microphone_) microphone_->lose();
}

bool BackendControls::speechBusy(std::chrono::steady_clock::duration quiet) const {
  // An empty function counts as not busy.
  return streamingBusy_ && streamingBusy_(quiet);
}
