#include "platform/engine/VideoPlayer.h"

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/HttpClient.h"

namespace engine {

namespace {

bool isWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::filesystem::path localPath(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  if (url.rfind(kFile, 0) == 0) return url.substr(kFile.size());
  return url;
}

}  // namespace

void VideoPlayer::setUrl(std::string url) {
  if (url == url_) return;
  url_ = std::move(url);
  prepared_ = preparing_ = failed_ = playing_ = false;
  ++attempt_;
}

void VideoPlayer::play() {
  wantsPlay_ = true;
  if (prepared_) {
    playing_ = true;
    startedAt_ = engine().clock().now();
    return;
  }
  if (preparing_) return;
  preparing_ = true;
  failed_ = false;
  startRoutine(prepare(++attempt_));
}

void VideoPlayer::stop() {
  wantsPlay_ = false;
  playing_ = false;
}

double VideoPlayer::time() const {
  return playing_ ? engine().clock().now() - startedAt_ : 0;
}

Routine VideoPlayer::prepare(std::uint64_t attempt) {
  if (!isWebAddress(url_)) {
    std::error_code error;
    bool exists = !url_.empty() && std::filesystem::is_regular_file(localPath(url_), error);
    co_await NextFrame{};
    prepared(attempt, exists);
    co_return;
  }
  auto* http = engine().service<HttpClient>();
  if (!http) {
    prepared(attempt, false);
    co_return;
  }
  auto transfer = http->head(url_);
  co_await untilDone(transfer);
  const auto& result = transfer->result();
  prepared(attempt, result.ok() && result->status > 0 && result->status < 400);
}

void VideoPlayer::prepared(std::uint64_t attempt, bool ok) {
  if (attempt != attempt_) return;
  preparing_ = false;
  prepared_ = ok;
  failed_ = !ok;
  if (!ok) {
    engine().log().error("VideoPlayer: cannot prepare " + url_);
    return;
  }
  if (wantsPlay_) {
    playing_ = true;
    startedAt_ = engine().clock().now();
  }
}

void VideoPlayer::dump(Json& out) const {
  out = {{"url", url_}, {"playing", playing_}, {"prepared", prepared_}};
}

}  // namespace engine
