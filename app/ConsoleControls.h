#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Result.h"
#include "platform/tracking/TargetReport.h"

// What the console's script makes happen beside the screen, through the backends that the run
// chose: apps on the stand-in system, the app going to the background and back, the tracker's
// reports, the speech service's transcripts and the microphone; and what `settle` waits for.
// Any of those backends may be a real one, which a script cannot drive: a control of it does
// nothing, and scripts() says which the console can use.
//
//   if (!controls.scripts(ConsoleControls::Backend::Microphone)) return Error{"..."};
//   controls.microphoneOff();
class ConsoleControls {
 public:
  enum class Backend { System, Tracking, Speech, Microphone };

  virtual ~ConsoleControls() = default;

  virtual bool scripts(Backend backend) const = 0;

  // Backend::System: apps present on the system, found by their launch intents.
  virtual void install(const std::string& package) = 0;
  virtual void uninstall(const std::string& package) = 0;
  // The app goes to the background; it comes back, by an intent that carries the link or none
  // (a link needs Backend::System).
  virtual void pause() = 0;
  virtual void resume(std::optional<std::string> link) = 0;

  // Backend::Tracking: the tracking engine's value names, and where the page is seen when
  // given; fails on an unknown name, or when no such target is being looked for.
  virtual engine::Result<void> track(std::string_view target, std::string_view status,
                                     std::string_view info,
                                     std::optional<tracking::Pose> pose = std::nullopt) = 0;
  // Backend::Speech: the clients that received the transcript.
  virtual int transcript(bool final, const std::string& text) = 0;
  // Backend::Microphone: present and hearing the input (nullptr: silence), absent, or
  // disconnected now.
  virtual void microphoneOn(engine::AudioClipPtr input) = 0;
  virtual void microphoneOff() = 0;
  virtual void microphoneLost() = 0;

  // True while the streaming speech service has not been quiet for `quiet` of real time; a
  // scripted one never is busy.
  virtual bool speechBusy(std::chrono::steady_clock::duration quiet) const = 0;
};
