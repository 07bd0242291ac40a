#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/VideoDecoder.h"

namespace engine {

// Plays a video along the engine clock. Playing first prepares the URL through the engine's
// VideoDecoder; a URL that fails (or any URL, without a decoder) stays unprepared.
class VideoPlayer : public ComponentOf<VideoPlayer> {
 public:
  static constexpr std::string_view kTypeName = "VideoPlayer";

  VideoPlayer() = default;
  VideoPlayer(const VideoPlayer& other)
      : ComponentOf(other), playOnEnable(other.playOnEnable), url_(other.url_) {}

  // Plays from the start whenever its object is shown, and stops when it is hidden.
  bool playOnEnable = false;

  const std::string& url() const { return url_; }
  // A different URL drops what was prepared.
  void setUrl(std::string url);
  // Prepares when needed, then plays from the start.
  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  bool isPrepared() const { return prepared_; }
  bool failed() const { return failed_; }
  // Seconds since playing began (0 when stopped).
  double time() const;
  // The picture to show now; nullptr while not playing or when the decoder draws none.
  VideoFramePtr frame() const;

  void onEnable() override;
  void onDisable() override;
  void dump(Json& out) const override;

 private:
  Routine prepare(std::uint64_t attempt);
  void prepared(std::uint64_t attempt, bool ok, const std::string& failure);

  std::string url_;
  std::shared_ptr<VideoStream> stream_;
  bool playing_ = false;
  bool wantsPlay_ = false;
  bool prepared_ = false;
  bool preparing_ = false;
  bool failed_ = false;
  double startedAt_ = 0;
  std::uint64_t attempt_ = 0;
};

}  // namespace engine
