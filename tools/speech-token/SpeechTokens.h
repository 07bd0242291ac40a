#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

// Short-lived tokens that stand for the speech service's key for one session: the app server
// mints them for a page, which must never hold the key, and the speech server takes each once.
// Both hold the same secret, which is not the key.
//
//   SpeechTokens tokens(secret);                           // throws when the secret is too short
//   std::string token = tokens.mint(std::chrono::seconds(60));
//   if (tokens.redeem(token) == SpeechTokens::Verdict::Accepted) ...   // then never again
//
// A token is "1.EXPIRY.NONCE.SIGNATURE": the expiry in seconds since 1970, 9 random bytes, and
// the first 16 bytes of the HMAC-SHA256 of the three before it under the secret, both in
// base64url. Every character is one a WebSocket subprotocol name may hold.
class SpeechTokens {
 public:
  using Clock = std::chrono::system_clock;
  static constexpr std::size_t kShortestSecret = 16;

  enum class Verdict { Accepted, Malformed, Forged, Expired, Used };

  explicit SpeechTokens(std::string secret);

  std::string mint(std::chrono::seconds lifetime, Clock::time_point now = Clock::now()) const;
  // Accepted at most once for a token, and only before its expiry.
  Verdict redeem(const std::string& token, Clock::time_point now = Clock::now());

  static const char* describe(Verdict verdict);

 private:
  std::string sign(const std::string& text) const;

  std::string secret_;
  std::mutex mutex_;
  // The nonces taken, by their expiry: forgotten once a token of theirs could no longer pass.
  std::multimap<long long, std::string> used_;
};

// Bytes in base64url without padding (RFC 4648 section 5), as a token's fields and a browser's
// key in a subprotocol are written.
std::string base64Url(const std::string& bytes);
