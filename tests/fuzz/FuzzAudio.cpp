// Audio decoding from memory, as for a downloaded clip: any bytes decode or fail, and a clip
// decoded holds only what its frames say.
#include <cstdlib>
#include <string_view>

#include "platform/engine/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto clip = engine::decodeAudioMemory(std::string_view(reinterpret_cast<const char*>(data), size),
                                        "fuzz");
  if (!clip) return 0;
  const auto& decoded = **clip;
  if (decoded.channels <= 0 || decoded.sampleRate <= 0 ||
      decoded.samples.size() % static_cast<std::size_t>(decoded.channels) != 0)
    std::abort();
  return 0;
}
