#include "core/LegendaFala.h"

#include <nlohmann/json.hpp>

#include "core/Preferencias.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"

void LegendaFala::start() {
  ligada_ = Preferencias::load(engine()).legendas;
}

void LegendaFala::update() {
  std::string_view frase = ligada_ ? fraseAtual() : std::string_view{};
  if (txLegenda && txLegenda->text() != frase) txLegenda->setText(std::string(frase));
  if (painelLegenda && painelLegenda->activeSelf() == frase.empty())
    painelLegenda->setActive(!frase.empty());
}

std::string_view LegendaFala::fraseAtual() {
  std::string_view frase;
  engine().forEachObject([&](engine::SceneObject& objeto) {
    if (!frase.empty() || !objeto.activeInHierarchy()) return;
    auto* fonte = objeto.getComponent<engine::AudioSource>();
    if (!fonte || !fonte->isPlaying() || !fonte->clip) return;
    std::string_view nome = fonte->clip->name;
    auto barra = nome.rfind('/');
    if (barra == std::string_view::npos) return;
    if (const Legendas* legendas = legendasDa(nome.substr(0, barra)))
      frase = legendas->at(nome.substr(barra + 1), fonte->time());
  });
  return frase;
}

const Legendas* LegendaFala::legendasDa(std::string_view pasta) {
  auto lida = pastas_.find(pasta);
  if (lida == pastas_.end()) {
    std::optional<Legendas> legendas;
    const std::string recurso = std::string(pasta) + "/Legendas";
    if (engine().resources().locate(recurso, {".txt"})) legendas = carrega(recurso);
    lida = pastas_.emplace(std::string(pasta), std::move(legendas)).first;
  }
  return lida->second ? &*lida->second : nullptr;
}

std::optional<Legendas> LegendaFala::carrega(const std::string& recurso) {
  auto texto = engine().resources().loadText(recurso);
  if (!texto) {
    engine().log().error(texto.error().message);
    return std::nullopt;
  }
  auto legendas = Legendas::parse(*texto, recurso);
  if (!legendas) {
    engine().log().error(legendas.error().message);
    return std::nullopt;
  }
  return std::move(*legendas);
}

void LegendaFala::dump(engine::Json& out) const {
  out["ligada"] = ligada_;
  out["legenda"] = txLegenda ? txLegenda->text() : "";
}
