#include "health/PainelParametros.h"

#include <nlohmann/json.hpp>

#include "health/GerenciadorMedidas.h"
#include "health/ManagerParans.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/Engine.h"

void PainelParametros::start() {
  if (btParametros)
    btParametros->setActive(GerenciadorMedidas::tipoParamscene == ManagerParans::especie().posicao);
}

void PainelParametros::btAbrir() {
  if (painel_ || !criaPainel) return;
  painel_ = &criaPainel();
}

void PainelParametros::btFechar() {
  if (!painel_) return;
  engine().destroy(*painel_);
  painel_ = nullptr;
  if (!diario) return;
  diario->destroyChildren();
  diario->LoadGameData();
}

void PainelParametros::dump(engine::Json& out) const {
  out = {{"aberto", aberto()}};
}
