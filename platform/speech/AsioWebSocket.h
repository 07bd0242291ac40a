#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/speech/WebSocket.h"

namespace speech {

// A client WebSocket (RFC 6455) on Boost.Asio, with TLS and certificate checks through OpenSSL;
// poll() runs the ready work of its own I/O context on the calling thread, so the speech client
// needs no thread of its own. The frames are read here, as a client must: a masked frame, set
// reserved bits or a control frame out of shape fail the connection with 1002.
//
//   auto socket = AsioWebSocket::make(listener);
//   socket->open({address, "Bearer " + key, kMaxServiceMessage});
//   // each frame: socket->poll();
class AsioWebSocket : public WebSocket {
 public:
  // What one poll reads at most, so that a flood neither holds back what follows it nor takes
  // the whole frame of the app.
  static constexpr std::size_t kReadPerPoll = 1 << 20;

  explicit AsioWebSocket(Listener& listener);
  ~AsioWebSocket() override;
  AsioWebSocket(const AsioWebSocket&) = delete;
  AsioWebSocket& operator=(const AsioWebSocket&) = delete;

  // The factory of the speech service on this transport.
  static std::unique_ptr<WebSocket> make(Listener& listener);

  bool open(const WebSocketRequest& request) override;
  void close() override;
  void wantToWrite() override;
  bool send(bool text, std::string_view bytes) override;
  void poll() override;

 private:
  // One connection's socket and state; the handlers of its pending work keep it alive, also
  // after the connection is no longer this object's.
  struct Connection;
  using ConnectionPtr = std::shared_ptr<Connection>;

  void connected(const ConnectionPtr& c);
  void upgrade(const ConnectionPtr& c);
  void readAnswer(const ConnectionPtr& c);
  bool answered(const ConnectionPtr& c);
  void read(const ConnectionPtr& c);
  void readFrames(const ConnectionPtr& c);
  bool readFrame(const ConnectionPtr& c);
  void write(const ConnectionPtr& c, int opcode, std::string_view payload);
  void flush(const ConnectionPtr& c);
  void connectFailed(const ConnectionPtr& c, int httpStatus, std::string why);
  void closed(const ConnectionPtr& c, std::optional<int> code, std::string reason);
  void fail(const ConnectionPtr& c, int code, std::string why);
  bool current(const ConnectionPtr& c) const { return c && c == connection_; }

  Listener& listener_;
  boost::asio::ssl::context tls_;
  boost::asio::io_context io_;
  ConnectionPtr connection_;
  bool wantsWrite_ = false;
  std::size_t readThisPoll_ = 0;
};

}  // namespace speech
