#include "platform/video/OpenCvVideoDecoder.h"

#include <utility>

#include "platform/engine/Log.h"
#include "platform/video/MediaPlugin.h"

namespace video {

namespace {

bool isWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string localPath(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  return url.rfind(kFile, 0) == 0 ? url.substr(kFile.size()) : url;
}

class FailedStream : public engine::VideoStream {
 public:
  State state() const override { return State::Failed; }
  engine::VideoFramePtr frameAt(double) override { return nullptr; }
};

}  // namespace

std::unique_ptr<engine::VideoStream> OpenCvVideoDecoder::open(const std::string& url) {
  if (isWebAddress(url)) return web_->open(url);
  auto plugin = MediaPlugin::load();
  if (!plugin) {
    if (!std::exchange(loggedFailure_, true)) log_.error(plugin.error().message);
    return std::make_unique<FailedStream>();
  }
  return (*plugin)->openVideo(localPath(url), mode_ == Mode::Background);
}

}  // namespace video
