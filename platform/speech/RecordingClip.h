#pragma once

#include <cstddef>
#include <memory>

#include "platform/engine/AudioClip.h"

namespace speech {

// The clip a microphone records into: mono, of the length asked for, filled once or, when it
// loops, over and over; and the place where the next sample goes.
//
//   RecordingClip recording;
//   auto clip = recording.start(true, 1, 22050);
//   while (recording.write(sample)) ...
class RecordingClip {
 public:
  std::shared_ptr<engine::AudioClip> start(bool loop, int lengthSeconds, int frequency) {
    clip_ = std::make_shared<engine::AudioClip>();
    clip_->name = "Microphone";
    clip_->sampleRate = frequency;
    clip_->channels = 1;
    clip_->samples.assign(static_cast<std::size_t>(lengthSeconds) * frequency, 0.0f);
    loop_ = loop;
    written_ = 0;
    return clip_;
  }

  // False, and the sample not kept, once a clip that does not loop is full.
  bool write(float sample) {
    const std::size_t length = clip_->samples.size();
    if (!loop_ && written_ >= length) return false;
    clip_->samples[written_ % length] = sample;
    ++written_;
    return true;
  }

  std::size_t position() const {
    if (!clip_ || clip_->samples.empty()) return 0;
    return loop_ ? written_ % clip_->samples.size() : written_;
  }

  const std::shared_ptr<engine::AudioClip>& clip() const { return clip_; }

 private:
  std::shared_ptr<engine::AudioClip> clip_;
  bool loop_ = false;
  std::size_t written_ = 0;
};

}  // namespace speech
