#pragma once

#include "platform/engine/Component.h"

// Brings its object back into view after a screen has moved it away: every frame the vertical
// position eases towards posicaoRepouso, closing most of the distance within a second.
//
//   root.addComponent<RetornoPainel>();  // on the panel that the guide displaces
class RetornoPainel : public engine::ComponentOf<RetornoPainel> {
 public:
  static constexpr std::string_view kTypeName = "RetornoPainel";

  float posicaoRepouso = 0;
  // How fast the distance shrinks, per second (it falls by e^-velocidade each second).
  float velocidade = 10;

  void update() override;
  void dump(engine::Json& out) const override;
};
