#include "platform/video/ProbeVideoDecoder.h"

#include <filesystem>

#include "platform/engine/HttpClient.h"

namespace video {

namespace {

bool isWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::filesystem::path localPath(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  if (url.rfind(kFile, 0) == 0) return url.substr(kFile.size());
  return url;
}

class KnownStream : public engine::VideoStream {
 public:
  explicit KnownStream(bool ok) : state_(ok ? State::Prepared : State::Failed) {}
  State state() const override { return state_; }
  engine::VideoFramePtr frameAt(double) override { return nullptr; }

 private:
  State state_;
};

class ProbedStream : public engine::VideoStream {
 public:
  explicit ProbedStream(engine::HttpTransferPtr transfer) : transfer_(std::move(transfer)) {}
  State state() const override {
    if (!transfer_->done()) return State::Preparing;
    const auto& result = transfer_->result();
    bool ok = result.ok() && result->status > 0 && result->status < 400;
    return ok ? State::Prepared : State::Failed;
  }
  engine::VideoFramePtr frameAt(double) override { return nullptr; }

 private:
  engine::HttpTransferPtr transfer_;
};

}  // namespace

std::unique_ptr<engine::VideoStream> ProbeVideoDecoder::open(const std::string& url) {
  if (!isWebAddress(url)) {
    std::error_code error;
    return std::make_unique<KnownStream>(!url.empty() &&
                                         std::filesystem::is_regular_file(localPath(url), error));
  }
  if (!http_) return std::make_unique<KnownStream>(false);
  return std::make_unique<ProbedStream>(http_->head(url));
}

}  // namespace video
