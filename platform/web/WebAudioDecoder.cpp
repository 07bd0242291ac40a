/*
 * Chooses the decoder by the first twelve bytes alone; input too short to hold both marks goes to
 * the MPEG decoder.
 */
#include "platform/web/WebAudioDecoder.h"

namespace engine {

Result<AudioClipPtr> WebAudioDecoder::decode(std::string_view bytes, std::string name) const {
  const bool wav =
      bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
  if (wav) return wav_.decode(bytes, std::move(name));
  return mpeg_.decode(bytes, std::move(name));
}

// Built at the first call and kept until the program exits.
const AudioDecoder& platformAudioDecoder() {
  static const WebAudioDecoder decoder;
  return decoder;
}

}  // namespace engine
