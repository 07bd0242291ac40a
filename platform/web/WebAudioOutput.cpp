/*
 * Plays engine time that has already passed through the page's audio callback. play() places a
 * sound at the current engine frame; the callback enters through the C function at the end and
 * calls pull(), which mixes onwards from mixedUntil_ and measures the delay.
 */
#include "platform/web/WebAudioOutput.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

// platform/web/WebAudioOutput.js: the context and its callback.
extern "C" int saude_web_audio_open(audio::WebAudioOutput* output, int channels, int frames);
extern "C" void saude_web_audio_close();

namespace audio {

namespace {

constexpr int kChannels = 2;
// The engine clock moves once an animation frame: two frames of slack keep a pull from finding
// less than a buffer waiting because its frame had not run yet.
constexpr double kSlackSeconds = 2.0 / 60;

}  // namespace

WebAudioOutput::WebAudioOutput(engine::Engine& engine) : engine_(engine), mixer_(48000, kChannels) {
  const int rate = saude_web_audio_open(this, kChannels, kBufferFrames);
  // open_ stays false: play() still hands out ids but adds no sound, and sampleRate() gives 0.
  if (rate <= 0) {
    engine_.log().error("audio output: nothing will be heard: the browser has no Web Audio");
    return;
  }
  mixer_ = AudioMixer(rate, kChannels);
  open_ = true;
  // Taken after the mixer is replaced, because frameNow() counts in the mixer's rate.
  mixedUntil_ = frameNow();
}

WebAudioOutput::WebAudioOutput(engine::Engine& engine, int rate, int channels)
    : engine_(engine), mixer_(rate, channels), open_(true), mixedUntil_(frameNow()) {}

WebAudioOutput::~WebAudioOutput() {
  saude_web_audio_close();
}

std::int64_t WebAudioOutput::frameNow() const {
  return std::llround(engine_.clock().now() * mixer_.rate());
}

engine::SoundId WebAudioOutput::play(const engine::Sound& sound) {
  const engine::SoundId id = next_++;
  if (open_) mixer_.add(id, sound.clip, sound.loop, sound.volume, frameNow());
  return id;
}

void WebAudioOutput::pull(std::span<float> out, double aheadSeconds) {
  const auto frames = static_cast<std::int64_t>(out.size() / mixer_.channels());
  const std::int64_t now = frameNow();
  const auto slack = static_cast<std::int64_t>(kSlackSeconds * mixer_.rate());
  if (now - mixedUntil_ < frames) {
    std::fill(out.begin(), out.end(), 0.0f);
  } else {
    // At 48 kHz the slack is 1600 frames, so for a buffer of 2048 the limit is 5248. With 10000
    // waiting, the start moves to 3648 before now, and 1600 remain after the mix.
    if (now - mixedUntil_ > frames + 2 * slack) mixedUntil_ = now - frames - slack;
    mixer_.mix(mixedUntil_, out);
    mixedUntil_ += frames;
  }
  // Adding the buffer back gives the age of its first frame: 3648 frames, or 76 ms, in that case.
  // After silence, it counts the further buffer that the waiting sound has to wait.
  delay_ = static_cast<double>(now - mixedUntil_ + frames) / mixer_.rate() + aheadSeconds;
}

}  // namespace audio

extern "C" EMSCRIPTEN_KEEPALIVE void saude_web_audio_pull(audio::WebAudioOutput* output,
                                                          float* buffer, int frames,
                                                          double aheadSeconds) {
  output->pull({buffer, static_cast<std::size_t>(frames * output->channels())}, aheadSeconds);
}
