#include "core/LeituraEmVoz.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RichText.h"
#include "platform/speech/TextToSpeech.h"

void LeituraEmVoz::btLerEmVoz() {
  auto* leitor = engine().service<speech::TextToSpeech>();
  if (!leitor) return;
  if (lendo()) {
    leitor->stop();
    lido_.clear();
    return;
  }
  lido_ = texto();
  if (lido_.empty()) return;
  leitor->speak(lido_);
}

bool LeituraEmVoz::lendo() const {
  auto* leitor = engine().service<speech::TextToSpeech>();
  return leitor && !lido_.empty() && leitor->speaking() && leitor->text() == lido_;
}

namespace {

bool legendaDeBotao(const engine::Label& rotulo) {
  const engine::SceneObject* pai = rotulo.object().parent();
  return pai && pai->getComponent<engine::Button>();
}

void junta(std::string& junto, const engine::Label& rotulo) {
  if (!rotulo.object().activeInHierarchy() || rotulo.text().empty()) return;
  if (!junto.empty()) junto += '\n';
  // The words, not the markup that styles them.
  for (const auto& trecho : engine::parseRichText(rotulo.text(), rotulo.richText()))
    junto += trecho.text;
}

}  // namespace

std::string LeituraEmVoz::texto() const {
  std::string junto;
  for (const engine::Label* rotulo : textos) {
    if (rotulo) junta(junto, *rotulo);
  }
  if (!area) return junto;
  for (const engine::Label* rotulo : area->getComponentsInChildren<engine::Label>()) {
    if (!legendaDeBotao(*rotulo)) junta(junto, *rotulo);
  }
  return junto;
}

void LeituraEmVoz::update() {
  if (!txBotao) return;
  std::string_view legenda = lendo() ? kParar : kOuvir;
  if (txBotao->text() != legenda) txBotao->setText(std::string(legenda));
}

void LeituraEmVoz::onDestroy() {
  if (!lendo()) return;
  engine().service<speech::TextToSpeech>()->stop();
}

void LeituraEmVoz::dump(engine::Json& out) const {
  out["lendo"] = lendo() ? lido_ : "";
}
