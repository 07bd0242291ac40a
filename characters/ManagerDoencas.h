#pragma once

#include <string>
#include <string_view>

#include "characters/ToqueEm3D.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/SceneObject.h"

// The viewer of one disease model over its printed page: an information panel whose page
// (about, symptoms, treatment) the 3D buttons swap, a first yes button that moves on to the
// augmented page and shows the overlay, and a second one that hides the panel and brings up
// the models. resetaStatus puts it back to the information state, the panel's visibility
// aside.
//
//   auto& viewer = modelo.addComponent<ManagerDoencas>();
//   viewer.painel = &painel;
//   viewer.mtSobre = sobre;  // plus the other pages, the yes buttons, canvas, hpv and penis
class ManagerDoencas : public ToqueEm3D<ManagerDoencas> {
 public:
  static constexpr std::string_view kTypeName = "ManagerDoencas";

  engine::SceneObject* painel = nullptr;
  engine::MaterialPtr mtSobre;
  engine::MaterialPtr mtSintomas;
  engine::MaterialPtr mtTratamento;
  engine::MaterialPtr mtRA;
  engine::SceneObject* btSimRA1 = nullptr;
  engine::SceneObject* btSimRA2 = nullptr;
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* hpv = nullptr;
  engine::SceneObject* penis = nullptr;

  void update() override;
  void dump(engine::Json& out) const override;

  void verificaCollider(const std::string& tag);
  void resetaStatus();

 private:
  void pagina(const engine::MaterialPtr& material);
};
