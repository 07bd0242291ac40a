#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

// The body-mass-index calculator: weight and height as typed, the index with a one-line
// assessment in a coloured label, and a gauge needle that sweeps to the index after each result.
class CalculoIMC : public engine::ComponentOf<CalculoIMC> {
 public:
  static constexpr std::string_view kTypeName = "CalculoIMC";
  // The height of the last index worked out, in centimetres (0: none yet in this run); the
  // diary classes a weight with it.
  static int alturaInformada;

  engine::Label* peso = nullptr;
  engine::Label* altura = nullptr;
  engine::Label* resultado = nullptr;
  engine::Dropdown* Gender = nullptr;
  engine::SceneObject* setaTransform = nullptr;
  float ANGULO_MIN = 180;
  float ANGULO_MAX = 0;
  float valorImcMaximo = 31;
  float valorImc = 0;

  void awake() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void CalculaIMC();
  float GetRotacaoIMC() const;

  // Two decimals, halves to the even neighbour, as the index is shown and assessed.
  static double arredonda(double valor);

 private:
  bool calcula(const std::string& textoPeso, const std::string& textoAltura);
  void avalia(double imc);
};
