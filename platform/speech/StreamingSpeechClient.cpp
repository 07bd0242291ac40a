#include "platform/speech/StreamingSpeechClient.h"

#include <SDL2/SDL_audio.h>
#include <libwebsockets.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/speech/StreamingSpeechService.h"

namespace speech {

namespace {

constexpr const char* kProtocolName = "saude-speech-client";

void appendSample(std::string& out, float sample) {
  auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// "1006" or "1011: closing mid-stream", from the payload of a close frame.
std::string closeDescription(const unsigned char* in, std::size_t length) {
  if (!in || length < 2) return "no close code";
  std::string out = "code " + std::to_string((in[0] << 8) | in[1]);
  if (length > 2) {
    std::string reason(reinterpret_cast<const char*>(in) + 2,
                       std::min<std::size_t>(length - 2, 120));
    std::replace_if(
        reason.begin(), reason.end(), [](char c) { return c < 0x20; }, ' ');
    out += ": " + reason;
  }
  return out;
}

}  // namespace

StreamingSpeechClient::StreamingSpeechClient(StreamingSpeechService& service, std::string apiKey)
    : service_(service), apiKey_(std::move(apiKey)), url_(service.defaultUrl()) {
  service_.attach(this);
}

StreamingSpeechClient::~StreamingSpeechClient() {
  *alive_ = false;
  drop();
  if (resampler_) SDL_FreeAudioStream(resampler_);
  service_.detach(this);
}

bool StreamingSpeechClient::startListening(ResultCallback onResult, SpeakerCallback onSpeaker) {
  if (listening_) return false;
  drop();
  onResult_ = std::move(onResult);
  onSpeaker_ = std::move(onSpeaker);
  listening_ = true;
  heardListening_ = false;
  auto address = parseServiceAddress(url_);
  if (!address) {
    fail(address.error().message);
    return true;
  }
  address_ = *address;
  outgoing_.push_back({true, startMessage(options_, kSampleRate)});
  connect();
  return true;
}

void StreamingSpeechClient::connect() {
  service_.note("connecting to " + address_->url() + ", model " + options_.model);
  lws_client_connect_info info{};
  info.context = service_.context();
  info.address = address_->host.c_str();
  info.port = address_->port;
  info.path = address_->path.c_str();
  info.host = address_->host.c_str();
  info.origin = address_->host.c_str();
  info.ssl_connection = address_->secure ? LCCSCF_USE_SSL : 0;
  info.local_protocol_name = kProtocolName;
  info.userdata = this;
  info.pwsi = &wsi_;
  state_ = State::Connecting;
  deadline_ = Clock::now() + service_.answerTime();
  lastTraffic_ = Clock::now();
  if (!info.context || !lws_client_connect_via_info(&info)) {
    wsi_ = nullptr;
    fail("cannot reach the speech service at " + address_->url());
  }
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

void StreamingSpeechClient::onListen(const AudioData& data) {
  if (!listening_ || !data.clip || state_ == State::Closed) return;
  std::string bytes = convert(*data.clip);
  if (!bytes.empty()) queue({false, std::move(bytes)});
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
  if (!resampler_ || resamplerRate_ != block.sampleRate) {
    if (resampler_) SDL_FreeAudioStream(resampler_);
    resampler_ =
        SDL_NewAudioStream(AUDIO_F32SYS, 1, block.sampleRate, AUDIO_S16LSB, 1, kSampleRate);
    resamplerRate_ = block.sampleRate;
    if (!resampler_) return out;
  }
  if (SDL_AudioStreamPut(resampler_, mono.data(), static_cast<int>(frames * sizeof(float))) != 0)
    return out;
  out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(resampler_)));
  int got = SDL_AudioStreamGet(resampler_, out.data(), static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(std::max(got, 0)));
  return out;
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
  if (wsi_ && state_ != State::Connecting) lws_callback_on_writable(wsi_);
}

void StreamingSpeechClient::fail(std::string message) {
  drop();
  if (!listening_) return;
  listening_ = false;
  events_.push_back(ErrorMessage{std::move(message)});
}

void StreamingSpeechClient::drop() {
  if (wsi_) {
    lws_set_wsi_user(wsi_, nullptr);
    lws_set_timeout(wsi_, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
    wsi_ = nullptr;
  }
  state_ = State::Closed;
  outgoing_.clear();
  queuedAudio_ = 0;
  incoming_.clear();
  closeReason_.clear();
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
      if (listening_ && onResult_) onResult_(*result);
    } else if (auto* speakers = std::get_if<SpeakerLabelsEvent>(&event)) {
      if (listening_ && onSpeaker_) onSpeaker_(*speakers);
    }
  }
}

void StreamingSpeechClient::checkDeadlines(Clock::time_point now) {
  if (now < deadline_) return;
  if (state_ == State::Stopping) {
    drop();
  } else if (state_ == State::Connecting || (state_ == State::Open && !heardListening_)) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(service_.answerTime());
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(ms.count()) / 1000);
    fail("the speech service at " + address_->url() + " did not answer within " + seconds + " s");
  }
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
    heardListening_ = true;
  } else if (auto* error = std::get_if<ErrorMessage>(&*parsed)) {
    fail("the speech service reported: " + error->message);
  } else if (auto* result = std::get_if<SpeechRecognitionEvent>(&*parsed)) {
    if (listening_) events_.push_back(std::move(*result));
  } else if (auto* speakers = std::get_if<SpeakerLabelsEvent>(&*parsed)) {
    if (listening_) events_.push_back(std::move(*speakers));
  }
}

int StreamingSpeechClient::writable(lws* wsi) {
  if (outgoing_.empty()) return 0;
  Outgoing& next = outgoing_.front();
  std::vector<unsigned char> buffer(LWS_PRE + next.bytes.size());
  std::copy(next.bytes.begin(), next.bytes.end(), buffer.begin() + LWS_PRE);
  int sent = lws_write(wsi, buffer.data() + LWS_PRE, next.bytes.size(),
                       next.text ? LWS_WRITE_TEXT : LWS_WRITE_BINARY);
  // A failed write means the connection is going; its close says why.
  if (sent < static_cast<int>(next.bytes.size())) return -1;
  if (!next.text) queuedAudio_ -= next.bytes.size();
  outgoing_.pop_front();
  lastTraffic_ = Clock::now();
  if (!outgoing_.empty()) lws_callback_on_writable(wsi);
  return 0;
}

int StreamingSpeechClient::closedByService(const std::string& why) {
  wsi_ = nullptr;
  const bool expected = state_ == State::Stopping;
  drop();
  if (!expected)
    fail("the speech service at " + address_->url() + " closed the connection (" + why + ")");
  return 0;
}

int StreamingSpeechClient::onConnectionEvent(lws* wsi, int reason, void* in, std::size_t length) {
  switch (reason) {
    case LWS_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER: {
      auto** p = static_cast<unsigned char**>(in);
      const std::string value = "Bearer " + apiKey_;
      return lws_add_http_header_by_token(wsi, WSI_TOKEN_HTTP_AUTHORIZATION,
                                          reinterpret_cast<const unsigned char*>(value.data()),
                                          static_cast<int>(value.size()), p, *p + length)
                 ? -1
                 : 0;
    }
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
      state_ = State::Open;
      lastTraffic_ = Clock::now();
      lws_callback_on_writable(wsi);
      return 0;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: {
      wsi_ = nullptr;
      const unsigned status = lws_http_client_http_response(wsi);
      if (status == 401 || status == 403) {
        fail("the speech service at " + address_->url() + " refused the API key (" +
             std::to_string(status) + ")");
      } else {
        std::string why = in ? std::string(static_cast<const char*>(in)) : "no answer";
        fail("cannot reach the speech service at " + address_->url() + " (" + why + ")");
      }
      return 0;
    }
    case LWS_CALLBACK_CLIENT_RECEIVE: {
      if (incoming_.size() + length > kMaxMessage) {
        fail("the speech service sent a message over " + std::to_string(kMaxMessage) + " bytes");
        return -1;
      }
      incoming_.append(static_cast<const char*>(in), length);
      if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) return 0;
      std::string message = std::move(incoming_);
      incoming_.clear();
      if (lws_frame_is_binary(wsi)) {
        fail("the speech service sent binary data");
        return -1;
      }
      received(std::move(message));
      return state_ == State::Closed ? -1 : 0;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE:
      return writable(wsi);
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
      closeReason_ = closeDescription(static_cast<const unsigned char*>(in), length);
      return 0;
    case LWS_CALLBACK_CLIENT_CLOSED:
      return closedByService(closeReason_.empty() ? "no close code" : closeReason_);
    default:
      return 0;
  }
}

}  // namespace speech
