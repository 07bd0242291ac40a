#pragma once

#include <array>
#include <span>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioOutput.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrequencyBands.h"

namespace engine {

// Plays a clip along the engine clock: the play position is what the clock says, and bands of
// the spectrum are computed from the clip's samples at that position. It is heard through the
// engine's AudioOutput when there is one.
class AudioSource : public ComponentOf<AudioSource> {
 public:
  static constexpr std::string_view kTypeName = "AudioSource";
  // The bands of the spectrum of 512 samples, band k at k / 512 of the rate.
  static constexpr int kBands = 256;
  using Spectrum = std::array<float, kBands>;

  AudioClipPtr clip;
  bool loop = false;
  // 0..1, taken when play() starts the clip.
  float volume = 1;

  // From the beginning of the clip; without one, nothing plays. A packaged clip is decoded
  // here the first time; one that fails to decode logs why once and plays nothing. Assigning
  // another clip stops the one playing.
  void play();
  void stop();
  bool isPlaying() const;
  // Seconds into the clip (0 when stopped).
  double time() const;
  // Frame index of the play position.
  std::size_t position() const;
  // Magnitudes of some of the 256 bands (0 Hz to half the rate) of the 512 samples of what is
  // heard from the play position, channel 0, at the audio output's rate (the clip's own without
  // an output that has one), rectangular window. out[i] receives band which.band(i); all zeros
  // while nothing plays.
  void bandMagnitudes(const FrequencyBands& which, std::span<float> out) const;

  // A source whose object is hidden falls silent, as a hidden speaker should.
  void onDisable() override { stop(); }
  void onDestroy() override { stop(); }
  void dump(Json& out) const override;

 private:
  // The 512 samples of channel 0 from the play position: the clip's own memory when they lie
  // there in a row, else copied into `scratch`. Null while silent.
  const float* window(float* scratch) const;

  // The clip that play() started, and the samples that play for it.
  AudioClipPtr started_;
  AudioClipPtr playing_;
  double startedAt_ = 0;
  // What the output plays for this source. A copy of the source is not heard: it has not
  // been played yet.
  struct Heard {
    SoundId id = 0;
    Heard() = default;
    Heard(const Heard&) {}
    Heard& operator=(const Heard&) = delete;
  };
  Heard sound_;
};

}  // namespace engine
