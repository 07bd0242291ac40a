#pragma once

#include "platform/engine/VideoDecoder.h"

namespace engine {
class HttpClient;
}

namespace video {

// The console's decoder: it decodes nothing, it only finds out whether the video is there. A
// local file is prepared when it exists; an http(s) address when it answers a HEAD request
// below 400 (through the HTTP client, when there is one). Its streams show no picture.
class ProbeVideoDecoder : public engine::VideoDecoder {
 public:
  explicit ProbeVideoDecoder(engine::HttpClient* http) : http_(http) {}
  std::unique_ptr<engine::VideoStream> open(const std::string& url) override;

 private:
  engine::HttpClient* http_;
};

}  // namespace video
