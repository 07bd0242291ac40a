#include "platform/engine/AudioSource.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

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

// cos(2 pi m / 512) for every m: a bin's twiddles are read at multiples of its index.
const std::array<double, kWindow>& cosines() {
  static const std::array<double, kWindow> table = [] {
    std::array<double, kWindow> values{};
    for (int m = 0; m < kWindow; ++m)
      values[m] = std::cos(2 * std::numbers::pi * m / kWindow);
    return values;
  }();
  return table;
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

// The bin's sum written out, four samples at a time on separate accumulators so that the
// additions do not wait on each other.
float bandMagnitude(const float* samples512, int band) {
  const auto& table = cosines();
  constexpr int kMask = kWindow - 1;
  constexpr int kQuarter = kWindow / 4;
  double re[4] = {};
  double im[4] = {};
  for (int n = 0; n < kWindow; n += 4) {
    for (int j = 0; j < 4; ++j) {
      int m = (band * (n + j)) & kMask;
      re[j] += samples512[n + j] * table[m];
      im[j] += samples512[n + j] * table[(m + kQuarter) & kMask];
    }
  }
  double r = re[0] + re[1] + re[2] + re[3];
  double i = im[0] + im[1] + im[2] + im[3];
  return static_cast<float>(std::sqrt(r * r + i * i) / kWindow);
}

void AudioSource::play() {
  stop();
  started_ = clip;
  auto playable = playableClip(clip);
  if (!playable) engine().log().error(playable.error().message);
  playing_ = playable ? *playable : nullptr;
  startedAt_ = engine().clock().now();
  auto* output = engine().service<audio::AudioOutput>();
  if (output && playing_) sound_.id = output->play({playing_, loop, volume});
}

void AudioSource::stop() {
  started_.reset();
  playing_.reset();
  if (sound_.id == 0) return;
  if (auto* output = engine().service<audio::AudioOutput>()) output->stop(sound_.id);
  sound_.id = 0;
}

// A clip assigned after play() has not been started: only the one that play() started sounds.
bool AudioSource::isPlaying() const {
  if (!playing_ || started_ != clip) return false;
  if (loop) return playing_->frames() > 0;
  return engine().clock().now() - startedAt_ < playing_->length();
}

double AudioSource::time() const {
  if (!isPlaying()) return 0;
  double elapsed = engine().clock().now() - startedAt_;
  return loop ? std::fmod(elapsed, playing_->length()) : elapsed;
}

std::size_t AudioSource::position() const {
  if (!isPlaying()) return 0;
  return static_cast<std::size_t>(time() * playing_->sampleRate);
}

bool AudioSource::window(float* samples) const {
  if (!isPlaying()) {
    std::fill(samples, samples + kWindow, 0.0f);
    return false;
  }
  auto* output = engine().service<audio::AudioOutput>();
  const int heardAt = output ? output->sampleRate() : 0;
  if (heardAt > 0 && (heardAt != playing_->sampleRate || volume != 1)) {
    // What the output makes of the clip: resampled to its rate, scaled by the volume.
    const double step = static_cast<double>(playing_->sampleRate) / heardAt;
    const double start = time() * playing_->sampleRate;
    for (int i = 0; i < kWindow; ++i)
      samples[i] = volume * sampleAt(*playing_, start + i * step, 0, loop);
    return true;
  }
  const float* data = playing_->samples.data();
  std::size_t frames = playing_->frames();
  std::size_t start = position();
  std::size_t channels = static_cast<std::size_t>(playing_->channels);
  for (int i = 0; i < kWindow; ++i) {
    std::size_t frame = start + i;
    if (frame >= frames) {
      if (!loop) {
        std::fill(samples + i, samples + kWindow, 0.0f);
        break;
      }
      frame %= frames;
    }
    samples[i] = data[frame * channels];
  }
  return true;
}

void AudioSource::spectrum(Spectrum& bands) const {
  float samples[kWindow];
  if (!window(samples)) {
    bands.fill(0);
    return;
  }
  magnitudeSpectrum(samples, bands);
}

void AudioSource::bandMagnitudes(std::span<const int> which, std::span<float> out) const {
  float samples[kWindow];
  bool playing = window(samples);
  for (std::size_t i = 0; i < which.size() && i < out.size(); ++i)
    out[i] = playing ? bandMagnitude(samples, which[i]) : 0.0f;
}

void AudioSource::dump(Json& out) const {
  out = {{"clip", clip ? Json(clip->name) : Json(nullptr)},
         {"playing", isPlaying()},
         {"time", time()}};
}

}  // namespace engine
