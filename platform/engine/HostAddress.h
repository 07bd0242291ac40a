#pragma once

#include <string_view>

namespace engine {

// What a URL's host (as Url holds it: an IP literal without its brackets) reaches. IPv4
// addresses count in every form that resolvers and browsers read: 127.1, 2130706433,
// 0x7f.0.0.1, with or without a final dot.

// This machine: 127.0.0.0/8, 0.0.0.0, ::1, ::, IPv4-mapped forms of these, and "localhost"
// with the names under it.
bool isLoopbackHost(std::string_view host);

// A host of the internet at large: a name with a dot that is not this machine's nor of the
// local link (.local), or an address outside the loopback, private, shared, link-local,
// multicast and reserved ranges. False for anything else, an empty or percent-encoded host
// included.
bool isPublicHost(std::string_view host);

}  // namespace engine
