#include "RawWebSocketPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

// RFC 6455 section 4.2.2: the key and the protocol's GUID, hashed and in base64.
std::string acceptFor(const std::string& key) {
  const std::string joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
  unsigned char encoded[64];
  const int length = EVP_EncodeBlock(encoded, digest, sizeof digest);
  return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length));
}

bool readExactly(int fd, char* out, std::size_t length) {
  while (length > 0) {
    const ssize_t got = recv(fd, out, length, 0);
    if (got <= 0) return false;
    out += got;
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

RawWebSocketPeer::RawWebSocketPeer(Script script) : script_(std::move(script)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 4);
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

RawWebSocketPeer::~RawWebSocketPeer() {
  ending_ = true;
  shutdown(listener_, SHUT_RDWR);
  {
    std::lock_guard lock(mutex_);
    if (connection_ >= 0) shutdown(connection_, SHUT_RDWR);
  }
  thread_.join();
  if (reader_.joinable()) reader_.join();
  if (connection_ >= 0) close(connection_);
  close(listener_);
}

std::string RawWebSocketPeer::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/fala";
}

std::string RawWebSocketPeer::frame(int opcode, std::string_view payload) {
  std::string out;
  out.push_back(static_cast<char>(0x80 | opcode));
  if (payload.size() < 126) {
    out.push_back(static_cast<char>(payload.size()));
  } else if (payload.size() <= 0xFFFF) {
    out.push_back(126);
    out.push_back(static_cast<char>(payload.size() >> 8));
    out.push_back(static_cast<char>(payload.size() & 0xFF));
  } else {
    out.push_back(127);
    for (int shift = 56; shift >= 0; shift -= 8)
      out.push_back(static_cast<char>((payload.size() >> shift) & 0xFF));
  }
  out.append(payload);
  return out;
}

bool RawWebSocketPeer::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool RawWebSocketPeer::waitForText(std::string_view part, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, limit, [&] {
    return std::any_of(frames_.begin(), frames_.end(), [&](const Frame& f) {
      return f.opcode == kText && f.payload.find(part) != std::string::npos;
    });
  });
}

std::vector<RawWebSocketPeer::Frame> RawWebSocketPeer::frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

int RawWebSocketPeer::count(int opcode) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(frames_.begin(), frames_.end(),
                                        [&](const Frame& f) { return f.opcode == opcode; }));
}

void RawWebSocketPeer::serve() {
  const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  {
    std::lock_guard lock(mutex_);
    connection_ = fd;
    if (ending_) shutdown(connection_, SHUT_RDWR);
  }
  if (!upgrade()) return;
  reader_ = std::thread([this] { readFrames(); });
  script_(*this);
}

bool RawWebSocketPeer::upgrade() {
  std::string request;
  char c = 0;
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (request.size() > 16384 || !readExactly(connection_, &c, 1)) return false;
    request.push_back(c);
  }
  std::string lower = request;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  const std::string header = "sec-websocket-key:";
  const auto at = lower.find(header);
  if (at == std::string::npos) return false;
  auto begin = request.find_first_not_of(' ', at + header.size());
  auto end = request.find("\r\n", begin);
  const std::string key = request.substr(begin, end - begin);
  return send(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Accept: " +
      acceptFor(key) + "\r\n\r\n");
}

void RawWebSocketPeer::readFrames() {
  for (;;) {
    unsigned char head[2];
    if (!readExactly(connection_, reinterpret_cast<char*>(head), 2)) break;
    std::uint64_t length = head[1] & 0x7F;
    const int extended = length == 126 ? 2 : length == 127 ? 8 : 0;
    if (extended) {
      unsigned char bytes[8];
      if (!readExactly(connection_, reinterpret_cast<char*>(bytes), extended)) break;
      length = 0;
      for (int i = 0; i < extended; ++i)
        length = (length << 8) | bytes[i];
    }
    char mask[4] = {0, 0, 0, 0};
    if ((head[1] & 0x80) && !readExactly(connection_, mask, 4)) break;
    std::string payload(length, '\0');
    if (!readExactly(connection_, payload.data(), payload.size())) break;
    for (std::size_t i = 0; i < payload.size(); ++i)
      payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
    {
      std::lock_guard lock(mutex_);
      frames_.push_back({head[0] & 0x0F, std::move(payload)});
    }
    arrived_.notify_all();
  }
}
