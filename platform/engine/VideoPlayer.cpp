#include "platform/engine/VideoPlayer.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace engine {

void VideoPlayer::setUrl(std::string url) {
  if (url == url_) return;
  url_ = std::move(url);
  stream_.reset();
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

void VideoPlayer::onEnable() {
  if (playOnEnable) play();
}

void VideoPlayer::onDisable() {
  if (playOnEnable) stop();
}

double VideoPlayer::time() const {
  return playing_ ? engine().clock().now() - startedAt_ : 0;
}

Routine VideoPlayer::prepare(std::uint64_t attempt) {
  auto* decoder = engine().service<VideoDecoder>();
  if (!decoder) {
    prepared(attempt, false, {});
    co_return;
  }
  std::shared_ptr<VideoStream> stream = decoder->open(url_);
  using State = VideoStream::State;
  // A stream that knows at once still answers in the next frame, as a real probe would.
  if (stream->state() == State::Preparing) {
    co_await Until{[raw = stream.get()] { return raw->state() != State::Preparing; }};
  } else {
    co_await NextFrame{};
  }
  if (attempt == attempt_) stream_ = stream;
  prepared(attempt, stream->state() == State::Prepared, stream->failure());
}

void VideoPlayer::prepared(std::uint64_t attempt, bool ok, const std::string& failure) {
  if (attempt != attempt_) return;
  preparing_ = false;
  prepared_ = ok;
  failed_ = !ok;
  if (!ok) {
    engine().log().error("VideoPlayer: cannot prepare " + url_ +
                         (failure.empty() ? "" : ": " + failure));
    return;
  }
  if (wantsPlay_) {
    playing_ = true;
    startedAt_ = engine().clock().now();
  }
}

VideoFramePtr VideoPlayer::frame() const {
  return playing_ && stream_ ? stream_->frameAt(time()) : nullptr;
}

void VideoPlayer::dump(Json& out) const {
  out = {{"url", url_}, {"playing", playing_}, {"prepared", prepared_}};
}

}  // namespace engine
