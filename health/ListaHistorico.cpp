#include "health/ListaHistorico.h"

#include "health/ArquivoMedidas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/RectTransform.h"

namespace {

engine::RectTransform& retangulo(engine::SceneObject& objeto) {
  if (auto* rect = objeto.getComponent<engine::RectTransform>()) return *rect;
  return objeto.addComponent<engine::RectTransform>();
}

void preencheLinha(engine::SceneObject& linha, const ActData& entrada,
                   const ListaHistorico::Linhas& linhas) {
  if (auto* valor = linha.getComponent<engine::Label>()) {
    valor->text = entrada.medida + linhas.unidade;
    if (linhas.tamanhoFonte > 0) valor->fontSize = linhas.tamanhoFonte;
  }
  if (linha.childCount() == 0) return;
  if (auto* quando = linha.child(0).getComponentInChildren<engine::Label>(true))
    quando->text = entrada.datahora;
}

}  // namespace

void ListaHistorico::preenche(engine::Engine& engine, const std::filesystem::path& arquivo,
                              const Linhas& linhas, GameData& gameData2) {
  if (!linhas.contentH || !linhas.textoprefab) {
    engine.log().error("history list without its content or row template");
    return;
  }
  auto& conteudo = retangulo(*linhas.contentH);
  conteudo.size = {0, kAlturaLinha};
  if (!ArquivoMedidas::existe(arquivo)) return;
  auto lido = ArquivoMedidas::ler(arquivo);
  if (!lido) {
    engine.log().error("history not shown: " + lido.error().message);
    return;
  }
  gameData2 = std::move(*lido);
  const std::size_t total = gameData2.data ? gameData2.data->size() : 0;
  engine.log().error(std::to_string(total));
  for (std::size_t i = total; i-- > 0;) {
    const ActData& entrada = (*gameData2.data)[i];
    engine.log().warning(entrada.medida);
    auto& linha = engine.instantiate(*linhas.textoprefab, linhas.contentH);
    preencheLinha(linha, entrada, linhas);
    linha.setActive(true);
    conteudo.size.y += kAlturaLinha;
  }
}

void ListaHistorico::limpa(engine::SceneObject* contentH) {
  if (!contentH) return;
  for (const auto& linha : contentH->children())
    contentH->engine().destroy(*linha);
}
