#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

// Keeps the card of the wart sliders out of the camera view until a model they scale is shown:
// over a page that shows none, the card would only cover the page and its content.
class SlidersDosModelos : public engine::ComponentOf<SlidersDosModelos> {
 public:
  static constexpr std::string_view kTypeName = "SlidersDosModelos";

  // The parts that the sliders scale, and the card that holds the sliders.
  std::vector<engine::SceneObject*> modelos;
  engine::SceneObject* painel = nullptr;

  void update() override;
  void dump(engine::Json& out) const override;
};
