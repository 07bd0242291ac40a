#include "platform/speech/ScriptedMicrophone.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace speech {

namespace {
constexpr const char* kDeviceName = "Microfone do console";
}

ScriptedMicrophone::ScriptedMicrophone(engine::Engine& engine)
    : engine_(engine), poller_(engine.addFramePoller([this] { write(); })) {}

void ScriptedMicrophone::setPresent(bool present) {
  present_ = present;
  if (!present) recording_ = false;
}

void ScriptedMicrophone::lose() {
  setPresent(false);
}

std::vector<std::string> ScriptedMicrophone::devices() const {
  if (!present_) return {};
  return {kDeviceName};
}

std::shared_ptr<engine::AudioClip> ScriptedMicrophone::start(const std::string&, bool loop,
                                                             int lengthSeconds, int frequency) {
  if (!present_ || lengthSeconds <= 0 || frequency <= 0) return nullptr;
  clip_ = std::make_shared<engine::AudioClip>();
  clip_->name = "Microphone";
  clip_->sampleRate = frequency;
  clip_->channels = 1;
  clip_->samples.assign(static_cast<std::size_t>(lengthSeconds) * frequency, 0.0f);
  loop_ = loop;
  frequency_ = frequency;
  startedAt_ = engine_.clock().now();
  written_ = 0;
  recording_ = true;
  return clip_;
}

void ScriptedMicrophone::end(const std::string&) {
  recording_ = false;
}

bool ScriptedMicrophone::isRecording(const std::string&) const {
  return recording_;
}

std::size_t ScriptedMicrophone::framesHeard() const {
  double elapsed = engine_.clock().now() - startedAt_;
  return static_cast<std::size_t>(std::floor(elapsed * frequency_ + 1e-6));
}

std::size_t ScriptedMicrophone::position(const std::string&) const {
  if (!clip_ || clip_->samples.empty()) return 0;
  std::size_t heard = framesHeard();
  std::size_t length = clip_->samples.size();
  if (!loop_) return std::min(heard, length);
  return heard % length;
}

void ScriptedMicrophone::write() {
  if (!recording_ || !clip_ || clip_->samples.empty()) return;
  std::size_t heard = framesHeard();
  std::size_t length = clip_->samples.size();
  if (!loop_) heard = std::min(heard, length);
  for (; written_ < heard; ++written_) {
    float sample = 0;
    if (source_ && source_->frames() > 0) {
      double seconds = static_cast<double>(written_) / frequency_;
      auto frame = static_cast<std::size_t>(seconds * source_->sampleRate) % source_->frames();
      sample = source_->samples[frame * source_->channels];
    }
    clip_->samples[written_ % length] = sample;
  }
}

}  // namespace speech
