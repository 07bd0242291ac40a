#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/FramePoller.h"
#include "platform/speech/SpeechClient.h"
#include "platform/speech/WebSocket.h"

namespace engine {
class Engine;
}

namespace speech {

class StreamingSpeechClient;

// The speech service reached over the network (docs/speech-protocol.md): makes the streaming
// clients, each with a WebSocket of the factory, and drives their connections once per frame
// on the main thread, so that every callback arrives there.
//
//   StreamingSpeechService speech(engine, &AsioWebSocket::make);
//   engine.provide<SpeechService>(speech);
class StreamingSpeechService : public SpeechService {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kDefaultResultTime{15};

  StreamingSpeechService(engine::Engine& engine, WebSocketFactory makeSocket);
  StreamingSpeechService(const StreamingSpeechService&) = delete;
  StreamingSpeechService& operator=(const StreamingSpeechService&) = delete;

  void logTo(engine::Log& log) override { log_ = &log; }
  // Where clients connect when they are given no address of their own.
  void setDefaultUrl(std::string url) { defaultUrl_ = std::move(url); }
  const std::string& defaultUrl() const { return defaultUrl_; }
  // How long a service may take to accept a connection and confirm the start (10 s).
  void setAnswerTime(Clock::duration time) { answerTime_ = time; }
  Clock::duration answerTime() const { return answerTime_; }
  // How long a listening service may go without a result while it is given audio: past it, the
  // session ends as an error, so that a service gone quiet does not keep the microphone open.
  void setResultTime(Clock::duration time) { resultTime_ = time; }
  Clock::duration resultTime() const { return resultTime_; }
  std::unique_ptr<SpeechAuthenticator> createTokenAuthenticator(std::string apiKey) override;
  std::unique_ptr<SpeechClient> createClient(SpeechAuthenticator& authenticator) override;

  // Sends and receives what is pending and delivers what arrived; the engine calls it every
  // frame.
  void poll();
  // True while a connection opens, has something to send or closes, or until `quiet` of real
  // time has passed since it last sent or received a message.
  bool busy(Clock::duration quiet) const;

  // Used by the clients.
  std::unique_ptr<WebSocket> makeSocket(WebSocket::Listener& listener) const {
    return makeSocket_(listener);
  }
  void attach(StreamingSpeechClient* client) { clients_.insert(client); }
  void detach(StreamingSpeechClient* client) { clients_.erase(client); }
  void note(const std::string& text) const;
  void warn(const std::string& text) const;
  void error(const std::string& text) const;

 private:
  WebSocketFactory makeSocket_;
  std::set<StreamingSpeechClient*> clients_;
  engine::Log* log_ = nullptr;
  std::string defaultUrl_;
  Clock::duration answerTime_ = std::chrono::seconds(10);
  Clock::duration resultTime_ = kDefaultResultTime;
  engine::FramePollerToken poller_;
};

}  // namespace speech
