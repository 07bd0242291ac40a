#pragma once

#include <string_view>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/VideoPlayer.h"

// Shows a scene's video in a full-screen panel, with a loading animation until it is ready.
class FullScreenVideo : public engine::ComponentOf<FullScreenVideo> {
 public:
  static constexpr std::string_view kTypeName = "FullScreenVideo";

  engine::VideoPlayer* urlVideo = nullptr;
  engine::SceneObject* painelVideoCamera = nullptr;
  engine::VideoPlayer* videoPlayer = nullptr;
  engine::VideoPlayer* videoPlayerLoad = nullptr;
  // Optional: the sound of a video file that carries none. It starts with the video, both start
  // again together when it ends, and it stops when the panel closes.
  engine::AudioSource* narracao = nullptr;

  void update() override;

  void HabilitaPainel();
  void DesabilitaPainel();

 private:
  void narrar();

  // Per opening: the narration waits for the video, then tells the story; a clip that does not
  // play is not tried again until the panel opens again.
  enum class Voz { Aguarda, Narra, Falhou };
  Voz voz_ = Voz::Aguarda;
};
