#pragma once

#include <optional>
#include <string>

#include "platform/speech/WebSocket.h"

struct lws;
struct lws_context;

namespace speech {

// A WebSocket on libwebsockets, with TLS and certificate checks through OpenSSL; poll() runs
// the library's non-blocking service on the calling thread. Its context is made on the first
// open() and kept while the object lives.
class LwsWebSocket : public WebSocket {
 public:
  explicit LwsWebSocket(Listener& listener) : listener_(listener) {}
  ~LwsWebSocket() override;
  LwsWebSocket(const LwsWebSocket&) = delete;
  LwsWebSocket& operator=(const LwsWebSocket&) = delete;

  // The factory of the speech service on this transport.
  static std::unique_ptr<WebSocket> make(Listener& listener);

  bool open(const WebSocketRequest& request) override;
  void close() override;
  void wantToWrite() override;
  bool send(bool text, std::string_view bytes) override;
  void poll() override;

  // Used by the library's callback.
  int onConnectionEvent(lws* wsi, int reason, void* in, std::size_t length);

 private:
  bool morePending() const;

  Listener& listener_;
  lws_context* context_ = nullptr;
  lws* wsi_ = nullptr;
  std::optional<ServiceAddress> address_;
  std::string authorization_;
  std::size_t maxMessage_ = 0;
  std::string incoming_;
  std::optional<int> closeCode_;
  std::string closeReason_;
  bool writeFailed_ = false;
};

}  // namespace speech
