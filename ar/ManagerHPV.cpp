#include "ar/ManagerHPV.h"

#include <nlohmann/json.hpp>

#include "characters/ManagerDoencas.h"
#include "platform/engine/Engine.h"

void ManagerHPV::recebeTrackerFound(const std::string& name, bool ativa) {
  engine().log().info("recebeTrackerFound: " + name);
  struct Modelo {
    const char* alvo;
    engine::SceneObject* objeto;
    ManagerDoencas* viewer;
    const char* rotulo;
  };
  for (const Modelo& modelo :
       {Modelo{"HPV1", HPV1, mHpv1, "HPV1"}, Modelo{"HPV2", HPV2, mHpv2, "HPV2"},
        Modelo{"295_2", HPV3, mHpv3, "HPV3"}}) {
    if (name != modelo.alvo) continue;
    if (modelo.objeto) modelo.objeto->setActive(ativa);
    if (modelo.viewer) modelo.viewer->resetaStatus();
    hpvAtivo = modelo.rotulo;
  }
}

void ManagerHPV::sliderHpv() {
  engine::SceneObject* verrugas = nullptr;
  engine::Slider* slider = nullptr;
  if (hpvAtivo == "HPV1") {
    verrugas = hpvVerrugas1;
    slider = mainSlider1;
  } else if (hpvAtivo == "HPV2") {
    verrugas = hpvVerrugas2;
    slider = mainSlider2;
  } else if (hpvAtivo == "HPV3") {
    verrugas = hpvVerrugas3;
    slider = mainSlider3;
  }
  if (!verrugas || !slider) return;
  float v = slider->value();
  verrugas->setLocalScale({v, v, v});
}

void ManagerHPV::dump(engine::Json& out) const {
  out = {{"hpvAtivo", hpvAtivo}};
}
