#include "ar/SlidersDosModelos.h"

#include <algorithm>
#include <nlohmann/json.hpp>

void SlidersDosModelos::update() {
  if (!painel) return;
  const bool algum = std::any_of(modelos.begin(), modelos.end(), [](engine::SceneObject* modelo) {
    return modelo && modelo->activeInHierarchy();
  });
  if (painel->activeSelf() != algum) painel->setActive(algum);
}

void SlidersDosModelos::dump(engine::Json& out) const {
  out = {{"mostrando", painel && painel->activeSelf()}};
}
