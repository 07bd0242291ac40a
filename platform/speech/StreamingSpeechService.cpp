/*
 * Drives the speech clients attached to the service from a frame poller registered in the
 * constructor. In poll(), the connections of all clients are polled first; then each client's
 * deadlines are checked and its events delivered. The set holds plain pointers and owns no client:
 * createClient() hands ownership to the caller.
 */
#include "platform/speech/StreamingSpeechService.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/speech/StreamingSpeechClient.h"

namespace speech {

namespace {

// The key, kept for the clients; it can authenticate once it is not empty.
class KeyAuthenticator : public SpeechAuthenticator {
 public:
  explicit KeyAuthenticator(std::string key) : key_(std::move(key)) {}
  bool canAuthenticate() const override { return !key_.empty(); }
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

}  // namespace

StreamingSpeechService::StreamingSpeechService(engine::Engine& engine, WebSocketFactory makeSocket)
    : makeSocket_(std::move(makeSocket)) {
  poller_ = engine.addFramePoller([this] { poll(); });
}

std::unique_ptr<SpeechAuthenticator> StreamingSpeechService::createTokenAuthenticator(
    std::string apiKey) {
  return std::make_unique<KeyAuthenticator>(std::move(apiKey));
}

std::unique_ptr<SpeechClient> StreamingSpeechService::createClient(
    SpeechAuthenticator& authenticator) {
  // An authenticator of another class makes this cast null, and the client then gets an empty key.
  auto* withKey = dynamic_cast<KeyAuthenticator*>(&authenticator);
  return std::make_unique<StreamingSpeechClient>(*this, withKey ? withKey->key() : "");
}

void StreamingSpeechService::poll() {
  if (clients_.empty()) return;
  // A callback may destroy a client: work on a copy, checking each one is still there.
  std::vector<StreamingSpeechClient*> clients(clients_.begin(), clients_.end());
  for (auto* client : clients)
    client->pollConnection();
  // One reading serves the whole pass, so all deadlines are judged against the same moment.
  const auto now = Clock::now();
  for (auto* client : clients) {
    // Looked up again before each call, since the one before may have removed the client; a
    // pointer that has left the set is only compared, not followed.
    if (clients_.contains(client)) client->checkDeadlines(now);
    if (clients_.contains(client)) client->deliver();
  }
}

bool StreamingSpeechService::busy(Clock::duration quiet) const {
  const auto now = Clock::now();
  for (const auto* client : clients_)
    if (client->busy(now, quiet)) return true;
  return false;
}

void StreamingSpeechService::note(const std::string& text) const {
  if (log_) log_->info("speech: " + text);
}

void StreamingSpeechService::warn(const std::string& text) const {
  if (log_) log_->warning("speech: " + text);
}

void StreamingSpeechService::error(const std::string& text) const {
  if (log_) log_->error("speech: " + text);
}

}  // namespace speech
