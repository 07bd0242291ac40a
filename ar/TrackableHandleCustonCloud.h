#pragma once

#include <string>
#include <string_view>

#include "ar/TrackableHandler.h"
#include "platform/engine/SceneObject.h"

class GerenciadorPreAtendimento;

// The handler of cloud-recognised images: a find selects the image's pre-attendance topic and
// starts the conversation, showing its screen and the click panel; a loss hides the panel.
class TrackableHandleCustonCloud : public TrackableHandler<TrackableHandleCustonCloud> {
 public:
  static constexpr std::string_view kTypeName = "TrackableHandleCustonCloud";

  std::string idPreatendimento;
  GerenciadorPreAtendimento* gerenciadorPreAtendimento = nullptr;
  engine::SceneObject* gobjPreAtendimento = nullptr;
  engine::SceneObject* PainelClick = nullptr;

  void OnTrackableStateChanged() override;
  void dump(engine::Json& out) const override;

 protected:
  void foundStep() override;
  void lostStep() override;
};
