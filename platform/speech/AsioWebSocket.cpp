#include "platform/speech/AsioWebSocket.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <map>

namespace speech {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using boost::system::error_code;
using tcp = boost::asio::ip::tcp;

namespace {

constexpr int kContinuation = 0x0;
constexpr int kText = 0x1;
constexpr int kBinary = 0x2;
constexpr int kClose = 0x8;
constexpr int kPing = 0x9;
constexpr int kPong = 0xA;
constexpr int kProtocolError = 1002;
constexpr int kTooBig = 1009;
// The listener keeps its own deadlines; this one only catches what it does not.
constexpr std::chrono::seconds kAnswerTime{30};
constexpr std::size_t kMaxAnswer = 16384;
// Messages queued behind the one being written before onWritable() waits for the socket.
constexpr std::size_t kWriteBacklog = 65536;
constexpr int kWritesPerPoll = 16;

std::string base64(const unsigned char* bytes, std::size_t length) {
  std::string out(4 * ((length + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes,
                                      static_cast<int>(length));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

// RFC 6455 section 4.2.2: the key and the protocol's GUID, hashed and in base64.
std::string acceptFor(const std::string& key) {
  const std::string joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
  return base64(digest, sizeof digest);
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The header fields of an HTTP head (its lines after the first), by lower-case name; repeated
// fields joined with commas.
std::map<std::string, std::string> fieldsOf(std::string_view head) {
  std::map<std::string, std::string> fields;
  std::size_t at = head.find("\r\n");
  while (at != std::string_view::npos && at + 2 < head.size()) {
    const std::size_t begin = at + 2;
    at = head.find("\r\n", begin);
    const std::string_view line = head.substr(begin, at - begin);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string& value = fields[lower(trimmed(line.substr(0, colon)))];
    if (!value.empty()) value += ", ";
    value += trimmed(line.substr(colon + 1));
  }
  return fields;
}

// "HTTP/1.1 101 Switching Protocols": 101; 0 for what is no status line.
int statusOf(std::string_view head) {
  if (!head.starts_with("HTTP/1.") || head.size() < 12 || head[8] != ' ') return 0;
  int status = 0;
  const auto [end, error] = std::from_chars(head.data() + 9, head.data() + 12, status);
  return error == std::errc() && end == head.data() + 12 ? status : 0;
}

bool hasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool isAddressLiteral(const std::string& host) {
  error_code ec;
  asio::ip::make_address(host, ec);
  return !ec;
}

bool knownOpcode(int opcode) {
  return opcode <= kBinary || (opcode >= kClose && opcode <= kPong);
}

unsigned char byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

std::string codeBytes(int code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

}  // namespace

struct AsioWebSocket::Connection {
  Connection(asio::io_context& io, ssl::context& tls) : resolver(io), stream(io, tls), timer(io) {}

  // A plain connection reads and writes the socket under the unused TLS layer.
  template <class Use>
  void withStream(Use&& use) {
    if (address.secure) {
      use(stream);
    } else {
      use(stream.next_layer());
    }
  }

  void shut() {
    error_code ignored;
    stream.next_layer().close(ignored);
    resolver.cancel();
    timer.cancel();
  }

  tcp::resolver resolver;
  ssl::stream<tcp::socket> stream;
  asio::steady_timer timer;
  ServiceAddress address;
  std::string authorization;
  std::size_t maxMessage = 0;
  std::string key;
  // Upgraded, and neither failed nor closed.
  bool open = false;
  // No longer heard: its socket closes once what it still writes has gone.
  bool ended = false;
  bool reading = false;
  std::array<char, 65536> chunk{};
  // Bytes read and not yet taken as frames; the first `taken` of them are taken.
  std::string in;
  std::size_t taken = 0;
  std::optional<std::string> ping;
  std::string message;
  bool binary = false;
  bool inMessage = false;
  std::string out;
  std::string sending;
  bool writing = false;
};

AsioWebSocket::AsioWebSocket(Listener& listener)
    : listener_(listener), tls_(ssl::context::tls_client) {
  // The peer's certificate must verify against the system's authorities.
  tls_.set_default_verify_paths();
  tls_.set_verify_mode(ssl::verify_peer);
}

AsioWebSocket::~AsioWebSocket() {
  close();
}

std::unique_ptr<WebSocket> AsioWebSocket::make(Listener& listener) {
  return std::make_unique<AsioWebSocket>(listener);
}

bool AsioWebSocket::open(const WebSocketRequest& request) {
  close();
  // Each of these goes into a line of the opening request.
  if (hasLineBreak(request.authorization) || hasLineBreak(request.address.host) ||
      hasLineBreak(request.address.path))
    return false;
  auto c = std::make_shared<Connection>(io_, tls_);
  c->address = request.address;
  c->authorization = request.authorization;
  c->maxMessage = request.maxMessage;
  connection_ = c;
  c->timer.expires_after(kAnswerTime);
  c->timer.async_wait([this, c](const error_code& ec) {
    if (!ec && current(c) && !c->open) connectFailed(c, 0, "no answer within 30 s");
  });
  c->resolver.async_resolve(
      c->address.host, std::to_string(c->address.port),
      [this, c](const error_code& ec, const tcp::resolver::results_type& found) {
        if (!current(c)) return;
        if (ec) {
          connectFailed(c, 0, "cannot resolve " + c->address.host + ": " + ec.message());
          return;
        }
        asio::async_connect(c->stream.next_layer(), found,
                            [this, c](const error_code& ec, const tcp::endpoint&) {
                              if (!current(c)) return;
                              if (ec) {
                                connectFailed(c, 0, ec.message());
                                return;
                              }
                              connected(c);
                            });
      });
  return true;
}

void AsioWebSocket::connected(const ConnectionPtr& c) {
  if (!c->address.secure) {
    upgrade(c);
    return;
  }
  const std::string& host = c->address.host;
  // A name goes in the server name indication; an address may not (RFC 6066 section 3).
  if (!isAddressLiteral(host)) SSL_set_tlsext_host_name(c->stream.native_handle(), host.c_str());
  c->stream.set_verify_mode(ssl::verify_peer);
  c->stream.set_verify_callback(ssl::host_name_verification(host));
  c->stream.async_handshake(ssl::stream_base::client, [this, c](const error_code& ec) {
    if (!current(c)) return;
    if (ec) {
      connectFailed(c, 0, "TLS: " + ec.message());
      return;
    }
    upgrade(c);
  });
}

void AsioWebSocket::upgrade(const ConnectionPtr& c) {
  unsigned char nonce[16];
  RAND_bytes(nonce, sizeof nonce);
  c->key = base64(nonce, sizeof nonce);
  const ServiceAddress& a = c->address;
  const std::string host = a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host;
  const bool defaultPort = a.port == (a.secure ? 443 : 80);
  c->out = "GET " + a.path + " HTTP/1.1\r\nHost: " + host +
           (defaultPort ? "" : ":" + std::to_string(a.port)) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + c->key +
           "\r\nSec-WebSocket-Version: 13\r\nAuthorization: " + c->authorization + "\r\n\r\n";
  flush(c);
  readAnswer(c);
}

void AsioWebSocket::readAnswer(const ConnectionPtr& c) {
  c->withStream([&](auto& stream) {
    stream.async_read_some(asio::buffer(c->chunk), [this, c](const error_code& ec,
                                                             std::size_t length) {
      if (!current(c)) return;
      if (ec) {
        connectFailed(
            c, 0, ec == asio::error::eof ? "the connection closed before an answer" : ec.message());
        return;
      }
      c->in.append(c->chunk.data(), length);
      if (!answered(c)) readAnswer(c);
    });
  });
}

// False while the answer's head has not all come.
bool AsioWebSocket::answered(const ConnectionPtr& c) {
  const std::size_t end = c->in.find("\r\n\r\n");
  if (end == std::string::npos) {
    if (c->in.size() <= kMaxAnswer) return false;
    connectFailed(c, 0, "an answer whose head is longer than 16 kB");
    return true;
  }
  const std::string head = c->in.substr(0, end + 2);
  c->in.erase(0, end + 4);
  const int status = statusOf(head);
  if (status != 101) {
    connectFailed(c, status,
                  status ? "HTTP " + std::to_string(status) : std::string("an answer not HTTP"));
    return true;
  }
  auto fields = fieldsOf(head);
  const char* wrong = nullptr;
  if (lower(fields["upgrade"]) != "websocket") {
    wrong = "no Upgrade: websocket";
  } else if (lower(fields["connection"]).find("upgrade") == std::string::npos) {
    wrong = "no Connection: Upgrade";
  } else if (fields["sec-websocket-accept"] != acceptFor(c->key)) {
    wrong = "a Sec-WebSocket-Accept of another key";
  } else if (fields.count("sec-websocket-extensions") || fields.count("sec-websocket-protocol")) {
    // RFC 6455 section 4.1: an extension or subprotocol the client did not ask for.
    wrong = "an extension or subprotocol not asked for";
  }
  if (wrong) {
    connectFailed(c, status, std::string("an upgrade with ") + wrong);
    return true;
  }
  c->open = true;
  c->timer.cancel();
  listener_.onOpen();
  if (!current(c)) return true;
  readFrames(c);
  if (current(c)) read(c);
  return true;
}

void AsioWebSocket::read(const ConnectionPtr& c) {
  if (c->reading || readThisPoll_ >= kReadPerPoll) return;
  c->reading = true;
  c->withStream([&](auto& stream) {
    stream.async_read_some(asio::buffer(c->chunk),
                           [this, c](const error_code& ec, std::size_t length) {
                             c->reading = false;
                             if (!current(c)) return;
                             if (ec) {
                               closed(c, std::nullopt, {});
                               return;
                             }
                             readThisPoll_ += length;
                             c->in.append(c->chunk.data(), length);
                             readFrames(c);
                             if (current(c)) read(c);
                           });
  });
}

// One pong answers the pings of one read (RFC 6455 section 5.5.3 allows answering the latest).
void AsioWebSocket::readFrames(const ConnectionPtr& c) {
  while (current(c) && readFrame(c)) {
  }
  if (!current(c)) return;
  c->in.erase(0, c->taken);
  c->taken = 0;
  if (!c->ping) return;
  write(c, kPong, *c->ping);
  c->ping.reset();
}

// False when no whole frame waits, or the connection ended.
bool AsioWebSocket::readFrame(const ConnectionPtr& c) {
  const std::string_view in = std::string_view(c->in).substr(c->taken);
  if (in.size() < 2) return false;
  const bool fin = byteAt(in, 0) & 0x80;
  const int opcode = byteAt(in, 0) & 0x0F;
  const bool control = opcode & 0x8;
  std::uint64_t length = byteAt(in, 1) & 0x7F;
  // RFC 6455 section 5.1: a client fails the connection on a masked frame.
  if (byteAt(in, 1) & 0x80) {
    fail(c, kProtocolError, "a masked frame");
    return false;
  }
  if (byteAt(in, 0) & 0x70) {
    fail(c, kProtocolError, "a frame with reserved bits set");
    return false;
  }
  if (!knownOpcode(opcode)) {
    fail(c, kProtocolError, "a frame of unknown opcode " + std::to_string(opcode));
    return false;
  }
  if (control && (!fin || length > 125)) {
    fail(c, kProtocolError, "a fragmented or long control frame");
    return false;
  }
  const std::size_t header = 2 + (length == 126 ? 2 : length == 127 ? 8 : 0);
  if (in.size() < header) return false;
  if (header > 2) {
    length = 0;
    for (std::size_t i = 2; i < header; ++i)
      length = (length << 8) | byteAt(in, i);
  }
  if (!control) {
    if ((opcode == kContinuation) != c->inMessage) {
      fail(c, kProtocolError,
           c->inMessage ? "a new message inside another" : "a continuation of no message");
      return false;
    }
    if (length > c->maxMessage - c->message.size()) {
      listener_.onMessageTooLarge();
      if (current(c))
        fail(c, kTooBig, "a message over " + std::to_string(c->maxMessage) + " bytes");
      return false;
    }
  }
  if (in.size() - header < length) return false;
  const std::string_view payload = in.substr(header, length);
  c->taken += header + length;
  switch (opcode) {
    case kPing:
      c->ping = std::string(payload);
      return true;
    case kPong:
      return true;
    case kClose: {
      if (payload.size() == 1) {
        fail(c, kProtocolError, "a close frame of one byte");
        return false;
      }
      std::optional<int> code;
      if (payload.size() >= 2) code = (byteAt(payload, 0) << 8) | byteAt(payload, 1);
      // The answer repeats the code (RFC 6455 section 5.5.1); the service then ends the socket.
      write(c, kClose, payload.substr(0, 2));
      closed(c, code, std::string(payload.substr(std::min<std::size_t>(payload.size(), 2))));
      return false;
    }
    default:
      break;
  }
  if (opcode != kContinuation) {
    c->binary = opcode == kBinary;
    c->inMessage = true;
  }
  c->message.append(payload);
  if (!fin) return true;
  c->inMessage = false;
  std::string message = std::move(c->message);
  c->message.clear();
  listener_.onMessage(c->binary, std::move(message));
  return true;
}

// A client masks every frame it sends (RFC 6455 section 5.3).
void AsioWebSocket::write(const ConnectionPtr& c, int opcode, std::string_view payload) {
  std::string& out = c->out;
  const std::size_t length = payload.size();
  out.push_back(static_cast<char>(0x80 | opcode));
  if (length < 126) {
    out.push_back(static_cast<char>(0x80 | length));
  } else if (length <= 0xFFFF) {
    out.push_back(static_cast<char>(0x80 | 126));
    out.push_back(static_cast<char>(length >> 8));
    out.push_back(static_cast<char>(length & 0xFF));
  } else {
    out.push_back(static_cast<char>(0x80 | 127));
    for (int shift = 56; shift >= 0; shift -= 8)
      out.push_back(static_cast<char>((static_cast<std::uint64_t>(length) >> shift) & 0xFF));
  }
  unsigned char mask[4];
  RAND_bytes(mask, sizeof mask);
  out.append(reinterpret_cast<const char*>(mask), sizeof mask);
  const std::size_t at = out.size();
  out.append(payload);
  for (std::size_t i = 0; i < length; ++i)
    out[at + i] = static_cast<char>(out[at + i] ^ mask[i % 4]);
  flush(c);
}

void AsioWebSocket::flush(const ConnectionPtr& c) {
  if (c->writing || c->out.empty()) return;
  c->writing = true;
  c->sending = std::move(c->out);
  c->out.clear();
  c->withStream([&](auto& stream) {
    asio::async_write(stream, asio::buffer(c->sending),
                      [this, c](const error_code& ec, std::size_t) {
                        c->writing = false;
                        if (c->ended) {
                          if (ec || c->out.empty()) {
                            c->shut();
                          } else {
                            flush(c);
                          }
                          return;
                        }
                        if (!current(c)) return;
                        if (!ec) {
                          flush(c);
                        } else if (c->open) {
                          closed(c, std::nullopt, {});
                        } else {
                          connectFailed(c, 0, ec.message());
                        }
                      });
  });
}

void AsioWebSocket::connectFailed(const ConnectionPtr& c, int httpStatus, std::string why) {
  if (!current(c)) return;
  close();
  listener_.onConnectFailed(httpStatus, std::move(why));
}

// The connection is heard no more; what it still writes (a close frame) goes before its socket
// closes.
void AsioWebSocket::closed(const ConnectionPtr& c, std::optional<int> code, std::string reason) {
  connection_.reset();
  wantsWrite_ = false;
  c->open = false;
  c->ended = true;
  if (!c->writing) c->shut();
  listener_.onClosed(code, std::move(reason));
}

// RFC 6455 section 7.1.7: the client fails the connection, with a close frame of the code.
void AsioWebSocket::fail(const ConnectionPtr& c, int code, std::string why) {
  write(c, kClose, codeBytes(code));
  closed(c, code, "the service sent " + why);
}

void AsioWebSocket::close() {
  wantsWrite_ = false;
  if (!connection_) return;
  const ConnectionPtr c = std::move(connection_);
  connection_.reset();
  c->open = false;
  c->ended = true;
  c->out.clear();
  c->shut();
}

void AsioWebSocket::wantToWrite() {
  if (connection_) wantsWrite_ = true;
}

bool AsioWebSocket::send(bool text, std::string_view bytes) {
  if (!connection_ || !connection_->open) return false;
  write(connection_, text ? kText : kBinary, bytes);
  return true;
}

void AsioWebSocket::poll() {
  readThisPoll_ = 0;
  // A read the last poll held back at its bound goes on.
  if (connection_ && connection_->open) read(connection_);
  io_.restart();
  io_.poll();
  for (int i = 0; i < kWritesPerPoll && wantsWrite_ && connection_ && connection_->open &&
                  connection_->out.size() < kWriteBacklog;
       ++i) {
    wantsWrite_ = false;
    listener_.onWritable();
  }
}

}  // namespace speech
