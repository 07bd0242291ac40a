#pragma once

#include "platform/engine/AudioDecoder.h"

namespace engine {

// MPEG audio (MP3 among it) on libmpg123 built to wasm, from memory, set up as libsndfile sets
// up the same library on Linux (32-bit float, gapless, no resampling), so that both builds give
// the same samples. A stream that decodes to fewer frames than it announces fails as truncated.
class Mpg123AudioDecoder : public AudioDecoder {
 public:
  Result<AudioClipPtr> decode(std::string_view bytes, std::string name) const override;
};

}  // namespace engine
