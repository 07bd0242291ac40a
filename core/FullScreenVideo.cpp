#include "core/FullScreenVideo.h"

#include "platform/engine/Engine.h"

void FullScreenVideo::HabilitaPainel() {
  if (videoPlayerLoad) {
    videoPlayerLoad->stop();
    videoPlayerLoad->play();
  }
  if (painelVideoCamera) painelVideoCamera->setActive(true);
  if (videoPlayer && !urlVideo) {
    engine().log().error("FullScreenVideo: no source video (urlVideo) to play");
    return;
  }
  if (videoPlayer) {
    videoPlayer->setUrl(urlVideo->url());
    videoPlayer->play();
  }
}

void FullScreenVideo::DesabilitaPainel() {
  if (painelVideoCamera) painelVideoCamera->setActive(false);
}

void FullScreenVideo::update() {
  if (videoPlayer && videoPlayer->isPrepared() && videoPlayerLoad) videoPlayerLoad->stop();
}
