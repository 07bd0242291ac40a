#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/speech/SpeechClient.h"
#include "platform/speech/SpeechProtocol.h"
#include "platform/speech/WebSocket.h"

namespace speech {

class PcmResampler;
class StreamingSpeechService;

// A listening session with the speech service over one WebSocket: sends the start message,
// the microphone's blocks as 16 kHz PCM, and the stop message; turns the service's messages
// into result, speaker and error callbacks, delivered from StreamingSpeechService::poll().
// The protocol's states, deadlines and errors are here; the WebSocket only carries messages.
class StreamingSpeechClient : public SpeechClient, private WebSocket::Listener {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kSampleRate = 16000;
  static constexpr std::chrono::seconds kCloseTime{5};
  // Polls of the socket that a client going while connected spends on its stop message.
  static constexpr int kStopPolls = 4;
  // Audio kept while the connection opens: 20 s.
  static constexpr std::size_t kMaxQueuedAudio = 20 * kSampleRate * 2;

  StreamingSpeechClient(StreamingSpeechService& service, std::string apiKey);
  ~StreamingSpeechClient() override;
  StreamingSpeechClient(const StreamingSpeechClient&) = delete;
  StreamingSpeechClient& operator=(const StreamingSpeechClient&) = delete;

  void setServiceUrl(std::string url) override { url_ = std::move(url); }
  void setStreamMultipart(bool) override {}
  void setOptions(RecognitionOptions options) override { options_ = std::move(options); }
  bool startListening(ResultCallback onResult, SpeakerCallback onSpeaker) override;
  void stopListening() override;
  bool isListening() const override { return listening_; }
  void onListen(const AudioData& data) override;

  // Used by the service.
  void pollConnection() { socket_->poll(); }
  void deliver();
  void checkDeadlines(Clock::time_point now);
  bool busy(Clock::time_point now, Clock::duration quiet) const;

 private:
  enum class State { Closed, Connecting, Open, Stopping };
  struct Outgoing {
    bool text = false;
    std::string bytes;
    // Audio the service owes a result for: not silence, when it is told to skip silence.
    bool sound = false;
  };
  using Event = std::variant<SpeechRecognitionEvent, SpeakerLabelsEvent, ErrorMessage>;

  void connect();
  void fail(std::string message);
  void sayStop();
  // While listening, and after a stop until the close: the service's last results.
  bool wantsResults() const { return listening_ || state_ == State::Stopping; }
  void failLate(const char* what, Clock::duration allowed);
  void drop();
  void queue(Outgoing message);
  void received(std::string message);
  std::string convert(const engine::AudioClip& block);

  void onOpen() override;
  void onConnectFailed(int httpStatus, std::string why) override;
  void onWritable() override;
  void onMessage(bool binary, std::string bytes) override;
  void onMessageTooLarge() override;
  void onClosed(std::optional<int> code, std::string reason) override;

  StreamingSpeechService& service_;
  std::string apiKey_;
  std::string url_;
  RecognitionOptions options_;
  bool listening_ = false;
  ResultCallback onResult_;
  SpeakerCallback onSpeaker_;

  State state_ = State::Closed;
  std::optional<ServiceAddress> address_;
  std::unique_ptr<WebSocket> socket_;
  bool heardListening_ = false;
  Clock::time_point deadline_{};
  // Set while the service owes a result for sound it was sent.
  std::optional<Clock::time_point> resultDue_;
  Clock::time_point lastTraffic_{};
  std::deque<Outgoing> outgoing_;
  std::size_t queuedAudio_ = 0;
  bool warnedQueue_ = false;
  std::vector<Event> events_;
  std::unique_ptr<PcmResampler> resampler_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace speech
