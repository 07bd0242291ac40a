/*
 * Records from one SDL capture device at a time into a clip. start() opens the device without a
 * callback, so SDL queues the samples, and pump() moves them into the recording once a frame.
 * close() is the shared way out for end(), a new start() and the destructor.
 */
#include "platform/audio/SdlMicrophone.h"

#include <SDL2/SDL.h>

#include "platform/engine/Engine.h"

namespace audio {

SdlMicrophone::SdlMicrophone(engine::Engine& engine) : engine_(engine) {
  audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!audio_) engine_.log().error(std::string("microphone: no audio: ") + SDL_GetError());
  poller_ = engine_.addFramePoller([this] { pump(); });
}

SdlMicrophone::~SdlMicrophone() {
  close();
  if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> SdlMicrophone::devices() const {
  std::vector<std::string> names;
  if (!audio_) return names;
  // The 1 asks for capture devices rather than playback ones, here and in the name lookup.
  int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
  return names;
}

std::shared_ptr<engine::AudioClip> SdlMicrophone::start(const std::string& device, bool loop,
                                                        int lengthSeconds, int frequency) {
  // Comes before the checks, so even a start that fails ends the recording in progress.
  close();
  if (!audio_ || lengthSeconds <= 0 || frequency <= 0) return nullptr;
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  // With no changes allowed in the last argument, SDL converts to exactly the format wanted, and
  // pump() can read the queue as mono floats.
  device_ = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &want, &have, 0);
  if (device_ == 0) {
    engine_.log().error("microphone: cannot open " + (device.empty() ? "the default" : device) +
                        ": " + SDL_GetError());
    return nullptr;
  }
  auto clip = recording_.start(loop, lengthSeconds, frequency);
  // SDL opens a device paused; capture begins here, once the clip is ready.
  SDL_PauseAudioDevice(device_, 0);
  return clip;
}

void SdlMicrophone::end(const std::string&) {
  close();
}

void SdlMicrophone::close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

bool SdlMicrophone::isRecording(const std::string&) const {
  return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

std::size_t SdlMicrophone::position(const std::string&) const {
  return recording_.position();
}

void SdlMicrophone::pump() {
  if (device_ == 0 || !recording_.clip()) return;
  for (;;) {
    std::uint32_t queued = SDL_GetQueuedAudioSize(device_);
    if (queued == 0) return;
    // The queue is counted in bytes: 4096 bytes are 1024 samples.
    buffer_.resize(queued / sizeof(float));
    std::uint32_t got = SDL_DequeueAudio(device_, buffer_.data(), queued);
    std::size_t frames = got / sizeof(float);
    if (frames == 0) return;
    for (std::size_t i = 0; i < frames; ++i)
      if (!recording_.write(buffer_[i])) return;
  }
}

}  // namespace audio
