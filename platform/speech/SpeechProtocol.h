#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/Result.h"
#include "platform/speech/SpeechClient.h"

namespace speech {

// The messages of docs/speech-protocol.md, as the client writes and reads them.

// The longest message the service may send.
constexpr std::size_t kMaxServiceMessage = 65536;

// Where to connect: ws or wss, host, port and path of the speech address.
struct ServiceAddress {
  bool secure = false;
  std::string host;
  int port = 0;
  std::string path;

  std::string url() const;
};

// http/https/ws/wss://host[:port][/path]; no user name, password, query or fragment.
engine::Result<ServiceAddress> parseServiceAddress(std::string_view address);

std::string startMessage(const RecognitionOptions& options, int sampleRate);
std::string stopMessage();

struct ListeningMessage {};
struct ErrorMessage {
  std::string message;
};
// A message of a type this client does not know.
struct OtherMessage {};
using ServiceMessage = std::variant<ListeningMessage, SpeechRecognitionEvent, SpeakerLabelsEvent,
                                    ErrorMessage, OtherMessage>;

// Fails, saying what is wrong, for text that is not one of the service's messages.
engine::Result<ServiceMessage> parseServiceMessage(std::string_view text);

}  // namespace speech
