/*
 * Mints and redeems signed session tokens that need no record at minting, so two processes sharing
 * only the secret can work together. Minting signs the version, expiry and nonce as one text;
 * redeeming splits the token, signs the same three fields again and compares. Only then are the
 * expiry and the table of taken nonces consulted. That table belongs to one instance, so single
 * use holds only among redemptions made through the same object.
 */
#include "SpeechTokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* kVersion = "1";
// Short, because a browser's client sends the token within a subprotocol name, and a server may
// take only so long a Sec-WebSocket-Protocol header (the reference server: 128 characters).
constexpr std::size_t kNonceBytes = 9;
constexpr std::size_t kSignatureBytes = 16;
const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Base64url without padding (RFC 4648 section 5).
std::string base64Url(const unsigned char* bytes, std::size_t size) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < size; ++i) {
    bits = (bits << 8) | bytes[i];
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(kDigits[(bits >> count) & 63]);
    }
  }
  // Pads the 2 or 4 bits left over with zeros on the right: the byte 0xFF gives "_", then 11
  // becomes 110000, or 48, hence "_w".
  if (count > 0) out.push_back(kDigits[(bits << (6 - count)) & 63]);
  return out;
}

// Rounds up to whole digits: 9 bytes are 72 bits and 12 digits, 16 bytes are 128 bits and 22
// digits.
constexpr std::size_t encodedSize(std::size_t bytes) {
  return (bytes * 8 + 5) / 6;
}

bool isBase64Url(const std::string& text, std::size_t bytes) {
  return text.size() == encodedSize(bytes) && text.find_first_not_of(kDigits) == std::string::npos;
}

// Keeps empty fields, so "a..b" yields three and an empty token yields one; redeem relies on the
// exact count.
std::vector<std::string> fields(const std::string& token) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t dot = token.find('.', at);
    out.push_back(token.substr(at, dot - at));
    if (dot == std::string::npos) return out;
    at = dot + 1;
  }
}

long long seconds(SpeechTokens::Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

}  // namespace

std::string base64Url(const std::string& bytes) {
  return base64Url(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

SpeechTokens::SpeechTokens(std::string secret) : secret_(std::move(secret)) {
  if (secret_.size() < kShortestSecret)
    throw std::invalid_argument("the speech token secret is shorter than " +
                                std::to_string(kShortestSecret) + " characters");
}

std::string SpeechTokens::sign(const std::string& text) const {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size);
  return base64Url(digest, std::min<std::size_t>(size, kSignatureBytes));
}

std::string SpeechTokens::mint(std::chrono::seconds lifetime, Clock::time_point now) const {
  unsigned char nonce[kNonceBytes];
  if (RAND_bytes(nonce, sizeof nonce) != 1)
    throw std::runtime_error("no random bytes for a speech token");
  const std::string text = std::string(kVersion) + "." + std::to_string(seconds(now + lifetime)) +
                           "." + base64Url(nonce, sizeof nonce);
  return text + "." + sign(text);
}

SpeechTokens::Verdict SpeechTokens::redeem(const std::string& token, Clock::time_point now) {
  const auto parts = fields(token);
  if (parts.size() != 4 || parts[0] != kVersion || !isBase64Url(parts[2], kNonceBytes) ||
      !isBase64Url(parts[3], kSignatureBytes))
    return Verdict::Malformed;
  long long expiry = 0;
  const auto [end, error] =
      std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), expiry);
  // The whole field must be a number: "12x" stops early, while an empty or overflowing one sets
  // the error.
  if (error != std::errc() || end != parts[1].data() + parts[1].size()) return Verdict::Malformed;
  const std::string expected = sign(parts[0] + "." + parts[1] + "." + parts[2]);
  // Compares in a time that does not depend on where the texts differ. The length check above
  // guarantees that both hold 22 characters.
  if (CRYPTO_memcmp(expected.data(), parts[3].data(), expected.size()) != 0) return Verdict::Forged;
  const long long at = seconds(now);
  // The expiry second itself is too late: with expiry 100, 99 passes and 100 does not.
  if (at >= expiry) return Verdict::Expired;
  // Held across lookup and insertion, so two threads bringing the same token cannot both be
  // accepted.
  std::lock_guard lock(mutex_);
  // At 100 this drops expiries up to and including 100, which the check above already refuses.
  used_.erase(used_.begin(), used_.upper_bound(at));
  // The signature ties nonce to expiry, so a repeated token can only sit under the same expiry.
  const auto [first, last] = used_.equal_range(expiry);
  if (std::any_of(first, last, [&](const auto& entry) { return entry.second == parts[2]; }))
    return Verdict::Used;
  used_.emplace(expiry, parts[2]);
  return Verdict::Accepted;
}

const char* SpeechTokens::describe(Verdict verdict) {
  switch (verdict) {
    case Verdict::Accepted:
      return "accepted";
    case Verdict::Malformed:
      return "not a token";
    case Verdict::Forged:
      return "a token of another secret";
    case Verdict::Expired:
      return "an expired token";
    case Verdict::Used:
      return "a token used before";
  }
  return "";
}
