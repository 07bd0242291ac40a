#pragma once

#include <string>
#include <string_view>

#include "core/Preferencias.h"
#include "platform/engine/Component.h"
#include "platform/engine/Label.h"

// The settings screen's choices of how the app shows and speaks; each press saves at once.
class AjustesAcessibilidade : public engine::ComponentOf<AjustesAcessibilidade> {
 public:
  static constexpr std::string_view kTypeName = "AjustesAcessibilidade";
  static constexpr std::string_view kLegendasLigadas = "Legendas: ligadas";
  static constexpr std::string_view kLegendasDesligadas = "Legendas: desligadas";

  // The caption of the button that turns captions on and off (optional).
  engine::Label* txLegendas = nullptr;

  void start() override;
  void btLegendas();
  void dump(engine::Json& out) const override;

 private:
  void mostra();

  Preferencias preferencias_;
};
