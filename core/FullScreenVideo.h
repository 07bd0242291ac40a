#pragma once

#include <string_view>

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

  void update() override;

  void HabilitaPainel();
  void DesabilitaPainel();
};
