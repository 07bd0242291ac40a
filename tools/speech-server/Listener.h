#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Catalogue.h"

// One listening session of the reference server: takes the stream's audio, finds utterances
// (speech between silences) and answers them from the catalogue with interim and final
// results, as a recogniser would.
//
//   Listener listener(catalogue, startMessage["options"], 30);   // utterances of 30 s at most
//   for (auto& message : listener.hear(pcm)) send(message);
//   for (auto& message : listener.finish()) send(message);
class Listener {
 public:
  using Json = nlohmann::ordered_json;

  // An utterance that reaches longestUtteranceSeconds is ended there, as if silence followed:
  // noise that never pauses holds no more than that much of it.
  Listener(const Catalogue& catalogue, const Json& options, double longestUtteranceSeconds);

  // Messages to send after these samples (16 kHz mono).
  std::vector<Json> hear(std::span<const std::int16_t> samples);
  // The last results, at the end of the stream.
  std::vector<Json> finish();
  // Set once the stream has held no speech for the inactivity time-out.
  bool timedOut() const { return timedOut_; }
  // Frames of the utterance in progress that it holds.
  std::size_t utteranceFrames() const { return utterance_.size(); }

 private:
  void frame(std::span<const float> samples, std::vector<Json>& out);
  void endUtterance(std::vector<Json>& out);
  void interim(std::vector<Json>& out);
  Json result(bool final, const std::string& transcript, double confidence) const;

  const Catalogue& catalogue_;
  float speechLevel_ = 0.01f;
  bool interimResults_ = false;
  bool speakerLabels_ = false;
  std::size_t endSilenceFrames_ = 40;
  std::size_t longestUtteranceFrames_;
  std::optional<std::size_t> inactivityFrames_;

  std::vector<float> pending_;
  std::size_t frames_ = 0;          // frames heard since the start of the stream
  std::vector<float> utterance_;    // envelope of the utterance in progress
  std::size_t utteranceStart_ = 0;  // its first frame
  std::size_t trailingSilence_ = 0;
  std::size_t silentFrames_ = 0;  // since the last frame of speech
  std::string lastInterim_;
  bool timedOut_ = false;
};
