#include "platform/engine/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/AudioDecoder.h"
#include "platform/engine/Resources.h"

namespace engine {

Result<AudioClipPtr> decodeAudioFile(const std::filesystem::path& path, std::string name) {
  auto bytes = readWholeFile(path);
  if (!bytes)
    return Error{"audio " + name + ": cannot read " + path.string() + ": " + bytes.error().message};
  return decodeAudioMemory(*bytes, std::move(name));
}

Result<AudioClipPtr> decodeAudioMemory(std::string_view bytes, std::string name) {
  return platformAudioDecoder().decode(bytes, std::move(name));
}

Result<AudioClipPtr> loadAudioClip(const Resources& resources, std::string_view path) {
  auto file = resources.locate(path, {".wav", ".mp3"});
  if (!file) return Error{"audio resource not found: " + std::string(path)};
  return decodeAudioFile(*file, std::string(path));
}

float sampleAt(const AudioClip& clip, double frame, int channel, bool loop) {
  const std::size_t frames = clip.frames();
  if (frames == 0 || frame < 0) return 0;
  const int c = std::min(channel, clip.channels - 1);
  double whole = std::floor(frame);
  double t = frame - whole;
  auto index = static_cast<std::size_t>(whole);
  if (index >= frames) {
    if (!loop) return 0;
    index %= frames;
  }
  std::size_t next = index + 1;
  float a = clip.samples[index * clip.channels + c];
  float b = 0;
  if (next < frames) {
    b = clip.samples[next * clip.channels + c];
  } else if (loop) {
    b = clip.samples[c];
  }
  return static_cast<float>(a + (b - a) * t);
}

AudioClipPtr deferredAudioClip(std::filesystem::path file, std::string name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->deferred = std::make_shared<AudioClip::Deferred>();
  clip->deferred->file = std::move(file);
  return clip;
}

Result<AudioClipPtr> playableClip(const AudioClipPtr& clip) {
  if (!clip || !clip->deferred) return clip;
  AudioClip::Deferred& deferred = *clip->deferred;
  if (deferred.decoded || deferred.failed) return deferred.decoded;
  auto decoded = decodeAudioFile(deferred.file, clip->name);
  if (!decoded) {
    deferred.failed = true;
    return decoded.error();
  }
  deferred.decoded = *decoded;
  return deferred.decoded;
}

}  // namespace engine
