#pragma once

#include <cstdint>
#include <string>

#include "health/GameData.h"
#include "health/ListaHistorico.h"
#include "health/TelaDoDiario.h"
#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/Result.h"
#include "platform/engine/SceneObject.h"

struct TipoDeMedida;

// The heart-rate screen: one slider for the beats per minute, saved with the date and time in
// the diary's heart-rate file, so that entries made here and in the diary show in both lists.
// While it runs it keeps the diary's kind set to heart rate.
class ManagerParans : public TelaDoDiario<ManagerParans> {
 public:
  static constexpr std::string_view kTypeName = "ManagerParans";
  // Said when Gravar is pressed before the slider gives a beat.
  static constexpr std::string_view kSemBatimentos =
      "Arraste o controle até o número de batimentos por minuto antes de gravar.";

  ManagerParans();

  // The kind it keeps: heart rate.
  static const TipoDeMedida& especie();

  std::int32_t batimentos = 0;
  engine::Label* tx_valor = nullptr;

  void start() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void Slider_changed(float newValue);
  void btGravar();
  void btVoltar();

  ListaHistorico::Linhas linhas() const;
};
