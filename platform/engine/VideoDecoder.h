#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One decoded picture: 8-bit RGB, rows from the top, no padding.
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

using VideoFramePtr = std::shared_ptr<const VideoFrame>;

// One opened video. It prepares (probes, opens, may download) and then either can be played or
// has failed; the video player polls state() once a frame on the main thread until then.
class VideoStream {
 public:
  enum class State { Preparing, Prepared, Failed };

  virtual ~VideoStream() = default;
  virtual State state() const = 0;
  // The picture to show at that many seconds from the start (looping or holding the last
  // picture is the stream's choice); nullptr when it has none to show.
  virtual VideoFramePtr frameAt(double seconds) = 0;
  // Why a stream failed, in a few words ("no such file"); empty when it cannot say.
  virtual std::string failure() const { return {}; }
};

// Opens videos for the engine's video players, which find it as the engine's service of this
// type. Main thread only.
//
//   engine.provide<engine::VideoDecoder>(decoder);
//   auto stream = decoder.open("file:///videos/historia.mp4");
//   if (stream->state() == VideoStream::State::Prepared) show(stream->frameAt(1.5));
class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  // url: a path, a file:// URL or an http(s) address. Never nullptr: a video that cannot be
  // opened is a stream that fails.
  virtual std::unique_ptr<VideoStream> open(const std::string& url) = 0;
};

}  // namespace engine
