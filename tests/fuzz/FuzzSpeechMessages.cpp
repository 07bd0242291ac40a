// The speech service's messages as the client reads them: any text is a message or an error,
// never a throw, and a message read is of the kind that its "type" names.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "platform/speech/SpeechProtocol.h"

namespace {

// The place in speech::ServiceMessage of the kind a type names.
std::size_t kindOf(const std::string& type) {
  if (type == "listening") return 0;
  if (type == "result") return 1;
  if (type == "speakers") return 2;
  if (type == "error") return 3;
  return 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto message = speech::parseServiceMessage(text);
  if (!message) return 0;
  const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!json.is_object()) std::abort();
  auto type = json.find("type");
  if (type == json.end() || !type->is_string()) std::abort();
  if (message->index() != kindOf(type->get<std::string>())) std::abort();
  return 0;
}
