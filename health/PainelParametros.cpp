#include "health/PainelParametros.h"

#include <nlohmann/json.hpp>

#include "health/AlertaLeitura.h"
#include "health/GerenciadorMedidas.h"
#include "health/ManagerParans.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/Engine.h"

void PainelParametros::start() {
  if (btParametros)
    btParametros->setActive(GerenciadorMedidas::tipoParamscene == ManagerParans::especie().posicao);
}

void PainelParametros::update() {
  if (!tela || !alerta || tela->batimentos == alertado_) return;
  alertado_ = tela->batimentos;
  // 0 is the panel's "no rate set yet".
  const auto aviso = alertado_ > 0
                         ? AlertaLeitura::de(ManagerParans::especie().tipo, {static_cast<double>(alertado_), {}})
                         : std::nullopt;
  alerta->setText(AlertaLeitura::texto(aviso));
}

void PainelParametros::btAbrir() {
  if (painel_ || !criaPainel) return;
  painel_ = &criaPainel();
}

void PainelParametros::btFechar() {
  if (!painel_) return;
  engine().destroy(*painel_);
  painel_ = nullptr;
  tela = nullptr;
  alerta = nullptr;
  alertado_ = -1;
  if (!diario) return;
  diario->destroyChildren();
  diario->LoadGameData();
}

void PainelParametros::dump(engine::Json& out) const {
  out = {{"aberto", aberto()}};
}
