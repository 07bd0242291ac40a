#include "platform/speech/SpeechProtocol.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Url.h"

namespace speech {

namespace {

using Json = nlohmann::ordered_json;

// A field of the wrong kind makes the whole message broken: better one clear error than a
// transcript made of defaults.
struct Broken {
  std::string what;
};

double number(const Json& object, const char* name, double fallback = 0) {
  auto it = object.find(name);
  if (it == object.end()) return fallback;
  if (!it->is_number()) throw Broken{std::string(name) + " is not a number"};
  return it->get<double>();
}

const Json& array(const Json& object, const char* name) {
  static const Json empty = Json::array();
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return empty;
  if (!it->is_array()) throw Broken{std::string(name) + " is not an array"};
  return *it;
}

std::string text(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) throw Broken{std::string(name) + " is not a text"};
  return it->get<std::string>();
}

const Json& object(const Json& value, const char* what) {
  if (!value.is_object()) throw Broken{std::string(what) + " is not an object"};
  return value;
}

SpeechRecognitionEvent result(const Json& message) {
  SpeechResult out;
  auto final = message.find("final");
  if (final == message.end() || !final->is_boolean()) throw Broken{"final is not true or false"};
  out.final = final->get<bool>();
  for (const auto& a : array(message, "alternatives")) {
    object(a, "an alternative");
    out.alternatives.push_back({text(a, "transcript"), number(a, "confidence")});
  }
  if (auto keywords = message.find("keywords"); keywords != message.end() && !keywords->is_null()) {
    for (const auto& [keyword, matches] : object(*keywords, "keywords").items()) {
      if (!matches.is_array()) throw Broken{"the matches of a keyword are not an array"};
      auto& list = out.keywordsResult[keyword];
      for (const auto& k : matches) {
        object(k, "a keyword match");
        list.push_back({text(k, "normalizedText"), number(k, "confidence"), number(k, "startTime"),
                        number(k, "endTime")});
      }
    }
  }
  for (const auto& w : array(message, "wordAlternatives")) {
    object(w, "a word alternative");
    WordAlternativeResults words{number(w, "startTime"), number(w, "endTime"), {}};
    for (const auto& a : array(w, "alternatives")) {
      object(a, "an alternative word");
      words.alternatives.push_back({text(a, "word"), number(a, "confidence")});
    }
    out.wordAlternatives.push_back(std::move(words));
  }
  return {{std::move(out)}};
}

// A speaker's number as the label holds it: a whole number that an int holds.
int speakerNumber(const Json& label) {
  const double speaker = number(label, "speaker");
  if (!(speaker >= 0 && speaker <= std::numeric_limits<int>::max()) ||
      speaker != std::floor(speaker))
    throw Broken{"speaker is not a whole number from 0 to 2147483647"};
  return static_cast<int>(speaker);
}

SpeakerLabelsEvent speakers(const Json& message) {
  SpeakerLabelsEvent out;
  for (const auto& l : array(message, "labels")) {
    object(l, "a speaker label");
    out.labels.push_back(
        {number(l, "from"), number(l, "to"), speakerNumber(l), number(l, "confidence")});
  }
  return out;
}

bool speechScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss";
}

// A name or an IPv4 address: letters, digits, dots and hyphens.
bool hostName(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
  });
}

// No port, or one to five digits.
bool portDigits(const std::optional<std::string>& port) {
  return !port ||
         (!port->empty() && port->size() <= 5 &&
          std::all_of(port->begin(), port->end(), [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

std::string ServiceAddress::url() const {
  return std::string(secure ? "wss://" : "ws://") + host + ":" + std::to_string(port) + path;
}

engine::Result<ServiceAddress> parseServiceAddress(std::string_view address) {
  const std::string text(address);
  auto url = engine::parseUrl(address);
  if (!url || !speechScheme(url->scheme) || url->userInfo || !hostName(url->host) ||
      !portDigits(url->port) || url->query || url->fragment)
    return engine::Error{"speech service address is not http(s)://host[:port][/path]: " + text};
  ServiceAddress out;
  out.secure = url->scheme == "https" || url->scheme == "wss";
  out.host = url->host;
  out.port = url->port ? std::stoi(*url->port) : (out.secure ? 443 : 80);
  if (out.port < 1 || out.port > 65535)
    return engine::Error{"speech service address has a bad port: " + text};
  out.path = url->path.empty() ? "/" : url->path;
  return out;
}

std::string startMessage(const RecognitionOptions& o, int sampleRate) {
  Json options = {
      {"interimResults", o.interimResults},       {"maxAlternatives", o.maxAlternatives},
      {"wordConfidence", o.wordConfidence},       {"timestamps", o.timestamps},
      {"inactivityTimeout", o.inactivityTimeout}, {"profanityFilter", o.profanityFilter},
      {"smartFormatting", o.smartFormatting},     {"speakerLabels", o.speakerLabels}};
  if (o.wordAlternativesThreshold)
    options["wordAlternativesThreshold"] = *o.wordAlternativesThreshold;
  if (o.endOfPhraseSilenceTime) options["endOfPhraseSilenceTime"] = *o.endOfPhraseSilenceTime;
  options["detectSilence"] = o.detectSilence;
  options["silenceThreshold"] = o.silenceThreshold;
  return Json{{"type", "start"},
              {"model", o.model},
              {"sampleRate", sampleRate},
              {"encoding", "pcm16le"},
              {"options", options}}
      .dump();
}

std::string stopMessage() {
  return R"({"type":"stop"})";
}

engine::Result<ServiceMessage> parseServiceMessage(std::string_view text) {
  auto json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return engine::Error{"not JSON"};
  try {
    object(json, "the message");
    std::string type = speech::text(json, "type");
    if (type == "listening") return ServiceMessage{ListeningMessage{}};
    if (type == "result") return ServiceMessage{result(json)};
    if (type == "speakers") return ServiceMessage{speakers(json)};
    if (type == "error") return ServiceMessage{ErrorMessage{speech::text(json, "message")}};
    return ServiceMessage{OtherMessage{}};
  } catch (const Broken& broken) {
    return engine::Error{broken.what};
  } catch (const nlohmann::json::exception& e) {
    return engine::Error{e.what()};
  }
}

}  // namespace speech
