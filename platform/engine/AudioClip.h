#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Result.h"

namespace engine {

class Resources;

struct AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Decoded sound: interleaved float samples in -1..1.
struct AudioClip {
  // A packaged clip decoded on its first play (Resources::audioClip): the file, and what its
  // decoding gave once it was tried.
  struct Deferred {
    std::filesystem::path file;
    AudioClipPtr decoded;
    bool failed = false;
  };

  std::string name;
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;
  // Set on a clip whose samples are not decoded yet; the fields above then stay empty.
  std::shared_ptr<Deferred> deferred;

  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

// Channel `channel` of the clip (its last channel when it has fewer) at a fractional frame,
// interpolated linearly; silence past the end unless it loops. How a clip is resampled to the
// rate it is heard at.
float sampleAt(const AudioClip& clip, double frame, int channel, bool loop);

// WAV or MP3 from a file or from bytes in memory (a downloaded body), through the platform's
// AudioDecoder. A truncated or corrupt stream fails with a line saying why.
Result<AudioClipPtr> decodeAudioFile(const std::filesystem::path& file, std::string name);
Result<AudioClipPtr> decodeAudioMemory(std::string_view bytes, std::string name);
// The packaged resource "<path>.wav" or "<path>.mp3".
Result<AudioClipPtr> loadAudioClip(const Resources& resources, std::string_view path);
// A clip without its samples yet, decoded from the file when it is first played.
AudioClipPtr deferredAudioClip(std::filesystem::path file, std::string name);
// What plays for a clip: the clip itself, or a deferred clip's decoding, done on the first call
// and kept. A decoding that fails gives its error on that call and nothing on later ones.
Result<AudioClipPtr> playableClip(const AudioClipPtr& clip);

}  // namespace engine
