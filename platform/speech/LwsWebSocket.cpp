#include "platform/speech/LwsWebSocket.h"

#include <libwebsockets.h>
#include <poll.h>

#include <algorithm>
#include <vector>

namespace speech {

namespace {

constexpr const char* kProtocolName = "saude-speech-client";
// The library reads one buffer of its own a service; a poll serves this many at most, so that
// a flood of small frames (pings) neither holds back what follows it nor takes the whole frame.
constexpr int kServicesPerPoll = 16;

// The events of a client connection, whose user pointer is its socket; the library also calls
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

int onEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, std::size_t length) {
  if (!ofAConnection(reason)) return 0;
  auto* socket = static_cast<LwsWebSocket*>(user);
  if (!socket) {
    // A connection its socket has closed: let it go.
    return reason == LWS_CALLBACK_CLIENT_RECEIVE || reason == LWS_CALLBACK_CLIENT_WRITEABLE ? -1
                                                                                            : 0;
  }
  return socket->onConnectionEvent(wsi, reason, in, length);
}

const lws_protocols kProtocols[] = {
    {kProtocolName, onEvent, 0, kMaxServiceMessage, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

lws_context* createContext() {
  // The library's own lines would go to standard error; the listener says what went wrong.
  lws_set_log_level(0, nullptr);
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = kProtocols;
  // TLS verifies the peer's certificate against the system's authorities by default.
  info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
  // The listener keeps its own deadlines; the library's only catch what it does not.
  info.timeout_secs = 30;
  info.connect_timeout_secs = 30;
  info.pt_serv_buf_size = kMaxServiceMessage;
  return lws_create_context(&info);
}

}  // namespace

LwsWebSocket::~LwsWebSocket() {
  close();
  if (context_) lws_context_destroy(context_);
}

std::unique_ptr<WebSocket> LwsWebSocket::make(Listener& listener) {
  return std::make_unique<LwsWebSocket>(listener);
}

bool LwsWebSocket::open(const WebSocketRequest& request) {
  close();
  if (!context_) context_ = createContext();
  address_ = request.address;
  authorization_ = request.authorization;
  maxMessage_ = request.maxMessage;
  lws_client_connect_info info{};
  info.context = context_;
  info.address = address_->host.c_str();
  info.port = address_->port;
  info.path = address_->path.c_str();
  info.host = address_->host.c_str();
  info.origin = address_->host.c_str();
  // A redirect would carry the key's header to wherever the answer points.
  info.ssl_connection = (address_->secure ? LCCSCF_USE_SSL : 0) | LCCSCF_HTTP_NO_FOLLOW_REDIRECT;
  info.local_protocol_name = kProtocolName;
  info.userdata = this;
  info.pwsi = &wsi_;
  if (!info.context || !lws_client_connect_via_info(&info)) {
    wsi_ = nullptr;
    return false;
  }
  return true;
}

void LwsWebSocket::close() {
  if (wsi_) {
    lws_set_wsi_user(wsi_, nullptr);
    lws_set_timeout(wsi_, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
    wsi_ = nullptr;
  }
  incoming_.clear();
  closeCode_.reset();
  closeReason_.clear();
}

void LwsWebSocket::wantToWrite() {
  if (wsi_) lws_callback_on_writable(wsi_);
}

bool LwsWebSocket::send(bool text, std::string_view bytes) {
  if (!wsi_) return false;
  std::vector<unsigned char> buffer(LWS_PRE + bytes.size());
  std::copy(bytes.begin(), bytes.end(), buffer.begin() + LWS_PRE);
  int sent = lws_write(wsi_, buffer.data() + LWS_PRE, bytes.size(),
                       text ? LWS_WRITE_TEXT : LWS_WRITE_BINARY);
  writeFailed_ = sent < static_cast<int>(bytes.size());
  return !writeFailed_;
}

void LwsWebSocket::poll() {
  if (!context_) return;
  for (int i = 0; i < kServicesPerPoll; ++i) {
    lws_service(context_, -1);
    if (!morePending()) return;
  }
}

// Bytes on the socket, or in the library's or TLS's buffers, that a service would read now.
bool LwsWebSocket::morePending() const {
  if (!wsi_) return false;
  if (lws_service_adjust_timeout(context_, 1, 0) == 0) return true;
  pollfd socket{lws_get_socket_fd(wsi_), POLLIN, 0};
  return ::poll(&socket, 1, 0) > 0 && (socket.revents & POLLIN);
}

// A listener call may close the connection (never destroy the socket): what follows it asks
// the connection, not the members, whether it is still this socket's.
int LwsWebSocket::onConnectionEvent(lws* wsi, int reason, void* in, std::size_t length) {
  switch (reason) {
    case LWS_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER: {
      auto** p = static_cast<unsigned char**>(in);
      return lws_add_http_header_by_token(
                 wsi, WSI_TOKEN_HTTP_AUTHORIZATION,
                 reinterpret_cast<const unsigned char*>(authorization_.data()),
                 static_cast<int>(authorization_.size()), p, *p + length)
                 ? -1
                 : 0;
    }
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
      listener_.onOpen();
      return 0;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: {
      wsi_ = nullptr;
      const auto status = static_cast<int>(lws_http_client_http_response(wsi));
      listener_.onConnectFailed(status,
                                in ? std::string(static_cast<const char*>(in)) : "no answer");
      return 0;
    }
    case LWS_CALLBACK_CLIENT_RECEIVE: {
      if (incoming_.size() + length > maxMessage_) {
        listener_.onMessageTooLarge();
        return -1;
      }
      incoming_.append(static_cast<const char*>(in), length);
      if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) return 0;
      std::string message = std::move(incoming_);
      incoming_.clear();
      listener_.onMessage(lws_frame_is_binary(wsi), std::move(message));
      return lws_wsi_user(wsi) ? 0 : -1;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE:
      writeFailed_ = false;
      listener_.onWritable();
      // A failed write means the connection is going; its close says why.
      return writeFailed_ ? -1 : 0;
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE: {
      const auto* payload = static_cast<const unsigned char*>(in);
      if (!payload || length < 2) return 0;
      closeCode_ = (payload[0] << 8) | payload[1];
      closeReason_.assign(reinterpret_cast<const char*>(payload) + 2, length - 2);
      return 0;
    }
    case LWS_CALLBACK_CLIENT_CLOSED: {
      wsi_ = nullptr;
      auto code = closeCode_;
      listener_.onClosed(code, std::move(closeReason_));
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace speech
