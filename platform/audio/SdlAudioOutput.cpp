#include "platform/audio/SdlAudioOutput.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"

namespace audio {

namespace {

SDL_AudioDeviceID openDevice(int rate, int channels, SDL_AudioSpec& have) {
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;
  // The device may keep its own rate and channel count; the mix is made in whatever it keeps.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(engine::Engine& engine, Options options)
    : engine_(engine), options_(options), mixer_(options.rate, options.channels) {
  audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_AudioSpec have{};
  if (audio_) device_ = openDevice(options.rate, options.channels, have);
  if (device_ == 0) {
    engine_.log().error(std::string("audio output: nothing will be heard: ") + SDL_GetError());
    return;
  }
  mixer_ = AudioMixer(have.freq, have.channels);
  mixedUntil_ = frameNow();
  SDL_PauseAudioDevice(device_, 0);
  poller_ = engine_.addFramePoller([this] { pump(); });
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::int64_t SdlAudioOutput::frameNow() const {
  return std::llround(engine_.clock().now() * mixer_.rate());
}

engine::SoundId SdlAudioOutput::play(const engine::Sound& sound) {
  engine::SoundId id = next_++;
  if (device_ != 0) mixer_.add(id, sound.clip, sound.loop, sound.volume, frameNow());
  return id;
}

void SdlAudioOutput::pump() {
  const std::int64_t until = frameNow();
  if (device_ == 0 || until <= mixedUntil_) return;
  const auto frames = static_cast<std::size_t>(until - mixedUntil_);
  buffer_.resize(frames * mixer_.channels());
  mixer_.mix(mixedUntil_, buffer_);
  mixedUntil_ = until;
  const auto bytes = static_cast<std::uint32_t>(buffer_.size() * sizeof(float));
  if (options_.latency.count() > 0) {
    const auto bytesPerMs =
        static_cast<std::uint32_t>(mixer_.rate() / 1000 * mixer_.channels() * sizeof(float));
    const std::uint32_t queued = SDL_GetQueuedAudioSize(device_);
    if (queued + bytes > options_.latency.count() * bytesPerMs) return;
    // An empty queue would run dry before the next frame: the device takes more at a time than
    // a frame gives, so a third of the latency goes ahead as silence.
    if (queued == 0) {
      std::vector<float> silence(options_.latency.count() / 3 * bytesPerMs / sizeof(float));
      SDL_QueueAudio(device_, silence.data(), static_cast<std::uint32_t>(silence.size() * 4));
    }
  }
  SDL_QueueAudio(device_, buffer_.data(), bytes);
}

double SdlAudioOutput::queuedSeconds() const {
  if (device_ == 0) return 0;
  return static_cast<double>(SDL_GetQueuedAudioSize(device_)) /
         (mixer_.rate() * mixer_.channels() * sizeof(float));
}

void SdlAudioOutput::drain(std::chrono::milliseconds limit) {
  if (device_ == 0) return;
  const auto until = std::chrono::steady_clock::now() + limit;
  auto untilTaken = [&] {
    while (SDL_GetQueuedAudioSize(device_) > 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  untilTaken();
  // The device plays a buffer after it has taken it, and takes the next only after playing:
  // once a little silence queued now is taken too, the last sound has been played.
  const std::vector<float> silence(mixer_.channels());
  SDL_QueueAudio(device_, silence.data(),
                 static_cast<std::uint32_t>(silence.size() * sizeof(float)));
  untilTaken();
}

void SdlAudioOutput::setPaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace audio
