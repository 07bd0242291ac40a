#include "platform/speech/StreamingSpeechService.h"

#include <libwebsockets.h>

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

// The events of a client connection, whose user pointer is its client; the library also calls
// with context and vhost events, whose user pointer is something else.
bool ofAConnection(lws_callback_reasons reason) {
  switch (reason) {
    case LWS_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER:
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
    case LWS_CALLBACK_CLIENT_RECEIVE:
    case LWS_CALLBACK_CLIENT_WRITEABLE:
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
    case LWS_CALLBACK_CLIENT_CLOSED:
      return true;
    default:
      return false;
  }
}

int onConnectionEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                      std::size_t length) {
  if (!ofAConnection(reason)) return 0;
  auto* client = static_cast<StreamingSpeechClient*>(user);
  if (!client) {
    // A connection whose client has gone: let it close.
    return reason == LWS_CALLBACK_CLIENT_RECEIVE || reason == LWS_CALLBACK_CLIENT_WRITEABLE ? -1
                                                                                            : 0;
  }
  return client->onConnectionEvent(wsi, reason, in, length);
}

const lws_protocols kProtocols[] = {
    {"saude-speech-client", onConnectionEvent, 0, StreamingSpeechClient::kMaxMessage, 0, nullptr,
     0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

StreamingSpeechService::StreamingSpeechService(engine::Engine& engine) {
  // The library's own lines would go to standard error; the clients say what went wrong.
  lws_set_log_level(0, nullptr);
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = kProtocols;
  // TLS verifies the service's certificate against the system's authorities by default.
  info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
  // The clients keep their own deadlines; the library's only catch what they do not.
  info.timeout_secs = 30;
  info.connect_timeout_secs = 30;
  context_ = lws_create_context(&info);
  poller_ = engine.addFramePoller([this] { poll(); });
}

StreamingSpeechService::~StreamingSpeechService() {
  if (context_) lws_context_destroy(context_);
}

std::unique_ptr<SpeechAuthenticator> StreamingSpeechService::createTokenAuthenticator(
    std::string apiKey) {
  return std::make_unique<KeyAuthenticator>(std::move(apiKey));
}

std::unique_ptr<SpeechClient> StreamingSpeechService::createClient(
    SpeechAuthenticator& authenticator) {
  auto* withKey = dynamic_cast<KeyAuthenticator*>(&authenticator);
  return std::make_unique<StreamingSpeechClient>(*this, withKey ? withKey->key() : "");
}

void StreamingSpeechService::poll() {
  if (!context_ || clients_.empty()) return;
  lws_service(context_, -1);
  const auto now = Clock::now();
  // A callback may destroy a client: work on a copy, checking each one is still there.
  std::vector<StreamingSpeechClient*> clients(clients_.begin(), clients_.end());
  for (auto* client : clients) {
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
