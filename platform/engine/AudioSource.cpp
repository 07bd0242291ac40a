#include "platform/engine/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace engine {

namespace {

constexpr int kWindow = 512;

}  // namespace

void AudioSource::play() {
  stop();
  started_ = clip;
  auto playable = playableClip(clip);
  if (!playable) engine().log().error(playable.error().message);
  playing_ = playable ? *playable : nullptr;
  startedAt_ = engine().clock().now();
  auto* output = engine().service<AudioOutput>();
  if (output && playing_) sound_.id = output->play({playing_, loop, volume});
}

void AudioSource::stop() {
  started_.reset();
  playing_.reset();
  if (sound_.id == 0) return;
  if (auto* output = engine().service<AudioOutput>()) output->stop(sound_.id);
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

// The play position as position() has it, worked out once: this runs for every speaking avatar
// on every frame.
const float* AudioSource::window(float* scratch) const {
  if (!playing_ || started_ != clip || playing_->sampleRate <= 0) return nullptr;
  const std::size_t frames = playing_->frames();
  if (frames == 0) return nullptr;
  const double length = static_cast<double>(frames) / playing_->sampleRate;
  auto* output = engine().service<AudioOutput>();
  double elapsed = engine().clock().now() - startedAt_ - (output ? output->heardDelaySeconds() : 0);
  // Not heard yet: the output's delay has not passed since play().
  if (elapsed < 0 || (!loop && elapsed >= length)) return nullptr;
  if (loop) elapsed = std::fmod(elapsed, length);
  const auto start = static_cast<std::size_t>(elapsed * playing_->sampleRate);
  const int heardAt = output ? output->sampleRate() : 0;
  if (heardAt > 0 && (heardAt != playing_->sampleRate || volume != 1)) {
    // What the output makes of the clip: resampled to its rate, scaled by the volume.
    const double step = static_cast<double>(playing_->sampleRate) / heardAt;
    const double first = elapsed * playing_->sampleRate;
    for (int i = 0; i < kWindow; ++i)
      scratch[i] = volume * sampleAt(*playing_, first + i * step, 0, loop);
    return scratch;
  }
  const float* data = playing_->samples.data();
  const auto channels = static_cast<std::size_t>(playing_->channels);
  if (start + kWindow <= frames) {
    if (channels == 1) return data + start;
    for (int i = 0; i < kWindow; ++i)
      scratch[i] = data[(start + i) * channels];
    return scratch;
  }
  // The window runs past the end: the clip starts over when it loops, else silence follows.
  for (int i = 0; i < kWindow; ++i) {
    std::size_t frame = start + i;
    if (frame >= frames) {
      if (!loop) {
        std::fill(scratch + i, scratch + kWindow, 0.0f);
        break;
      }
      frame %= frames;
    }
    scratch[i] = data[frame * channels];
  }
  return scratch;
}

void AudioSource::bandMagnitudes(const FrequencyBands& which, std::span<float> out) const {
  float scratch[kWindow];
  const float* samples = window(scratch);
  if (!samples) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  which.magnitudes(samples, out);
}

void AudioSource::dump(Json& out) const {
  out = {{"clip", clip ? Json(clip->name) : Json(nullptr)},
         {"playing", isPlaying()},
         {"time", time()}};
}

}  // namespace engine
