#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "health/GameData.h"
#include "health/ListaHistorico.h"
#include "health/TelaDoDiario.h"
#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/Result.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Slider.h"

// The measurement diary: one kind at a time (blood pressure, heart rate, glucose, weight), set
// with one slider (two for blood pressure), saved with the date and time in the kind's file,
// listed newest first. Owns the shared value that says which kind it shows.
class GerenciadorMedidas : public TelaDoDiario<GerenciadorMedidas> {
 public:
  static constexpr std::string_view kTypeName = "GerenciadorMedidas";
  static std::int32_t tipoParamscene;

  std::string unidade;
  bool valorComposto = false;
  bool isFloat = false;
  std::string medida;
  std::string medida2;
  std::vector<engine::SceneObject*> imagensMap;
  engine::Slider* _slider = nullptr;
  engine::Slider* _slider2 = nullptr;
  engine::SceneObject* _slider2Obj = nullptr;
  engine::Label* tx_valor = nullptr;
  // Says what the first slider sets (optional).
  engine::Label* legenda = nullptr;

  void start() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void Slider_changed(float newValue);
  void Slider2_changed(float newValue);
  void btGravar();
  void btVoltar();

  ListaHistorico::Linhas linhas() const;
  // A slider has moved since the screen opened: the value is the user's, not the kind's
  // starting one.
  bool valorEscolhido() const { return valorEscolhido_; }

 private:
  std::string formata(float valor) const;
  void mostraComposto();
  void escolhido();

  bool aberto_ = false;
  bool valorEscolhido_ = false;
};
