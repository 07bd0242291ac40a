#include "core/AjustesAcessibilidade.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

void AjustesAcessibilidade::start() {
  preferencias_ = Preferencias::load(engine());
  mostra();
}

void AjustesAcessibilidade::btLegendas() {
  preferencias_.legendas = !preferencias_.legendas;
  preferencias_.save(engine());
  mostra();
}

void AjustesAcessibilidade::mostra() {
  if (!txLegendas) return;
  txLegendas->setText(std::string(preferencias_.legendas ? kLegendasLigadas : kLegendasDesligadas));
}

void AjustesAcessibilidade::dump(engine::Json& out) const {
  out["legendas"] = preferencias_.legendas;
}
