#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace engine {

// A video player stand-in: nothing is drawn. Playing first prepares the URL, which succeeds for
// an existing file (a path or a file:// URL) and for an http(s) address that answers below 400;
// once prepared it plays along the engine clock. A URL that fails stays unprepared.
class VideoPlayer : public ComponentOf<VideoPlayer> {
 public:
  static constexpr std::string_view kTypeName = "VideoPlayer";

  VideoPlayer() = default;
  VideoPlayer(const VideoPlayer& other) : ComponentOf(other), url_(other.url_) {}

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

  void dump(Json& out) const override;

 private:
  Routine prepare(std::uint64_t attempt);
  void prepared(std::uint64_t attempt, bool ok);

  std::string url_;
  bool playing_ = false;
  bool wantsPlay_ = false;
  bool prepared_ = false;
  bool preparing_ = false;
  bool failed_ = false;
  double startedAt_ = 0;
  std::uint64_t attempt_ = 0;
};

}  // namespace engine
