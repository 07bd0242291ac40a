#include "online/RotuloDoTopico.h"

#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

void RotuloDoTopico::start() {
  engine::SceneObject* titulo = object().find("Titulo");
  engine::SceneObject* rotulo = object().find("Bt/Rotulo");
  auto* origem = titulo ? titulo->getComponent<engine::Label>() : nullptr;
  auto* destino = rotulo ? rotulo->getComponent<engine::Label>() : nullptr;
  if (origem && destino) destino->setText(origem->text());
}
