/*
 * Drives the diary screen for the kind that tipoParamscene selects, so that value must be set
 * before start() runs. start() looks the kind up, fits the sliders, labels, unit and file path to
 * it, and then loads the history. Slider moves keep the current value as bare text in medida and,
 * for a pair, medida2. btGravar appends that text with the local time to a document it has just
 * read again, then hands over to gravaEMostra.
 */
#include "health/GerenciadorMedidas.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "health/ArquivoMedidas.h"
#include "health/FormatoRegional.h"
#include "health/ListaHistorico.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/Engine.h"

namespace {

// Maximum, then minimum, then value: each step notifies the slider's handlers when it moves
// the value, as a user's drag would.
void ajusta(engine::Slider& slider, const TipoDeMedida::Faixa& faixa) {
  slider.setRange(slider.minValue(), faixa.maximo);
  slider.setRange(faixa.minimo, slider.maxValue());
  // The starting value goes in last, once both bounds are the kind's own.
  slider.setValue(faixa.inicial);
}

// An index past the end or a null entry shows nothing, so a kind may go without an image.
void mostra(const std::vector<engine::SceneObject*>& objetos, std::size_t indice) {
  if (indice < objetos.size() && objetos[indice]) objetos[indice]->setActive(true);
}

}  // namespace

std::int32_t GerenciadorMedidas::tipoParamscene = 0;

void GerenciadorMedidas::start() {
  const TipoDeMedida* especie = TipoDeMedida::da(TipoDeMedida::Tela::Diario, tipoParamscene);
  if (!especie) return;
  const TipoDeMedida::Diario& d = especie->diario;
  if (_slider) ajusta(*_slider, d.faixa);
  if (legenda) legenda->setText(d.legenda);
  valorComposto = especie->escrita == LeituraMedida::Escrita::Par;
  if (valorComposto) {
    if (_slider2Obj) _slider2Obj->setActive(true);
    if (_slider2) ajusta(*_slider2, d.faixa2);
  }
  unidade = especie->unidade;
  if (tx_valor) {
    // The title comes after the sliders are set, so it replaces any text their handlers wrote
    // here.
    tx_valor->setText(d.titulo);
    // A size of 0 keeps the label's own font size.
    if (d.fonte) tx_valor->setFontSize(d.fonte);
  }
  isFloat = especie->escrita == LeituraMedida::Escrita::Decimal;
  gameDataProjectFilePath = especie->arquivo;
  mostra(imagensMap, static_cast<std::size_t>(tipoParamscene));
  LoadGameData();
  // Must stay below the slider setup. With an unknown kind start() returns earlier, so
  // valorEscolhido_ can never become true.
  aberto_ = true;
}

void GerenciadorMedidas::update() {
  const auto& input = engine().input();
  if (input.platform() == engine::RuntimePlatform::Android && input.backKeyDown() &&
      engine().activeSceneName() == "Batimentos") {
    btVoltar();
  }
}

// Whole-number kinds drop the fraction instead of rounding: 72.9 gives "72".
std::string GerenciadorMedidas::formata(float valor) const {
  if (isFloat)
    return FormatoRegional(engine().locale()).umaDecimal(FormatoRegional::comoDecimal(valor));
  return std::to_string(static_cast<long long>(std::trunc(valor)));
}

// The second slider holds the number before the slash: medida2 "120" and medida "80" show as
// "120/80" plus the unit.
void GerenciadorMedidas::mostraComposto() {
  if (tx_valor) tx_valor->setText(medida2 + "/" + medida + unidade);
}

// Opening moves the sliders to the kind's starting values; only later moves are the user's.
void GerenciadorMedidas::escolhido() {
  if (aberto_) valorEscolhido_ = true;
}

void GerenciadorMedidas::Slider_changed(float newValue) {
  escolhido();
  // Kept without the unit, because btGravar stores this text and LeituraMedida accepts no unit
  // after the digits.
  medida = formata(newValue);
  if (valorComposto) {
    mostraComposto();
  } else if (tx_valor) {
    tx_valor->setText(medida + unidade);
  }
}

void GerenciadorMedidas::Slider2_changed(float newValue) {
  escolhido();
  medida2 = formata(newValue);
  mostraComposto();
}

void GerenciadorMedidas::btGravar() {
  // Empty until a slider has reported a value, so there is nothing to save yet.
  if (medida.empty()) return;
  if (gameDataProjectFilePath.empty()) {
    engine().log().error("GerenciadorMedidas: no measurement kind " +
                         std::to_string(tipoParamscene) + ", nothing saved");
    return;
  }
  auto lido = loadGameDataObj();
  // Going on after a failed read would save a document without the earlier entries.
  if (!lido) {
    engine().log().error("GerenciadorMedidas: save abandoned: " + lido.error().message);
    avisa(kNaoRegistrada);
    return;
  }
  gameData = std::move(*lido);
  ActData entrada;
  entrada.medida = valorComposto ? medida2 + "/" + medida : medida;
  entrada.datahora = FormatoRegional(engine().locale()).dataHora(engine().clock().localNow());
  ArquivoMedidas::acrescenta(gameData, std::move(entrada));
  gameData.status = 200;
  gravaEMostra();
}

void GerenciadorMedidas::btVoltar() {
  engine().loadScene("principal");
}

ListaHistorico::Linhas GerenciadorMedidas::linhas() const {
  const TipoDeMedida* especie = TipoDeMedida::da(TipoDeMedida::Tela::Diario, tipoParamscene);
  // The kind is looked up again for its font size, which start() does not keep; an unknown kind
  // gives 0.
  return {contentH, textoprefab, unidade, especie ? especie->diario.fonte : 0};
}

void GerenciadorMedidas::dump(engine::Json& out) const {
  out = {{"gameDataProjectFilePath", gameDataProjectFilePath},
         {"unidade", unidade},
         {"valorComposto", valorComposto},
         {"isFloat", isFloat},
         {"medida", medida},
         {"medida2", medida2}};
}
