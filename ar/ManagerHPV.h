#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Slider.h"

class ManagerDoencas;

// The three HPV models: switches each on while its page is recognised, resets its viewer on
// every find and loss, and remembers the last one reported so that the scale sliders act on
// that model only.
class ManagerHPV : public engine::ComponentOf<ManagerHPV> {
 public:
  static constexpr std::string_view kTypeName = "ManagerHPV";

  engine::SceneObject* HPV1 = nullptr;
  engine::SceneObject* HPV2 = nullptr;
  engine::SceneObject* HPV3 = nullptr;
  ManagerDoencas* mHpv1 = nullptr;
  ManagerDoencas* mHpv2 = nullptr;
  ManagerDoencas* mHpv3 = nullptr;
  engine::SceneObject* hpvVerrugas1 = nullptr;
  engine::SceneObject* hpvVerrugas2 = nullptr;
  engine::SceneObject* hpvVerrugas3 = nullptr;
  engine::Slider* mainSlider1 = nullptr;
  engine::Slider* mainSlider2 = nullptr;
  engine::Slider* mainSlider3 = nullptr;
  // "HPV1", "HPV2", "HPV3", or empty before any report.
  std::string hpvAtivo;

  void recebeTrackerFound(const std::string& name, bool ativa);
  // Bound to the value-changed event of the three sliders.
  void sliderHpv();

  void dump(engine::Json& out) const override;
};
