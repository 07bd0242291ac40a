#pragma once

#include "platform/engine/AudioDecoder.h"

namespace engine {

// WAV of 8, 16, 24 or 32-bit integers or 32 or 64-bit floats, read from memory to the same
// samples as the Linux build's; another format in a WAV fails with a line that says so.
class WavAudioDecoder : public AudioDecoder {
 public:
  Result<AudioClipPtr> decode(std::string_view bytes, std::string name) const override;
};

}  // namespace engine
