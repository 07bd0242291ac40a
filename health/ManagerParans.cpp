#include "health/ManagerParans.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "health/ArquivoMedidas.h"
#include "health/FormatoRegional.h"
#include "health/GerenciadorMedidas.h"
#include "health/ListaHistorico.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/Engine.h"

const TipoDeMedida& ManagerParans::especie() {
  return *TipoDeMedida::de(LeituraMedida::Tipo::Batimentos);
}

ManagerParans::ManagerParans() : TelaDoDiario(especie().arquivo) {}

void ManagerParans::start() {
  LoadGameData();
}

void ManagerParans::update() {
  GerenciadorMedidas::tipoParamscene = especie().posicao;
  const auto& input = engine().input();
  if (input.platform() == engine::RuntimePlatform::Android && input.backKeyDown() &&
      engine().activeSceneName() == "Batimentos") {
    btVoltar();
  }
}

void ManagerParans::Slider_changed(float newValue) {
  batimentos = static_cast<std::int32_t>(std::trunc(newValue));
  if (tx_valor) tx_valor->setText(std::to_string(batimentos) + especie().unidade);
}

void ManagerParans::btGravar() {
  if (batimentos == 0) {
    // Nothing is saved, as before; but a press that does nothing must say why.
    avisa(kSemBatimentos);
    return;
  }
  engine().log().error("p1");
  auto lido = loadGameDataObj();
  if (!lido) {
    engine().log().error("ManagerParans: save abandoned: " + lido.error().message);
    avisa(kNaoRegistrada);
    return;
  }
  gameData = std::move(*lido);
  engine().log().error("p2");
  ActData entrada;
  entrada.medida = std::to_string(batimentos);
  entrada.datahora = FormatoRegional(engine().locale()).dataHora(engine().clock().localNow());
  const bool tinhaLista = gameData.data.has_value();
  ArquivoMedidas::acrescenta(gameData, std::move(entrada));
  engine().log().error(tinhaLista ? "p4" : "p3");
  gameData.status = 200;
  gravaEMostra();
}

void ManagerParans::btVoltar() {
  engine().loadScene("principal");
}

ListaHistorico::Linhas ManagerParans::linhas() const {
  return {contentH, textoprefab, especie().unidade};
}

void ManagerParans::dump(engine::Json& out) const {
  out = {{"batimentos", batimentos}, {"gameDataProjectFilePath", gameDataProjectFilePath}};
}
