#include "platform/engine/AudioSource.h"

#include <kissfft/kiss_fftr.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"

namespace engine {

namespace {

constexpr int kWindow = 512;

struct FftConfig {
  kiss_fftr_cfg config = kiss_fftr_alloc(kWindow, 0, nullptr, nullptr);
  ~FftConfig() { kiss_fftr_free(config); }
};

const FftConfig& fft() {
  static const FftConfig instance;
  return instance;
}

}  // namespace

void magnitudeSpectrum(const float* samples, AudioSource::Spectrum& bands) {
  kiss_fft_cpx out[kWindow / 2 + 1];
  kiss_fftr(fft().config, samples, out);
  for (int k = 0; k < AudioSource::kBands; ++k) {
    // Written out: std::complex's abs is much slower without fast-math.
    float re = out[k].r;
    float im = out[k].i;
    bands[k] = std::sqrt(re * re + im * im) / kWindow;
  }
}

void AudioSource::play() {
  playing_ = clip;
  startedAt_ = engine().clock().now();
}

void AudioSource::stop() {
  playing_.reset();
}

// A clip assigned after play() has not been started: only the one that play() started sounds.
bool AudioSource::isPlaying() const {
  if (!playing_ || playing_ != clip)
    return false;
  if (loop)
    return clip->frames() > 0;
  return engine().clock().now() - startedAt_ < clip->length();
}

double AudioSource::time() const {
  if (!isPlaying())
    return 0;
  double elapsed = engine().clock().now() - startedAt_;
  return loop ? std::fmod(elapsed, clip->length()) : elapsed;
}

std::size_t AudioSource::position() const {
  if (!isPlaying())
    return 0;
  return static_cast<std::size_t>(time() * clip->sampleRate);
}

void AudioSource::spectrum(Spectrum& bands) const {
  if (!isPlaying()) {
    bands.fill(0);
    return;
  }
  float window[kWindow] = {};
  std::size_t frames = clip->frames();
  std::size_t start = position();
  int channels = clip->channels;
  for (int i = 0; i < kWindow; ++i) {
    std::size_t frame = start + i;
    if (frame >= frames) {
      if (!loop)
        break;
      frame %= frames;
    }
    window[i] = clip->samples[frame * channels];
  }
  magnitudeSpectrum(window, bands);
}

void AudioSource::dump(Json& out) const {
  out = {{"clip", clip ? Json(clip->name) : Json(nullptr)},
         {"playing", isPlaying()},
         {"time", time()}};
}

}  // namespace engine
