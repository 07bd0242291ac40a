#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/FramePoller.h"
#include "platform/speech/Microphone.h"
#include "platform/speech/PcmResampler.h"
#include "platform/speech/RecordingClip.h"

namespace engine {
class Engine;
}

namespace speech {

// The browser's microphone (getUserMedia audio) as the voice input's microphone. start() asks
// the browser for it, which answers later (the person may be asked first); meanwhile the clip
// is silent and the write position stays at 0. The browser's samples, at its audio context's
// rate, reach the page in blocks from an audio worklet; once a frame they are resampled to the
// clip's rate (PcmResampler, as the speech client's are) and written into the clip on the main
// thread, wrapping around when it loops. A refused permission or a missing microphone is one
// error line and stops the recording, as a device that goes away does; end() stops the tracks.
//
//   BrowserMicrophone microphone(engine);
//   auto clip = microphone.start("", true, 1, 22050);
class BrowserMicrophone : public Microphone {
 public:
  explicit BrowserMicrophone(engine::Engine& engine);
  ~BrowserMicrophone() override;
  BrowserMicrophone(const BrowserMicrophone&) = delete;
  BrowserMicrophone& operator=(const BrowserMicrophone&) = delete;

  // The microphones the browser named once one was opened (it names none before).
  std::vector<std::string> devices() const override;
  std::shared_ptr<engine::AudioClip> start(const std::string& device, bool loop, int lengthSeconds,
                                           int frequency) override;
  void end(const std::string& device) override;
  bool isRecording(const std::string& device) const override;
  std::size_t position(const std::string& device) const override;

  // Writes what the browser captured since the last call into the clip; the engine calls it
  // every frame.
  void pump();

 private:
  void close();
  void write(const std::string& pcm);

  engine::Engine& engine_;
  // The browser's handle of this recording; 0 while none.
  int microphone_ = 0;
  RecordingClip recording_;
  std::unique_ptr<PcmResampler> resampler_;
  std::vector<float> buffer_;
  engine::FramePollerToken poller_;
};

}  // namespace speech
