#include "platform/media/VideoFrameSize.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <memory>
#include <vector>

#include "platform/camera/FrameLimit.h"

namespace video {

namespace {

using camera::FrameLimit;

struct CloseInput {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

struct FrameSize {
  long long width = 0;
  long long height = 0;
  bool known() const { return width > 0 && height > 0; }
};

FrameSize largestVideo(const AVFormatContext& context) {
  FrameSize largest;
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const AVCodecParameters& stream = *context.streams[i]->codecpar;
    if (stream.codec_type != AVMEDIA_TYPE_VIDEO) continue;
    if (FrameSize{stream.width, stream.height}.known() &&
        (long long)stream.width * stream.height > largest.width * largest.height)
      largest = {stream.width, stream.height};
  }
  return largest;
}

engine::Error tooLarge(FrameSize size) {
  return engine::Error{"its pictures are " + FrameLimit::describe(size.width, size.height)};
}

}  // namespace

engine::Result<void> checkVideoFrameSize(const std::string& file) {
  // What FFmpeg would print on standard error (a decoder refusing a picture past the limit, a
  // file it cannot take) is said by the caller's one line instead.
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) < 0) return {};
  std::unique_ptr<AVFormatContext, CloseInput> context(opened);
  // The container's header first: nothing is decoded for it.
  const FrameSize declared = largestVideo(*context);
  if (declared.known() && !FrameLimit::allows(declared.width, declared.height))
    return tooLarge(declared);
  // Then the streams' own parameters, which a container may misstate. Probing may decode a
  // picture or two: a decoder told the limit refuses a larger one before making room for it.
  const std::string limit = std::to_string(FrameLimit::kMaxPixels);
  std::vector<AVDictionary*> options(context->nb_streams, nullptr);
  for (AVDictionary*& streamOptions : options)
    av_dict_set(&streamOptions, "max_pixels", limit.c_str(), 0);
  avformat_find_stream_info(context.get(), options.data());
  for (AVDictionary*& streamOptions : options)
    av_dict_free(&streamOptions);
  const FrameSize probed = largestVideo(*context);
  if (!probed.known()) return engine::Error{"no video stream whose picture size can be found"};
  if (!FrameLimit::allows(probed.width, probed.height)) return tooLarge(probed);
  return {};
}

}  // namespace video
