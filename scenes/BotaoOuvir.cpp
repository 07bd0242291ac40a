#include "scenes/BotaoOuvir.h"

#include <memory>

#include "scenes/SceneKit.h"

namespace scene_kit {

LeituraEmVoz& botaoOuvir(engine::SceneObject& parent, std::string name,
                         std::vector<engine::Label*> textos, engine::SceneObject* area) {
  // The binding is made before the component it calls, which lives on the button itself.
  auto alvo = std::make_shared<LeituraEmVoz*>(nullptr);
  auto& botao = button(parent, std::move(name), std::string(LeituraEmVoz::kOuvir),
                       "LeituraEmVoz.btLerEmVoz()", [alvo] { (*alvo)->btLerEmVoz(); });
  auto& leitura = botao.object().addComponent<LeituraEmVoz>();
  *alvo = &leitura;
  leitura.textos = std::move(textos);
  leitura.area = area;
  leitura.txBotao = &caption(botao, "txOuvir");
  return leitura;
}

}  // namespace scene_kit
