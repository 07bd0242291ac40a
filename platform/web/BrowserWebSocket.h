#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/speech/WebSocket.h"

namespace speech {

// The speech client's WebSocket in the browser build: the browser's own WebSocket, whose events
// wait in JavaScript until poll() hands them to the listener, so that it hears them in a frame
// as with the Linux transport. A page never holds the service's key: for each connection it first
// asks the service's origin (the app server, which passes /speech on to the speech server) for a
// session token, POST /speech-token, and sends that in place of the key; the key the app was
// given goes nowhere. A browser sets no header on a WebSocket's opening request, so the token
// travels in the subprotocols it offers: "saude-speech" and "saude-speech.bearer." followed by
// the token in base64url (docs/speech-protocol.md); the browser refuses an upgrade that answers
// with neither. It tells no HTTP status of a refused upgrade, nor why a connection failed.
class BrowserWebSocket : public WebSocket {
 public:
  // What the browser may hold unsent before the listener is asked for more.
  static constexpr std::size_t kMaxBuffered = 1 << 20;

  explicit BrowserWebSocket(Listener& listener) : listener_(listener) {}
  ~BrowserWebSocket() override;
  BrowserWebSocket(const BrowserWebSocket&) = delete;
  BrowserWebSocket& operator=(const BrowserWebSocket&) = delete;

  // The factory of the speech service on this transport.
  static std::unique_ptr<WebSocket> make(Listener& listener);

  bool open(const WebSocketRequest& request) override;
  void close() override;
  void wantToWrite() override;
  bool send(bool text, std::string_view bytes) override;
  void poll() override;

 private:
  // One event taken from the browser's queue; false when the listener may have ended the
  // connection, so that poll() stops.
  bool deliver(int kind, int code, std::string bytes);

  Listener& listener_;
  int socket_ = 0;
  bool opened_ = false;
  bool wantsWrite_ = false;
  std::size_t maxMessage_ = 0;
};

}  // namespace speech
