#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What the reference server can "hear": the phrases of fixtures/catalogue.json, each known by
// the loudness envelope of its recording. Received audio is matched against those envelopes;
// nothing here understands speech.
//
//   Catalogue catalogue = Catalogue::load("tools/speech-server/fixtures");   // throws
//   auto match = catalogue.match(envelope, true);
class Catalogue {
 public:
  // Loudness frames of 20 ms at 16 kHz.
  static constexpr int kFrameSamples = 320;
  static constexpr int kRate = 16000;

  struct Phrase {
    std::string transcript;
    std::vector<float> envelope;  // from the first frame of speech to the last
  };
  struct Match {
    const Phrase* phrase = nullptr;
    double distance = 0;  // mean difference of log10 loudness per frame
  };

  static Catalogue load(const std::filesystem::path& fixtures, float speechLevel = 0.01f);

  // The phrase whose envelope is closest to heard, when close enough. With whole set, heard is
  // a complete utterance; otherwise it is the beginning of one.
  std::optional<Match> match(std::span<const float> heard, bool whole) const;
  const std::vector<Phrase>& phrases() const { return phrases_; }

 private:
  std::vector<Phrase> phrases_;
};

// log10 of a frame's RMS level, floored so that digital silence compares with faint noise.
float frameLoudness(std::span<const float> samples);
// The envelope of a recording from its first frame at or above speechLevel to its last.
std::vector<float> speechEnvelope(std::span<const float> samples, float speechLevel);
