#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/speech/SpeechProtocol.h"

namespace speech {

// Where and how a WebSocket connects.
struct WebSocketRequest {
  ServiceAddress address;
  // The value of the opening request's Authorization header.
  std::string authorization;
  // A longer message from the peer is not kept: the listener hears onMessageTooLarge().
  std::size_t maxMessage = 0;
};

// A client WebSocket (RFC 6455) driven from the frame: the listener is called from poll() (or,
// for a connection that fails at once, from open()), on the calling thread. One object serves
// one connection at a time.
class WebSocket {
 public:
  class Listener {
   public:
    // The upgrade was accepted: messages may be sent.
    virtual void onOpen() = 0;
    // No connection came of open(): the HTTP status of a refused upgrade (0 when none came) and
    // what went wrong.
    virtual void onConnectFailed(int httpStatus, std::string why) = 0;
    // Asked for with wantToWrite(): one send() can go now.
    virtual void onWritable() = 0;
    virtual void onMessage(bool binary, std::string bytes) = 0;
    virtual void onMessageTooLarge() = 0;
    // The peer or the network ended the connection: the close frame's code and reason, when a
    // close frame came. When the peer broke the protocol (a masked frame, say), this side
    // failed the connection: the code its close frame sent (1002, 1009) and what was wrong.
    virtual void onClosed(std::optional<int> code, std::string reason) = 0;

   protected:
    ~Listener() = default;
  };

  virtual ~WebSocket() = default;
  // Starts connecting, after ending any connection before; false when it cannot even start.
  virtual bool open(const WebSocketRequest& request) = 0;
  // Ends the connection at once, without a closing handshake; the listener hears nothing more
  // of it.
  virtual void close() = 0;
  // One onWritable() once the open connection can take a message.
  virtual void wantToWrite() = 0;
  // From onWritable() only. False when the connection is going; onClosed() then says why.
  virtual bool send(bool text, std::string_view bytes) = 0;
  // Sends and receives what is pending, without waiting.
  virtual void poll() = 0;
};

// Makes the WebSocket of one speech client, which listens to it.
using WebSocketFactory = std::function<std::unique_ptr<WebSocket>(WebSocket::Listener&)>;

}  // namespace speech
