#include "health/GerenciadorMedidas.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "health/ArquivoMedidas.h"
#include "health/FormatoRegional.h"
#include "health/ListaHistorico.h"
#include "platform/engine/Engine.h"

namespace {

struct Faixa {
  float minimo;
  float maximo;
  float inicial;
};

struct Tipo {
  const char* titulo;
  const char* legenda;
  const char* unidade;
  const char* arquivo;
  Faixa primeiro;
  bool isFloat;
};

constexpr std::array<Tipo, 4> kTipos = {{
    {"Pressão", "Pressão diastólica (a menor)", " mmHg", "/datapressao.json", {0, 131, 80}, false},
    {"Batimentos", "Batimentos por minuto", " bpm", "/databatimentos.json", {50, 200, 80}, false},
    {"Glicose", "Glicose no sangue", " mg/dL", "/dataclicose.json", {20, 515, 100}, false},
    {"Peso", "Peso do corpo", " kg", "/datapeso.json", {20, 250, 100}, true},
}};
constexpr Faixa kSistolica = {94, 300, 120};
constexpr int kFontePressao = 16;

// Maximum, then minimum, then value: each step notifies the slider's handlers when it moves
// the value, as a user's drag would.
void ajusta(engine::Slider& slider, const Faixa& faixa) {
  slider.setRange(slider.minValue(), faixa.maximo);
  slider.setRange(faixa.minimo, slider.maxValue());
  slider.setValue(faixa.inicial);
}

void mostra(const std::vector<engine::SceneObject*>& objetos, std::size_t indice) {
  if (indice < objetos.size() && objetos[indice]) objetos[indice]->setActive(true);
}

}  // namespace

void GerenciadorMedidas::start() {
  const int tipo = tipoParamscene;
  if (tipo < 0 || tipo >= static_cast<int>(kTipos.size())) return;
  const Tipo& t = kTipos[tipo];
  if (_slider) ajusta(*_slider, t.primeiro);
  if (legenda) legenda->text = t.legenda;
  if (tipo == 0) {
    if (_slider2Obj) _slider2Obj->setActive(true);
    if (_slider2) ajusta(*_slider2, kSistolica);
    valorComposto = true;
  }
  unidade = t.unidade;
  if (tx_valor) {
    tx_valor->text = t.titulo;
    if (tipo == 0) tx_valor->fontSize = kFontePressao;
  }
  isFloat = t.isFloat;
  gameDataProjectFilePath = t.arquivo;
  mostra(imagensMap, static_cast<std::size_t>(tipo));
  LoadGameData();
}

void GerenciadorMedidas::update() {
  const auto& input = engine().input();
  if (input.platform() == engine::RuntimePlatform::Android && input.backKeyDown() &&
      engine().activeSceneName() == "Batimentos") {
    btVoltar();
  }
}

std::string GerenciadorMedidas::formata(float valor) const {
  if (isFloat)
    return FormatoRegional(engine().locale()).umaDecimal(FormatoRegional::comoDecimal(valor));
  return std::to_string(static_cast<long long>(std::trunc(valor)));
}

void GerenciadorMedidas::mostraComposto() {
  if (tx_valor) tx_valor->text = medida2 + "/" + medida + unidade;
}

void GerenciadorMedidas::Slider_changed(float newValue) {
  medida = formata(newValue);
  if (valorComposto) {
    mostraComposto();
  } else if (tx_valor) {
    tx_valor->text = medida + unidade;
  }
}

void GerenciadorMedidas::Slider2_changed(float newValue) {
  medida2 = formata(newValue);
  mostraComposto();
}

void GerenciadorMedidas::btGravar() {
  if (medida.empty()) return;
  if (gameDataProjectFilePath.empty()) {
    engine().log().error("GerenciadorMedidas: no measurement kind " +
                         std::to_string(tipoParamscene) + ", nothing saved");
    return;
  }
  auto lido = loadGameDataObj();
  if (!lido) {
    engine().log().error("GerenciadorMedidas: save abandoned: " + lido.error().message);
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
  return {contentH, textoprefab, unidade, tipoParamscene == 0 ? kFontePressao : 0};
}

void GerenciadorMedidas::dump(engine::Json& out) const {
  out = {{"gameDataProjectFilePath", gameDataProjectFilePath},
         {"unidade", unidade},
         {"valorComposto", valorComposto},
         {"isFloat", isFloat},
         {"medida", medida},
         {"medida2", medida2}};
}
