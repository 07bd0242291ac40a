#include "health/AjusteDeValor.h"

#include <algorithm>
#include <cmath>

#include "health/FormatoRegional.h"
#include "health/GerenciadorMedidas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Text.h"

void AjusteDeValor::awake() {
  if (slider) slider->addValueChangedHandler([this](float) { mostra(); });
  if (campo) campo->addValueChangedHandler([this](const std::string& texto) { digitado(texto); });
}

void AjusteDeValor::start() {
  // The diary has set the kind's range, unit and starting value by now.
  if (rotuloUnidade && diario)
    rotuloUnidade->setText(std::string(engine::trimmed(diario->unidade)));
  if (slider) slider->setKeyStep(passo());
  mostra();
}

void AjusteDeValor::update() {
  // Text left half typed is replaced by the slider's value once the field is left.
  const bool editando = this->editando();
  if (editava_ && !editando) mostra();
  editava_ = editando;
}

float AjusteDeValor::passo() const {
  return diario && diario->isFloat ? 0.1f : 1.0f;
}

void AjusteDeValor::diminui() {
  if (slider) slider->setValue(slider->value() - passo());
}

void AjusteDeValor::aumenta() {
  if (slider) slider->setValue(slider->value() + passo());
}

bool AjusteDeValor::editando() const {
  return campo && engine().selected() == &campo->object();
}

void AjusteDeValor::mostra() {
  if (!slider || !campo || editando()) return;
  const float valor = slider->value();
  std::string texto =
      passo() < 1
          ? FormatoRegional(engine().locale()).umaDecimal(FormatoRegional::comoDecimal(valor))
          : std::to_string(static_cast<long long>(std::trunc(valor)));
  mostrando_ = true;
  campo->setText(std::move(texto));
  mostrando_ = false;
}

void AjusteDeValor::digitado(const std::string& texto) {
  if (mostrando_ || !slider) return;
  std::string numero = texto;
  std::replace(numero.begin(), numero.end(), ',', '.');
  auto valor = engine::parseNumber<float>(numero);
  // A value still being typed ("1" on the way to "120") is taken once it is in range.
  if (!valor || !std::isfinite(*valor) || *valor < slider->minValue() ||
      *valor > slider->maxValue())
    return;
  slider->setValue(*valor);
}
