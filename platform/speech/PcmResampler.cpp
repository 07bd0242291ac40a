#include "platform/speech/PcmResampler.h"

#include <SDL2/SDL_audio.h>

#include <algorithm>

namespace speech {

struct PcmResampler::State {
  SDL_AudioStream* stream = nullptr;
};

PcmResampler::PcmResampler(int fromRate, int toRate)
    : fromRate_(fromRate), state_(std::make_unique<State>()) {
  state_->stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, fromRate, AUDIO_S16LSB, 1, toRate);
}

PcmResampler::~PcmResampler() {
  if (state_->stream) SDL_FreeAudioStream(state_->stream);
}

bool PcmResampler::ok() const {
  return state_->stream != nullptr;
}

std::string PcmResampler::convert(const float* samples, std::size_t count) {
  std::string out;
  if (!state_->stream) return out;
  if (SDL_AudioStreamPut(state_->stream, samples, static_cast<int>(count * sizeof(float))) != 0)
    return out;
  out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(state_->stream)));
  int got = SDL_AudioStreamGet(state_->stream, out.data(), static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(std::max(got, 0)));
  return out;
}

}  // namespace speech
