#include "characters/ManagerDoencas.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Picking.h"
#include "platform/engine/Renderer.h"

namespace {

void mostra(std::initializer_list<std::pair<engine::SceneObject*, bool>> objetos) {
  for (const auto& [objeto, ativo] : objetos) {
    if (objeto) objeto->setActive(ativo);
  }
}

}  // namespace

void ManagerDoencas::update() {
  RayCast2D();
}

void ManagerDoencas::verificaCollider(const std::string& tag) {
  engine().log().error(tag);
  if (tag == "btSim") {
    pagina(mtRA);
    mostra({{btSimRA2, true}, {btSimRA1, false}, {canvas, true}});
  }
  if (tag == "btSim2")
    mostra({{painel, false},
            {btSimRA2, false},
            {btSimRA1, false},
            {canvas, true},
            {penis, true},
            {hpv, true}});
  if (tag == "btSobre") pagina(mtSobre);
  if (tag == "btSintomas") pagina(mtSintomas);
  if (tag == "btTratamentos") pagina(mtTratamento);
}

void ManagerDoencas::resetaStatus() {
  pagina(mtSobre);
  mostra({{btSimRA2, false}, {btSimRA1, true}, {canvas, false}, {penis, false}, {hpv, false}});
}

void ManagerDoencas::pagina(const engine::MaterialPtr& material) {
  if (!painel) return;
  if (auto* renderer = painel->getComponent<engine::Renderer>()) renderer->material = material;
}

void ManagerDoencas::dump(engine::Json& out) const {
  out = {{"tagObj", tagObj}};
}
