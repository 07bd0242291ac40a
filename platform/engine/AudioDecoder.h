#pragma once

#include <string>
#include <string_view>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Result.h"

namespace engine {

// Turns the bytes of a WAV or MP3 stream into a clip.
class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;
  // A truncated or corrupt stream fails with a line that names the clip and says why.
  virtual Result<AudioClipPtr> decode(std::string_view bytes, std::string name) const = 0;
};

// The decoder of the platform the app is built for, which decodeAudioMemory and
// decodeAudioFile use; its implementation's source defines it.
const AudioDecoder& platformAudioDecoder();

}  // namespace engine
