#include "online/GerenciadorPreAtendimento.h"

#include <nlohmann/json.hpp>

#include "health/GerenciadorAguaCafe.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Text.h"

namespace {

// Characters, not bytes: a transcript with accents is as long as it reads.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

void GerenciadorPreAtendimento::awake() {
  StartAlt();
}

void GerenciadorPreAtendimento::StartAlt() {
  if (GerenciadorAguaCafe::idPreatendimento == "_") return;
  GerenciadorAguaCafe::idPreatendimentoDt = "null";
  BuscaAudio();
}

void GerenciadorPreAtendimento::update() {
  if (!ObjRootGoogleSearch) return;
  bool aberto = ObjRootGoogleSearch->activeInHierarchy();
  if (aberto) aguardaPainelGoogleFechar = true;
  if (!aguardaPainelGoogleFechar || aberto) return;
  if (codigo && characterCount(engine::trimmed(codigo->text())) > 2) {
    BuscaPreAtendimento();
    ApagaObjAnterior();
  }
  aguardaPainelGoogleFechar = false;
}

void GerenciadorPreAtendimento::BuscaPreAtendimento() {
  if (Obj_OK) Obj_OK->setActive(false);
  if (ObjList) ObjList->setActive(true);
  protocolo().GetPreAtendimento(codigo ? codigo->text() : std::string(),
                                [this](const PreAtendimento& topicos) { montaLista(topicos); });
  GerenciadorAguaCafe::idPreatendimento = "_";
  GerenciadorAguaCafe::idPreatendimentoDt = "_";
  ClickTinyButtonSound();
}

void GerenciadorPreAtendimento::ApagaObjAnterior() {
  if (!ObjParent) return;
  for (const auto& filho : ObjParent->children()) {
    engine().log().info(filho->name());
    if (filho->name().find("Clone") != std::string::npos) engine().destroy(*filho);
  }
}

void GerenciadorPreAtendimento::montaLista(const PreAtendimento& topicos) {
  if (!ObjParent || !ObjRootPosic || !ObjListaBt) {
    engine().log().error("GerenciadorPreAtendimento: the topic list is not set up");
    return;
  }
  auto n = static_cast<std::int32_t>(topicos.preAtendimentos.size());
  if (auto* rect = ObjParent->getComponent<engine::RectTransform>())
    rect->setSize({299.5f, static_cast<float>(n * 50) + 459.87f});
  const engine::Vector3& p = ObjRootPosic->localPosition();
  ObjRootPosic->setLocalPosition({p.x, -1000, p.z});
  for (const auto& topico : topicos.preAtendimentos) {
    auto& copia = engine().instantiate(*ObjListaBt, ObjParent);
    copia.setActive(true);
    if (auto* titulo = copia.getComponentInChildren<engine::Label>())
      titulo->setText(topico.titulo);
    auto* botao = copia.getComponentInChildren<engine::Button>();
    auto* id = botao ? botao->object().getComponentInChildren<engine::Label>() : nullptr;
    if (id) id->setText(std::to_string(topico.id));
    copia.setLocalScale({1, 1, 1});
  }
}

void GerenciadorPreAtendimento::BtSim() {
  responde('1');
}

void GerenciadorPreAtendimento::BtNao() {
  responde('0');
}

void GerenciadorPreAtendimento::responde(char resposta) {
  ClickTinyButtonSound();
  if (fimPA) return;
  std::string& caminho = GerenciadorAguaCafe::idPreatendimentoDt;
  caminho = caminho == "null" ? std::string(1, resposta) : caminho + resposta;
  if (resposta == '1') BuscaPreAtendimentoDt();
  BuscaAudio();
}

void GerenciadorPreAtendimento::Pergunta() {
  ClickTinyButtonSound();
  BuscaAudio();
}

void GerenciadorPreAtendimento::Recomecar() {
  ClickTinyButtonSound();
  GerenciadorAguaCafe::idPreatendimentoDt = "null";
  BuscaAudio();
  fimPA = false;
}

void GerenciadorPreAtendimento::BuscaPreAtendimentoDt() {
  protocolo().GetPreAtendimentoDt([this] { fimPA = true; });
}

void GerenciadorPreAtendimento::BuscaAudio() {
  protocolo().GetAudio([this](engine::AudioClipPtr clip) { tocaPasso(std::move(clip)); });
}

void GerenciadorPreAtendimento::tocaPasso(engine::AudioClipPtr clip) {
  if (!audio) return;
  audio->clip = std::move(clip);
  audio->play();
}

void GerenciadorPreAtendimento::ClickTinyButtonSound() {
  if (audioSourceEffect) {
    audioSourceEffect->clip = audioTinyButtonClick;
    audioSourceEffect->play();
    engine().log().info("audioSourceEffect");
    return;
  }
  if (!audio) return;
  audio->clip = audioTinyButtonClick;
  audio->play();
  engine().log().info("audioTinyButtonClick");
}

void GerenciadorPreAtendimento::dump(engine::Json& out) const {
  out = {{"aguardaPainelGoogleFechar", aguardaPainelGoogleFechar}, {"fimPA", fimPA}};
}
