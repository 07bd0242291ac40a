#include "platform/engine/HostAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

namespace {

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return out;
}

// The host without one final dot, in lower case.
std::string normalised(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  return lowercase(host);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A browser reads a host whose last label is a number (decimal, or 0x and hex) as IPv4.
bool endsInNumber(std::string_view host) {
  const auto dot = host.rfind('.');
  std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.empty()) return false;
  if (last.starts_with("0x")) {
    return std::all_of(last.begin() + 2, last.end(),
                       [](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); });
  }
  return std::all_of(last.begin(), last.end(), isDigit);
}

// An IPv4 address in host order.
std::optional<std::uint32_t> ipv4(const std::string& host) {
  in_addr address{};
  if (!endsInNumber(host) || inet_aton(host.c_str(), &address) == 0) return std::nullopt;
  return ntohl(address.s_addr);
}

bool within(std::uint32_t address, std::uint32_t network, int bits) {
  const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
  return (address & mask) == network;
}

bool loopbackV4(std::uint32_t a) {
  return within(a, 0x7F000000, 8) || a == 0;
}

bool publicV4(std::uint32_t a) {
  struct Range {
    std::uint32_t network;
    int bits;
  };
  // This network, private, shared (carrier NAT), loopback, link-local, private, the protocol
  // assignments, private, benchmarking, and multicast with the reserved up to broadcast.
  static constexpr std::array<Range, 10> kNotPublic = {{{0x00000000, 8},
                                                        {0x0A000000, 8},
                                                        {0x64400000, 10},
                                                        {0x7F000000, 8},
                                                        {0xA9FE0000, 16},
                                                        {0xAC100000, 12},
                                                        {0xC0000000, 24},
                                                        {0xC0A80000, 16},
                                                        {0xC6120000, 15},
                                                        {0xE0000000, 3}}};
  return std::none_of(kNotPublic.begin(), kNotPublic.end(),
                      [a](const Range& r) { return within(a, r.network, r.bits); });
}

std::optional<std::array<std::uint8_t, 16>> ipv6(const std::string& host) {
  std::array<std::uint8_t, 16> bytes{};
  if (inet_pton(AF_INET6, host.c_str(), bytes.data()) != 1) return std::nullopt;
  return bytes;
}

// The IPv4 address that an IPv6 one carries: mapped (::ffff:a.b.c.d), compatible (::a.b.c.d)
// or translated (64:ff9b::a.b.c.d).
std::optional<std::uint32_t> embeddedV4(const std::array<std::uint8_t, 16>& b) {
  const bool zeros = std::all_of(b.begin(), b.begin() + 10, [](std::uint8_t x) { return x == 0; });
  const bool mapped = zeros && b[10] == 0xFF && b[11] == 0xFF;
  const bool compatible = zeros && b[10] == 0 && b[11] == 0;
  static constexpr std::array<std::uint8_t, 12> kTranslated = {0, 0x64, 0xFF, 0x9B};
  const bool translated = std::equal(kTranslated.begin(), kTranslated.end(), b.begin());
  if (!mapped && !compatible && !translated) return std::nullopt;
  return (std::uint32_t{b[12]} << 24) | (std::uint32_t{b[13]} << 16) | (std::uint32_t{b[14]} << 8) |
         b[15];
}

constexpr std::array<std::uint8_t, 16> kLoopbackV6 = {0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 1};

bool localName(const std::string& name) {
  return name == "localhost" || name.ends_with(".localhost");
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
  const std::string name = normalised(host);
  if (localName(name)) return true;
  if (auto v4 = ipv4(name)) return loopbackV4(*v4);
  auto v6 = ipv6(name);
  if (!v6) return false;
  if (*v6 == kLoopbackV6) return true;
  auto inside = embeddedV4(*v6);
  return inside && loopbackV4(*inside);
}

bool isPublicHost(std::string_view host) {
  const std::string name = normalised(host);
  if (name.empty() || name.find('%') != std::string::npos) return false;
  if (auto v6 = ipv6(name)) {
    if (auto inside = embeddedV4(*v6)) return publicV4(*inside);
    // Global unicast only (2000::/3): not loopback, unique-local, link-local nor multicast.
    return ((*v6)[0] & 0xE0) == 0x20;
  }
  if (auto v4 = ipv4(name)) return publicV4(*v4);
  if (endsInNumber(name)) return false;
  // An IP literal of a future version, or any other character a name does not hold.
  const bool nameCharacters = std::all_of(name.begin(), name.end(), [](char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.';
  });
  return nameCharacters && name.find('.') != std::string::npos && !localName(name) &&
         !name.ends_with(".local");
}

}  // namespace engine
