#include "platform/speech/StreamingSpeechClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/HostAddress.h"
#include "platform/speech/PcmResampler.h"
#include "platform/speech/StreamingSpeechService.h"

namespace speech {

namespace {

void appendSample(std::string& out, float sample) {
  auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// "code 1006" or "code 1011: closing mid-stream", from what a close frame held.
std::string closeDescription(std::optional<int> code, std::string reason) {
  if (!code) return "no close code";
  std::string out = "code " + std::to_string(*code);
  if (!reason.empty()) {
    reason.resize(std::min<std::size_t>(reason.size(), 120));
    std::replace_if(
        reason.begin(), reason.end(), [](char c) { return c < 0x20; }, ' ');
    out += ": " + reason;
  }
  return out;
}

}  // namespace

StreamingSpeechClient::StreamingSpeechClient(StreamingSpeechService& service, std::string apiKey)
    : service_(service),
      apiKey_(std::move(apiKey)),
      url_(service.defaultUrl()),
      socket_(service.makeSocket(*this)) {
  service_.attach(this);
}

StreamingSpeechClient::~StreamingSpeechClient() {
  *alive_ = false;
  sayStop();
  drop();
  service_.detach(this);
}

bool StreamingSpeechClient::startListening(ResultCallback onResult, SpeakerCallback onSpeaker) {
  if (listening_) return false;
  drop();
  onResult_ = std::move(onResult);
  onSpeaker_ = std::move(onSpeaker);
  listening_ = true;
  heardListening_ = false;
  resultDue_.reset();
  auto address = parseServiceAddress(url_);
  if (!address) {
    fail(address.error().message);
    return true;
  }
  // Over ws:// the key would cross the network in clear: only this machine may hear it so.
  if (!address->secure && !engine::isLoopbackHost(address->host)) {
    fail("the speech service at " + address->url() +
         " is not on this machine: the API key goes to it only over wss:// (https://)");
    return true;
  }
  address_ = *address;
  outgoing_.push_back({true, startMessage(options_, kSampleRate)});
  connect();
  return true;
}

void StreamingSpeechClient::connect() {
  service_.note("connecting to " + address_->url() + ", model " + options_.model);
  state_ = State::Connecting;
  deadline_ = Clock::now() + service_.answerTime();
  lastTraffic_ = Clock::now();
  if (!socket_->open({*address_, "Bearer " + apiKey_, kMaxServiceMessage}))
    fail("cannot reach the speech service at " + address_->url());
}

void StreamingSpeechClient::stopListening() {
  if (!listening_) return;
  listening_ = false;
  service_.note("stopped listening");
  if (state_ != State::Open) {
    drop();
    return;
  }
  queue({true, stopMessage()});
  state_ = State::Stopping;
  deadline_ = Clock::now() + kCloseTime;
}

// A client that goes while connected still tells the service that listening stopped: the stop
// message alone goes out, in a few polls that wait for nothing, and no close is waited for.
void StreamingSpeechClient::sayStop() {
  if (state_ != State::Open && state_ != State::Stopping) return;
  std::erase_if(outgoing_, [](const Outgoing& o) { return !o.text; });
  queuedAudio_ = 0;
  if (state_ == State::Open) queue({true, stopMessage()});
  state_ = State::Stopping;
  for (int i = 0; i < kStopPolls && state_ == State::Stopping && !outgoing_.empty(); ++i)
    socket_->poll();
}

void StreamingSpeechClient::onListen(const AudioData& data) {
  if (!listening_ || !data.clip || state_ == State::Closed) return;
  std::string bytes = convert(*data.clip);
  const bool sound = !options_.detectSilence || data.maxLevel >= options_.silenceThreshold;
  if (!bytes.empty()) queue({false, std::move(bytes), sound});
}

std::string StreamingSpeechClient::convert(const engine::AudioClip& block) {
  std::string out;
  const std::size_t frames = block.frames();
  if (frames == 0 || block.sampleRate <= 0) return out;
  std::vector<float> mono(frames);
  for (std::size_t i = 0; i < frames; ++i)
    mono[i] = block.samples[i * block.channels];
  if (block.sampleRate == kSampleRate) {
    out.reserve(frames * 2);
    for (float s : mono)
      appendSample(out, s);
    return out;
  }
  if (!resampler_ || resampler_->fromRate() != block.sampleRate)
    resampler_ = std::make_unique<PcmResampler>(block.sampleRate, kSampleRate);
  return resampler_->convert(mono.data(), frames);
}

void StreamingSpeechClient::queue(Outgoing message) {
  if (!message.text) {
    queuedAudio_ += message.bytes.size();
    // The oldest audio goes first when the service cannot keep up; the start message stays.
    while (queuedAudio_ > kMaxQueuedAudio) {
      auto oldest = std::find_if(outgoing_.begin(), outgoing_.end(),
                                 [](const Outgoing& o) { return !o.text; });
      if (oldest == outgoing_.end()) break;
      queuedAudio_ -= oldest->bytes.size();
      outgoing_.erase(oldest);
      if (!warnedQueue_) service_.warn("the service takes audio too slowly; dropping the oldest");
      warnedQueue_ = true;
    }
  }
  outgoing_.push_back(std::move(message));
  if (state_ != State::Connecting) socket_->wantToWrite();
}

void StreamingSpeechClient::fail(std::string message) {
  drop();
  if (!listening_) return;
  listening_ = false;
  events_.push_back(ErrorMessage{std::move(message)});
}

void StreamingSpeechClient::drop() {
  socket_->close();
  state_ = State::Closed;
  outgoing_.clear();
  queuedAudio_ = 0;
}

void StreamingSpeechClient::deliver() {
  if (events_.empty()) return;
  auto events = std::move(events_);
  events_.clear();
  std::weak_ptr<bool> alive = alive_;
  for (auto& event : events) {
    if (alive.expired()) return;
    if (auto* error = std::get_if<ErrorMessage>(&event)) {
      if (options_.onError) {
        options_.onError(error->message);
      } else {
        service_.error(error->message);
      }
    } else if (auto* result = std::get_if<SpeechRecognitionEvent>(&event)) {
      if (onResult_) onResult_(*result);
    } else if (auto* speakers = std::get_if<SpeakerLabelsEvent>(&event)) {
      if (onSpeaker_) onSpeaker_(*speakers);
    }
  }
}

void StreamingSpeechClient::checkDeadlines(Clock::time_point now) {
  if (state_ == State::Open && heardListening_) {
    if (resultDue_ && now >= *resultDue_) failLate("sent no result", service_.resultTime());
    return;
  }
  if (now < deadline_) return;
  if (state_ == State::Stopping) {
    drop();
  } else if (state_ == State::Connecting || state_ == State::Open) {
    failLate("did not answer", service_.answerTime());
  }
}

void StreamingSpeechClient::failLate(const char* what, Clock::duration allowed) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(allowed);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(ms.count()) / 1000);
  fail("the speech service at " + address_->url() + " " + what + " within " + seconds + " s");
}

bool StreamingSpeechClient::busy(Clock::time_point now, Clock::duration quiet) const {
  switch (state_) {
    case State::Closed:
      return !events_.empty();
    case State::Connecting:
    case State::Stopping:
      return true;
    case State::Open:
      return !outgoing_.empty() || !events_.empty() || now - lastTraffic_ < quiet;
  }
  return false;
}

void StreamingSpeechClient::received(std::string message) {
  lastTraffic_ = Clock::now();
  auto parsed = parseServiceMessage(message);
  if (!parsed) {
    fail("the speech service sent a broken message (" + parsed.error().message + ")");
    return;
  }
  if (std::holds_alternative<ListeningMessage>(*parsed)) {
    if (!heardListening_) service_.note("listening");
    // Audio sent before the service listened is owed a result from now on.
    if (!heardListening_ && resultDue_) resultDue_ = lastTraffic_ + service_.resultTime();
    heardListening_ = true;
  } else if (auto* error = std::get_if<ErrorMessage>(&*parsed)) {
    fail("the speech service reported: " + error->message);
  } else if (auto* result = std::get_if<SpeechRecognitionEvent>(&*parsed)) {
    resultDue_.reset();
    if (wantsResults()) events_.push_back(std::move(*result));
  } else if (auto* speakers = std::get_if<SpeakerLabelsEvent>(&*parsed)) {
    if (wantsResults()) events_.push_back(std::move(*speakers));
  }
}

void StreamingSpeechClient::onOpen() {
  state_ = State::Open;
  lastTraffic_ = Clock::now();
  socket_->wantToWrite();
}

void StreamingSpeechClient::onConnectFailed(int httpStatus, std::string why) {
  if (httpStatus == 401 || httpStatus == 403) {
    fail("the speech service at " + address_->url() + " refused the API key (" +
         std::to_string(httpStatus) + ")");
    return;
  }
  fail("cannot reach the speech service at " + address_->url() + " (" + why + ")");
}

void StreamingSpeechClient::onWritable() {
  if (outgoing_.empty()) return;
  Outgoing& next = outgoing_.front();
  if (!socket_->send(next.text, next.bytes)) return;
  lastTraffic_ = Clock::now();
  if (!next.text) queuedAudio_ -= next.bytes.size();
  if (next.sound && !resultDue_) resultDue_ = lastTraffic_ + service_.resultTime();
  outgoing_.pop_front();
  if (!outgoing_.empty()) socket_->wantToWrite();
}

void StreamingSpeechClient::onMessage(bool binary, std::string bytes) {
  if (binary) {
    fail("the speech service sent binary data");
    return;
  }
  received(std::move(bytes));
}

void StreamingSpeechClient::onMessageTooLarge() {
  fail("the speech service sent a message over " + std::to_string(kMaxServiceMessage) + " bytes");
}

void StreamingSpeechClient::onClosed(std::optional<int> code, std::string reason) {
  const bool expected = state_ == State::Stopping;
  drop();
  if (!expected) {
    fail("the speech service at " + address_->url() + " closed the connection (" +
         closeDescription(code, std::move(reason)) + ")");
  }
}

}  // namespace speech
