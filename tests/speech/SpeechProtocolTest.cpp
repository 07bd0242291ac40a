#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/speech/SpeechProtocol.h"

namespace {

using speech::parseServiceAddress;
using speech::parseServiceMessage;

TEST(SpeechProtocol, StartCarriesEveryOptionByNameAndLeavesUnsetOptionalsOut) {
  speech::RecognitionOptions o;
  o.model = "pt-BR-padrao";
  o.interimResults = true;
  o.maxAlternatives = 3;
  o.wordConfidence = true;
  o.timestamps = true;
  o.inactivityTimeout = -1;
  o.profanityFilter = false;
  o.smartFormatting = true;
  o.speakerLabels = false;
  o.detectSilence = true;
  o.silenceThreshold = 0.25f;
  auto start = nlohmann::json::parse(speech::startMessage(o, 16000));
  EXPECT_EQ(start["type"], "start");
  EXPECT_EQ(start["model"], "pt-BR-padrao");
  EXPECT_EQ(start["sampleRate"], 16000);
  EXPECT_EQ(start["encoding"], "pcm16le");
  EXPECT_EQ(start["options"], nlohmann::json::parse(R"({"interimResults":true,"maxAlternatives":3,
      "wordConfidence":true,"timestamps":true,"inactivityTimeout":-1,"profanityFilter":false,
      "smartFormatting":true,"speakerLabels":false,"detectSilence":true,"silenceThreshold":0.25})"));
  o.wordAlternativesThreshold = 0.5f;
  o.endOfPhraseSilenceTime = 0.75f;
  start = nlohmann::json::parse(speech::startMessage(o, 16000));
  EXPECT_EQ(start["options"]["wordAlternativesThreshold"], 0.5);
  EXPECT_EQ(start["options"]["endOfPhraseSilenceTime"], 0.75);
}

TEST(SpeechProtocol, ResultsKeywordsWordAlternativesAndSpeakersAreRead) {
  auto result = parseServiceMessage(R"({"type":"result","final":true,
      "alternatives":[{"transcript":"dor de cabeça","confidence":0.87}],
      "keywords":{"cabeça":[{"normalizedText":"cabeça","confidence":0.9,"startTime":0.4,"endTime":0.9}]},
      "wordAlternatives":[{"startTime":0.1,"endTime":0.3,"alternatives":[{"word":"dor","confidence":0.8}]}]})");
  ASSERT_TRUE(result.ok()) << result.error().message;
  const auto& event = std::get<speech::SpeechRecognitionEvent>(*result);
  ASSERT_EQ(event.results.size(), 1u);
  const auto& r = event.results[0];
  EXPECT_TRUE(r.final);
  ASSERT_EQ(r.alternatives.size(), 1u);
  EXPECT_EQ(r.alternatives[0].transcript, "dor de cabeça");
  EXPECT_DOUBLE_EQ(r.alternatives[0].confidence, 0.87);
  ASSERT_EQ(r.keywordsResult.at("cabeça").size(), 1u);
  EXPECT_DOUBLE_EQ(r.keywordsResult.at("cabeça")[0].endTime, 0.9);
  ASSERT_EQ(r.wordAlternatives.size(), 1u);
  EXPECT_EQ(r.wordAlternatives[0].alternatives[0].word, "dor");

  auto speakers = parseServiceMessage(
      R"({"type":"speakers","labels":[{"from":0.5,"to":1.5,"speaker":2,"confidence":0.7}]})");
  ASSERT_TRUE(speakers.ok());
  const auto& labels = std::get<speech::SpeakerLabelsEvent>(*speakers).labels;
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].speaker, 2);
  EXPECT_DOUBLE_EQ(labels[0].to, 1.5);
  auto highest = parseServiceMessage(R"({"type":"speakers","labels":[{"speaker":2147483647}]})");
  ASSERT_TRUE(highest.ok());
  EXPECT_EQ(std::get<speech::SpeakerLabelsEvent>(*highest).labels[0].speaker, 2147483647);

  EXPECT_TRUE(std::holds_alternative<speech::ListeningMessage>(
      *parseServiceMessage(R"({"type":"listening"})")));
  EXPECT_EQ(
      std::get<speech::ErrorMessage>(*parseServiceMessage(R"({"type":"error","message":"cheio"})"))
          .message,
      "cheio");
  EXPECT_TRUE(
      std::holds_alternative<speech::OtherMessage>(*parseServiceMessage(R"({"type":"novidade"})")));
}

TEST(SpeechProtocol, BrokenMessagesSayWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"type\":\"result\",\"final\":tr", "not JSON"},
      {"[1,2]", "the message is not an object"},
      {R"({"final":true})", "type is not a text"},
      {R"({"type":"result"})", "final is not true or false"},
      {R"({"type":"result","final":true,"alternatives":{}})", "alternatives is not an array"},
      {R"({"type":"result","final":true,"alternatives":[{"transcript":3}]})",
       "transcript is not a text"},
      {R"({"type":"result","final":false,"alternatives":[{"transcript":"a","confidence":"alta"}]})",
       "confidence is not a number"},
      {R"({"type":"result","final":true,"keywords":[]})", "keywords is not an object"},
      {R"({"type":"speakers","labels":[{"from":"0"}]})", "from is not a number"},
      {R"({"type":"speakers","labels":[{"speaker":1e300}]})",
       "speaker is not a whole number from 0 to 2147483647"},
      {R"({"type":"speakers","labels":[{"speaker":2147483648}]})",
       "speaker is not a whole number from 0 to 2147483647"},
      {R"({"type":"speakers","labels":[{"speaker":-1}]})",
       "speaker is not a whole number from 0 to 2147483647"},
      {R"({"type":"speakers","labels":[{"speaker":1.5}]})",
       "speaker is not a whole number from 0 to 2147483647"},
      {R"({"type":"error"})", "message is not a text"},
  };
  for (const auto& [text, why] : cases) {
    auto parsed = parseServiceMessage(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error().message, why) << text;
  }
}

TEST(SpeechProtocol, AddressesMapToWebSocketUrls) {
  const std::pair<const char*, const char*> good[] = {
      {"http://127.0.0.1:8097/fala", "ws://127.0.0.1:8097/fala"},
      {"https://fala.example.org/v1/escuta", "wss://fala.example.org:443/v1/escuta"},
      {"HTTP://127.0.0.1", "ws://127.0.0.1:80/"},
      {"wss://127.0.0.1:9443/", "wss://127.0.0.1:9443/"},
      {"Ws://fala-1.example.org:00080//a/b/", "ws://fala-1.example.org:80//a/b/"},
  };
  for (const auto& [in, url] : good) {
    auto address = parseServiceAddress(in);
    ASSERT_TRUE(address.ok()) << in;
    EXPECT_EQ(address->url(), url);
  }
  for (const char* bad : {"", "127.0.0.1:8097", "ftp://127.0.0.1/", "http://user:senha@127.0.0.1/",
                          "http://127.0.0.1/fala?key=x", "http://127.0.0.1/fala#topo",
                          "http:///fala", "http://127.0.0.1:/", "http://127.0.0.1:123456/",
                          "http://[::1]:8097/", "http://fala_1/", "http:127.0.0.1/"}) {
    auto address = parseServiceAddress(bad);
    ASSERT_FALSE(address.ok()) << bad;
    EXPECT_EQ(address.error().message,
              std::string("speech service address is not http(s)://host[:port][/path]: ") + bad);
  }
  for (const char* bad : {"http://127.0.0.1:99999/", "ws://127.0.0.1:0/"}) {
    auto address = parseServiceAddress(bad);
    ASSERT_FALSE(address.ok()) << bad;
    EXPECT_EQ(address.error().message,
              std::string("speech service address has a bad port: ") + bad);
  }
}

}  // namespace
