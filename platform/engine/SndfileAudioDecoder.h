#pragma once

#include "platform/engine/AudioDecoder.h"

namespace engine {

// WAV and (through mpg123) MP3 on libsndfile, from memory. Frames are read until the decoder
// gives no more, since a truncated file's header may promise more than it holds.
class SndfileAudioDecoder : public AudioDecoder {
 public:
  Result<AudioClipPtr> decode(std::string_view bytes, std::string name) const override;
};

}  // namespace engine
