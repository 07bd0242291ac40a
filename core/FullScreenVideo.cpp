#include "core/FullScreenVideo.h"

#include "platform/engine/Engine.h"

void FullScreenVideo::HabilitaPainel() {
  if (videoPlayerLoad) {
    videoPlayerLoad->stop();
    videoPlayerLoad->play();
  }
  if (painelVideoCamera) painelVideoCamera->setActive(true);
  if (narracao) narracao->stop();
  voz_ = Voz::Aguarda;
  if (videoPlayer && !urlVideo) {
    engine().log().error("FullScreenVideo: no source video (urlVideo) to play");
    return;
  }
  if (videoPlayer) {
    videoPlayer->setUrl(urlVideo->url());
    videoPlayer->play();
  }
  narrar();
}

void FullScreenVideo::DesabilitaPainel() {
  if (painelVideoCamera) painelVideoCamera->setActive(false);
  if (narracao) narracao->stop();
  voz_ = Voz::Aguarda;
}

void FullScreenVideo::update() {
  if (videoPlayer && videoPlayer->isPrepared() && videoPlayerLoad) videoPlayerLoad->stop();
  narrar();
}

// The narration waits for the video to start, which may take frames of preparing.
void FullScreenVideo::narrar() {
  if (!narracao || !videoPlayer || !videoPlayer->isPlaying()) return;
  if (painelVideoCamera && !painelVideoCamera->activeInHierarchy()) return;
  if (voz_ == Voz::Falhou || (voz_ == Voz::Narra && narracao->isPlaying())) return;
  // From the start together, the first time and again once the story has been told.
  videoPlayer->play();
  narracao->play();
  voz_ = narracao->isPlaying() ? Voz::Narra : Voz::Falhou;
}
