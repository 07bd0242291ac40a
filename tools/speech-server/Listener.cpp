/*
 * Cuts a stream of samples into 20 ms frames and groups them into utterances, from the first loud
 * frame until enough silence or the length limit. hear() may be called with blocks of any size, as
 * the rest of a frame waits in pending_ for the next call. An utterance under way is matched
 * against the catalogue as a beginning, and once more as a whole when it ends. finish() ends the
 * one still open, so it belongs after the last hear().
 */
#include "Listener.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double kFrameSeconds = static_cast<double>(Catalogue::kFrameSamples) / Catalogue::kRate;
// An interim guess every this many frames of an utterance (0.5 s).
constexpr std::size_t kInterimEvery = 25;

// Rounds to the nearest frame: 0.5 s gives 25, while 0.004 s gives 0, hence the lower bound of one
// where the limits are set.
std::size_t framesOf(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds / kFrameSeconds));
}

// The first words of text, about `fraction` of them, at least one.
std::string firstWords(const std::string& text, double fraction) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  // Rounds down: half of five words gives two. The upper bound matters because a beginning may run
  // slightly past its phrase: 20 frames against 18 is 1.11, which would ask for eleven words of
  // ten.
  std::size_t count = std::clamp<std::size_t>(
      static_cast<std::size_t>(fraction * static_cast<double>(words.size())), 1, words.size());
  std::string out;
  for (std::size_t i = 0; i < count; ++i)
    out += (i ? " " : "") + words[i];
  return out;
}

double rounded(double value) {
  return std::round(value * 100) / 100;
}

}  // namespace

Listener::Listener(const Catalogue& catalogue, const Json& options, double longestUtteranceSeconds)
    : catalogue_(catalogue),
      longestUtteranceFrames_(std::max<std::size_t>(1, framesOf(longestUtteranceSeconds))) {
  // An option that is missing or of the wrong type reads as not given, so its default stays.
  auto number = [&options](const char* name) -> std::optional<double> {
    auto it = options.find(name);
    if (it == options.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  auto flag = [&options](const char* name) {
    auto it = options.find(name);
    return it != options.end() && it->is_boolean() && it->get<bool>();
  };
  // The threshold counts only together with detectSilence, and must be above zero because its
  // logarithm is taken.
  if (auto level = number("silenceThreshold"); flag("detectSilence") && level && *level > 0)
    speechLevel_ = static_cast<float>(*level);
  interimResults_ = flag("interimResults");
  speakerLabels_ = flag("speakerLabels");
  if (auto silence = number("endOfPhraseSilenceTime"); silence && *silence > 0)
    endSilenceFrames_ = std::max<std::size_t>(1, framesOf(*silence));
  if (auto timeout = number("inactivityTimeout"); timeout && *timeout > 0)
    inactivityFrames_ = std::max<std::size_t>(1, framesOf(*timeout));
}

std::vector<Listener::Json> Listener::hear(std::span<const std::int16_t> samples) {
  std::vector<Json> out;
  for (std::int16_t s : samples) {
    // Scales to the range from -1 up to, but not including, 1.
    pending_.push_back(static_cast<float>(s) / 32768.0f);
    if (pending_.size() < Catalogue::kFrameSamples) continue;
    frame(pending_, out);
    pending_.clear();
    // The samples left in this block are dropped; messages already gathered are still returned.
    if (timedOut_) break;
  }
  return out;
}

std::vector<Listener::Json> Listener::finish() {
  std::vector<Json> out;
  if (!utterance_.empty()) endUtterance(out);
  return out;
}

void Listener::frame(std::span<const float> samples, std::vector<Json>& out) {
  const float loudness = frameLoudness(samples);
  const bool speech = loudness >= std::log10(speechLevel_);
  ++frames_;
  // Runs on across utterances, so the inactivity time counts from the last loud frame, including
  // the silence that ended an utterance.
  silentFrames_ = speech ? 0 : silentFrames_ + 1;
  // Silence before an utterance is not stored, so each one begins with a loud frame, as the
  // catalogue's envelopes do.
  if (utterance_.empty() && !speech) {
    if (inactivityFrames_ && silentFrames_ >= *inactivityFrames_) timedOut_ = true;
    return;
  }
  if (utterance_.empty()) utteranceStart_ = frames_ - 1;
  utterance_.push_back(loudness);
  trailingSilence_ = speech ? 0 : trailingSilence_ + 1;
  // By default 40 silent frames, 0.8 s, end an utterance.
  if (trailingSilence_ >= endSilenceFrames_ || utterance_.size() >= longestUtteranceFrames_) {
    endUtterance(out);
    return;
  }
  if (interimResults_ && utterance_.size() % kInterimEvery == 0) interim(out);
}

void Listener::interim(std::vector<Json>& out) {
  // The pause at the end is cut off before matching. With 25 frames of which 6 are silent, 19
  // remain, too few for the catalogue to guess at.
  std::span<const float> heard(utterance_.data(), utterance_.size() - trailingSilence_);
  auto match = catalogue_.match(heard, false);
  if (!match) return;
  double fraction = static_cast<double>(heard.size()) / match->phrase->envelope.size();
  std::string text = firstWords(match->phrase->transcript, fraction);
  // A guess that adds no new words is not sent again.
  if (text == lastInterim_) return;
  lastInterim_ = text;
  out.push_back(result(false, text, 0.5));
}

void Listener::endUtterance(std::vector<Json>& out) {
  std::span<const float> heard(utterance_.data(), utterance_.size() - trailingSilence_);
  auto match = catalogue_.match(heard, true);
  // An utterance that matches no phrase yields no message, but is cleared below all the same.
  if (match) {
    // A distance of 0.08 gives a confidence of 0.92; a perfect match is held at 0.99.
    out.push_back(result(true, match->phrase->transcript,
                         rounded(std::clamp(1 - match->distance, 0.5, 0.99))));
    if (speakerLabels_) {
      // Times count from the start of the stream: an utterance starting at frame 50 with 60 heard
      // frames runs from 1 s to 2.2 s.
      double from = utteranceStart_ * kFrameSeconds;
      out.push_back({{"type", "speakers"},
                     {"labels", Json::array({{{"from", rounded(from)},
                                              {"to", rounded(from + heard.size() * kFrameSeconds)},
                                              {"speaker", 0},
                                              {"confidence", 0.9}}})}});
    }
  }
  // The stream's own counters, frames_ and silentFrames_, are left running.
  utterance_.clear();
  trailingSilence_ = 0;
  lastInterim_.clear();
}

Listener::Json Listener::result(bool final, const std::string& transcript,
                                double confidence) const {
  // The explicit array() makes a list holding one object; bare braces around name and value pairs
  // would be read as an object.
  Json alternatives = Json::array({{{"transcript", transcript}, {"confidence", confidence}}});
  return {{"type", "result"},
          {"final", final},
          {"alternatives", alternatives},
          {"keywords", Json::object()},
          {"wordAlternatives", Json::array()}};
}
