#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/Slider.h"

class GerenciadorMedidas;

// Beside one of the diary's sliders: a field that shows the value the slider holds from the
// moment the screen opens, takes a typed value, and two buttons that step it by one (by a tenth
// for a kind with decimals). Every change goes through the slider, so the diary sees it as a
// move of the slider.
//
//   auto& ajuste = cartao.addComponent<AjusteDeValor>();
//   ajuste.diario = &diario;
//   ajuste.slider = &slider;
//   ajuste.campo = &campo;  // then bind "-" to diminui() and "+" to aumenta()
class AjusteDeValor : public engine::ComponentOf<AjusteDeValor> {
 public:
  static constexpr std::string_view kTypeName = "AjusteDeValor";

  GerenciadorMedidas* diario = nullptr;
  engine::Slider* slider = nullptr;
  engine::InputField* campo = nullptr;
  // Optional: shows the kind's unit beside the field.
  engine::Label* rotuloUnidade = nullptr;

  void awake() override;
  void start() override;
  void update() override;

  void diminui();
  void aumenta();
  // The step of the buttons: 1, or 0.1 for a kind whose values have a decimal.
  float passo() const;

 private:
  void mostra();
  void digitado(const std::string& texto);
  bool editando() const;

  bool mostrando_ = false;
  bool editava_ = false;
};
