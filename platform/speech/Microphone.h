#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"

namespace speech {

// Microphone capture into a clip that the device writes as time passes. An empty device name
// means the default microphone.
class Microphone {
 public:
  virtual ~Microphone() = default;
  virtual std::vector<std::string> devices() const = 0;
  // A clip of lengthSeconds at frequency that the device writes into, wrapping around when
  // loop is set; nullptr when there is no microphone.
  virtual std::shared_ptr<engine::AudioClip> start(const std::string& device, bool loop,
                                                   int lengthSeconds, int frequency) = 0;
  virtual void end(const std::string& device) = 0;
  virtual bool isRecording(const std::string& device) const = 0;
  // The frame index that the device writes next.
  virtual std::size_t position(const std::string& device) const = 0;
};

}  // namespace speech
