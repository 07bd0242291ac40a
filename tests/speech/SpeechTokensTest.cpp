// The speech session tokens: minted by the app server, taken once by the speech server.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "SpeechTokens.h"

namespace {

using namespace std::chrono_literals;
using Verdict = SpeechTokens::Verdict;

// Must be no shorter than SpeechTokens::kShortestSecret, or the constructors below throw.
constexpr const char* kSecret = "segredo-partilhado-dos-testes";

TEST(SpeechTokens, EachIsTakenOnceAndOnlyBeforeItsExpiry) {
  SpeechTokens tokens(kSecret);
  // One fixed instant goes to mint and redeem alike, so the edges of the 60 s life are tried
  // without sleeping.
  const auto now = SpeechTokens::Clock::now();
  const std::string token = tokens.mint(60s, now);
  EXPECT_EQ(tokens.redeem(token, now + 59s), Verdict::Accepted);
  EXPECT_EQ(tokens.redeem(token, now + 59s), Verdict::Used);
  const std::string late = tokens.mint(60s, now);
  EXPECT_EQ(tokens.redeem(late, now + 61s), Verdict::Expired);
  // Another server of the same secret (the speech server) takes what this one minted.
  SpeechTokens other(kSecret);
  // The two objects share nothing but the secret, so the token itself must carry all that redeem
  // checks.
  EXPECT_EQ(other.redeem(tokens.mint(60s, now), now), Verdict::Accepted);
}

TEST(SpeechTokens, AForgedOrMalformedTokenIsRefused) {
  SpeechTokens tokens(kSecret);
  const auto now = SpeechTokens::Clock::now();
  const std::string token = SpeechTokens(kSecret).mint(60s, now);
  const std::size_t lastDot = token.rfind('.');
  // The expiry lies between the first two dots and the signature after the last one.
  const std::size_t expiryAt = token.find('.') + 1;
  std::string laterExpiry = token;
  // A digit is swapped for another digit, so the expiry still reads as a number and only the
  // signature betrays the change.
  laterExpiry[expiryAt + 8] = laterExpiry[expiryAt + 8] == '9' ? '8' : '9';
  std::string otherSignature = token;
  otherSignature[lastDot + 1] = otherSignature[lastDot + 1] == 'A' ? 'B' : 'A';
  struct Case {
    std::string token;
    Verdict verdict;
  } cases[] = {
      {SpeechTokens("outro-segredo-de-outra-casa").mint(60s, now), Verdict::Forged},
      {laterExpiry, Verdict::Forged},
      {otherSignature, Verdict::Forged},
      {"", Verdict::Malformed},
      {"chave-do-servico", Verdict::Malformed},
      {"2" + token.substr(1), Verdict::Malformed},
      {token + ".x", Verdict::Malformed},
      {token.substr(0, token.size() - 1), Verdict::Malformed},
      {token.substr(0, lastDot) + "." + std::string(22, '*'), Verdict::Malformed},
      {"1.-5." + token.substr(token.find('.', expiryAt) + 1), Verdict::Forged},
      {"1.1e9." + token.substr(token.find('.', expiryAt) + 1), Verdict::Malformed},
  };
  // All are redeemed at the minting instant, so age is no ground for refusal. The expiry of -5 is
  // long past yet gives Forged, not Expired: the signature is judged before the expiry. 1e9 is
  // Malformed because it is not plain digits.
  for (const auto& c : cases)
    EXPECT_EQ(tokens.redeem(c.token, now), c.verdict) << c.token;
  // None of them used the real one up.
  EXPECT_EQ(tokens.redeem(token, now), Verdict::Accepted);
}

TEST(SpeechTokens, AreFreshAndShortEnoughForABrowsersSubprotocol) {
  SpeechTokens tokens(kSecret);
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    // The bound checked below leaves a token 70 characters at most: 34 + (70 * 4 + 2) / 3 = 128,
    // while 71 would give 129.
    const std::string token = tokens.mint(3600s);
    EXPECT_TRUE(seen.insert(token).second) << token;
    // The browser's header: "saude-speech, saude-speech.bearer." and the token in base64url;
    // the reference server takes 128 characters of it.
    EXPECT_LE(34 + (token.size() * 4 + 2) / 3, 128u) << token;
    EXPECT_EQ(token.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ-_."),
              std::string::npos)
        << token;
  }
}

TEST(SpeechTokens, ASecretTooShortToGuardAnythingIsRefused) {
  EXPECT_THROW(SpeechTokens("curto"), std::invalid_argument);
  EXPECT_THROW(SpeechTokens(""), std::invalid_argument);
  // The limit is inclusive: a secret of exactly the shortest length is taken.
  EXPECT_NO_THROW(SpeechTokens(std::string(SpeechTokens::kShortestSecret, 'x')));
}

}  // namespace
