#pragma once

#include "platform/engine/AudioDecoder.h"
#include "platform/web/Mpg123AudioDecoder.h"
#include "platform/web/WavAudioDecoder.h"

namespace engine {

// The browser build's decoder: a RIFF/WAVE stream goes to the WAV reader, anything else to
// libmpg123, as libsndfile tells them apart on Linux.
class WebAudioDecoder : public AudioDecoder {
 public:
  Result<AudioClipPtr> decode(std::string_view bytes, std::string name) const override;

 private:
  WavAudioDecoder wav_;
  Mpg123AudioDecoder mpeg_;
};

}  // namespace engine
