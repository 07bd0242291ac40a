/*
 * Recognises recordings by how their loudness rises and falls. Loading reads each listed sound
 * file, cuts it into frames, takes the log loudness of each and trims the quiet ends. Matching
 * slides a heard envelope a little against each phrase's and keeps the closest one under a limit.
 * Both sides must come from frameLoudness() with the same frame size, or their distances mean
 * nothing.
 */
#include "Catalogue.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// The log10 loudness of an RMS level of 0.0001; nothing quieter is told apart.
constexpr float kFloor = -4.0f;
// Frames by which heard audio may sit early or late against a phrase.
constexpr int kShift = 2;
// Mean distance under which a phrase counts as heard; the bundled phrases sit above 0.5 from
// each other and below 0.1 from their own recording after two conversions of rate.
constexpr double kAccept = 0.3;
// The fewest frames of an utterance's beginning worth guessing at (0.4 s).
constexpr std::size_t kFewestFrames = 20;

std::vector<float> readMono(const std::filesystem::path& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (!sound) throw std::runtime_error(file.string() + ": " + sf_strerror(nullptr));
  std::vector<float> frames(static_cast<std::size_t>(info.frames) * info.channels);
  sf_count_t read = sf_readf_float(sound, frames.data(), info.frames);
  sf_close(sound);
  if (info.samplerate != Catalogue::kRate)
    throw std::runtime_error(file.string() + ": not recorded at 16000 Hz");
  // Sized by the frames really read, which may be fewer than the file's header announced. The
  // first channel of each frame is kept and the others are dropped.
  std::vector<float> mono(static_cast<std::size_t>(read));
  for (std::size_t i = 0; i < mono.size(); ++i)
    mono[i] = frames[i * info.channels];
  return mono;
}

// Frames outside the envelope count as silence, so a shifted or longer envelope can be compared
// without reading out of bounds.
float at(std::span<const float> envelope, long index) {
  if (index < 0 || index >= static_cast<long>(envelope.size())) return kFloor;
  return envelope[static_cast<std::size_t>(index)];
}

// Mean |a - b| over the first `length` frames, with heard shifted by `shift`.
double distance(std::span<const float> heard, std::span<const float> phrase, std::size_t length,
                int shift) {
  double sum = 0;
  for (std::size_t i = 0; i < length; ++i) {
    long j = static_cast<long>(i);
    // With shift 2, the phrase's frame 0 meets heard frame 2, which suits audio that started two
    // frames late.
    sum += std::fabs(at(heard, j + shift) - at(phrase, j));
  }
  return length ? sum / static_cast<double>(length) : std::numeric_limits<double>::max();
}

}  // namespace

float frameLoudness(std::span<const float> samples) {
  double energy = 0;
  for (float s : samples)
    energy += static_cast<double>(s) * s;
  double rms = samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(samples.size()));
  // The inner bound keeps log10 away from zero. An RMS of 0.01 gives -2; pure silence gives -9,
  // which the floor lifts to -4.
  return std::max(kFloor, static_cast<float>(std::log10(std::max(rms, 1e-9))));
}

std::vector<float> speechEnvelope(std::span<const float> samples, float speechLevel) {
  std::vector<float> envelope;
  // A last piece shorter than a frame is left out.
  for (std::size_t i = 0; i + Catalogue::kFrameSamples <= samples.size();
       i += Catalogue::kFrameSamples)
    envelope.push_back(frameLoudness(samples.subspan(i, Catalogue::kFrameSamples)));
  const float level = std::log10(speechLevel);
  auto loud = [level](float f) { return f >= level; };
  auto first = std::find_if(envelope.begin(), envelope.end(), loud);
  // base() points one past the last loud frame. When no frame is loud it is begin() while first is
  // end(), so the test below returns an empty envelope.
  auto last = std::find_if(envelope.rbegin(), envelope.rend(), loud).base();
  if (first >= last) return {};
  return {first, last};
}

Catalogue Catalogue::load(const std::filesystem::path& fixtures, float speechLevel) {
  std::ifstream in(fixtures / "catalogue.json");
  if (!in) throw std::runtime_error((fixtures / "catalogue.json").string() + ": cannot read");
  // Parsing without exceptions yields a discarded value for bad JSON, which then fails the array
  // test.
  auto list = nlohmann::json::parse(in, nullptr, false);
  if (!list.is_array())
    throw std::runtime_error((fixtures / "catalogue.json").string() + ": not a JSON array");
  Catalogue catalogue;
  for (const auto& entry : list) {
    if (!entry.is_object() || !entry.value("file", nlohmann::json()).is_string() ||
        !entry.value("transcript", nlohmann::json()).is_string())
      throw std::runtime_error((fixtures / "catalogue.json").string() +
                               ": every entry needs a text file and transcript");
    auto file = fixtures / entry["file"].get<std::string>();
    Phrase phrase{entry["transcript"].get<std::string>(),
                  speechEnvelope(readMono(file), speechLevel)};
    if (phrase.envelope.empty()) throw std::runtime_error(file.string() + ": holds no speech");
    catalogue.phrases_.push_back(std::move(phrase));
  }
  return catalogue;
}

std::optional<Catalogue::Match> Catalogue::match(std::span<const float> heard, bool whole) const {
  if (heard.size() < kFewestFrames) return std::nullopt;
  std::optional<Match> best;
  for (const auto& phrase : phrases_) {
    const std::size_t size = phrase.envelope.size();
    if (whole) {
      // A phrase of 100 frames accepts 90 to 110 heard frames, one of 25 accepts 22 to 28. The
      // sums stay on the side where unsigned sizes cannot wrap below zero.
      std::size_t slack = std::max<std::size_t>(3, size / 10);
      if (heard.size() + slack < size || heard.size() > size + slack) continue;
    } else if (heard.size() > size + kShift) {
      continue;
    }
    // A whole utterance is measured over the longer of the two, so frames that one side lacks
    // count against it as silence. A beginning is measured over what was heard.
    std::size_t length = whole ? std::max(size, heard.size()) : heard.size();
    for (int shift = -kShift; shift <= kShift; ++shift) {
      double d = distance(heard, phrase.envelope, length, shift);
      // On equal distances the earlier phrase and shift stay. The match points into phrases_, so
      // it is valid no longer than the catalogue's list.
      if (d < kAccept && (!best || d < best->distance)) best = Match{&phrase, d};
    }
  }
  return best;
}
