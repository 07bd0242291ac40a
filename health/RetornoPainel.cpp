#include "health/RetornoPainel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace {

// Closer than this the panel is in place: less than a pixel.
constexpr float kEncaixe = 0.5f;

}  // namespace

void RetornoPainel::update() {
  engine::Vector3 posicao = object().localPosition();
  const float distancia = posicao.y - posicaoRepouso;
  if (distancia == 0) return;
  const auto dt = static_cast<float>(engine().clock().deltaTime());
  const float resto = distancia * std::exp(-velocidade * dt);
  posicao.y = std::abs(resto) < kEncaixe ? posicaoRepouso : posicaoRepouso + resto;
  object().setLocalPosition(posicao);
}

void RetornoPainel::dump(engine::Json& out) const {
  out = {{"posicaoRepouso", posicaoRepouso}, {"velocidade", velocidade}};
}
