#pragma once

#include <string_view>

#include "platform/engine/Component.h"

// Keeps a button object from growing wider than minSize: a second after the object first
// becomes active, and every 0.2 s after that, it shrinks all three axes in steps of 0.01 until
// the x scale is at or just below minSize.
class ControllerBtnFala : public engine::ComponentOf<ControllerBtnFala> {
 public:
  static constexpr std::string_view kTypeName = "ControllerBtnFala";
  static constexpr double kPrimeiraVez = 1;
  static constexpr double kIntervalo = 0.2;
  static constexpr float kPasso = 0.01f;

  float minSize = 1;

  void awake() override;
  void dump(engine::Json& out) const override;

  void controlaScale();
};
