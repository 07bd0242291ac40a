#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "bench/FourteenSpeaking.h"
#include "bench/SideBySide.h"
#include "characters/LipSync.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// One frame of the book scene with fourteen doctors speaking (bench/FourteenSpeaking.h).
void BM_LivrosFrameFourteenSpeaking(benchmark::State& state) {
  bench::FourteenSpeaking scene(kFrame);
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  for (auto _ : state)
    scene.e.frame(kFrame);
  state.counters["speaking"] = 14;
}
BENCHMARK(BM_LivrosFrameFourteenSpeaking)->Unit(benchmark::kMicrosecond);

std::vector<float> speechLikeSamples(std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / 48000;
    samples[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 950 * t) +
                                    0.2 * std::sin(2 * std::numbers::pi * 1900 * t) +
                                    0.1 * std::sin(2 * std::numbers::pi * 2850 * t));
  }
  return samples;
}

// A source playing four seconds of speech-like sound, 30 frames in.
struct PlayingSource {
  engine::Engine e;
  engine::AudioSource& source = e.createObject("voz").addComponent<engine::AudioSource>();
  std::vector<float> window;

  PlayingSource() {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "fala";
    clip->sampleRate = 48000;
    clip->channels = 1;
    clip->samples = speechLikeSamples(48000 * 4);
    source.clip = clip;
    source.loop = true;
    source.play();
    e.runFrames(30, kFrame);
    auto first = clip->samples.begin() + static_cast<std::ptrdiff_t>(source.position());
    window.assign(first, first + 512);
  }
};

// The floor of the lip sync's read: three bins of a direct DFT of 512 samples, twiddles
// precomputed in float, sums on independent accumulators held in vector registers.
class DirectDft {
 public:
  explicit DirectDft(std::vector<int> bins) : bins_(std::move(bins)) {
    for (int bin : bins_) {
      for (int n = 0; n < 512; ++n) {
        double angle = 2 * std::numbers::pi * ((bin * n) % 512) / 512;
        cos_.push_back(static_cast<float>(std::cos(angle)));
        sin_.push_back(static_cast<float>(std::sin(angle)));
      }
    }
  }
  void operator()(const float* x, float* out) const {
    using V = float __attribute__((vector_size(16)));
    auto at = [](const float* p) {
      V v;
      std::memcpy(&v, p, sizeof v);
      return v;
    };
    for (std::size_t b = 0; b < bins_.size(); ++b) {
      const float* c = &cos_[b * 512];
      const float* s = &sin_[b * 512];
      V re0{}, re1{}, im0{}, im1{};
      for (int n = 0; n < 512; n += 8) {
        re0 += at(x + n) * at(c + n);
        re1 += at(x + n + 4) * at(c + n + 4);
        im0 += at(x + n) * at(s + n);
        im1 += at(x + n + 4) * at(s + n + 4);
      }
      V re = re0 + re1;
      V im = im0 + im1;
      float r = (re[0] + re[1]) + (re[2] + re[3]);
      float i = (im[0] + im[1]) + (im[2] + im[3]);
      out[b] = std::sqrt(r * r + i * i) / 512;
    }
  }

 private:
  std::vector<int> bins_;
  std::vector<float> cos_;
  std::vector<float> sin_;
};

// FFTW's real transform of 512 samples and the 256 magnitudes: the floor of a whole spectrum.
// FFTW is GPL: it is linked into this benchmark only, never into the app.
class FftwSpectrum {
 public:
  FftwSpectrum()
      : in_(fftwf_alloc_real(512)),
        out_(fftwf_alloc_complex(257)),
        plan_(fftwf_plan_dft_r2c_1d(512, in_, out_, FFTW_MEASURE)) {}
  ~FftwSpectrum() {
    fftwf_destroy_plan(plan_);
    fftwf_free(in_);
    fftwf_free(out_);
  }
  void operator()(const float* x, float* bands) {
    std::copy(x, x + 512, in_);
    fftwf_execute(plan_);
    for (int k = 0; k < 256; ++k)
      bands[k] = std::sqrt(out_[k][0] * out_[k][0] + out_[k][1] * out_[k][1]) / 512;
  }

 private:
  float* in_;
  fftwf_complex* out_;
  fftwf_plan plan_;
};

constexpr int kBatch = 1000;

// Three bands read from a playing source (the window taken at the play position and the sums)
// side by side with a floor over the same 512 samples; ours[i] and theirs[compared[i]] are the
// same band.
template <class Floor, class Theirs>
void bandsAgainst(benchmark::State& state, const engine::FrequencyBands& bands, Floor& floor,
                  Theirs& theirs, std::array<std::size_t, 3> compared) {
  PlayingSource playing;
  std::array<float, 3> ours{};
  bench::sideBySide(
      state, kBatch,
      [&] {
        playing.source.bandMagnitudes(bands, ours);
        benchmark::DoNotOptimize(ours.data());
        benchmark::ClobberMemory();
      },
      [&] {
        floor(playing.window.data(), theirs.data());
        benchmark::DoNotOptimize(theirs.data());
        benchmark::ClobberMemory();
      });
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (std::abs(ours[i] - theirs[compared[i]]) > 1e-5f) state.SkipWithError("the bands disagree");
  }
}

// The three bands that the lip sync reads against the direct DFT of the same samples.
void BM_LipSyncBandsAgainstDirectDft(benchmark::State& state) {
  DirectDft floor({LipSync::kBandLow, LipSync::kBandMid, LipSync::kBandHigh});
  std::array<float, 3> theirs{};
  bandsAgainst(state, LipSync::bands(), floor, theirs, {0, 1, 2});
}
BENCHMARK(BM_LipSyncBandsAgainstDirectDft)->UseManualTime();

// What the talking character reads for its mouth (three bands on their own) against FFTW's
// whole spectrum, which is what it read before.
void BM_CharacterReadAgainstFftw(benchmark::State& state) {
  static constexpr std::array<int, 3> kRead{10, 20, 30};
  FftwSpectrum floor;
  engine::AudioSource::Spectrum theirs{};
  bandsAgainst(state, engine::FrequencyBands(kRead), floor, theirs, {10, 20, 30});
}
BENCHMARK(BM_CharacterReadAgainstFftw)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
