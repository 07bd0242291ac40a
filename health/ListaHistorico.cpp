#include "health/ListaHistorico.h"

#include <algorithm>
#include <vector>

#include "health/ArquivoMedidas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/RectTransform.h"

namespace {

engine::RectTransform& retangulo(engine::SceneObject& objeto) {
  if (auto* rect = objeto.getComponent<engine::RectTransform>()) return *rect;
  return objeto.addComponent<engine::RectTransform>();
}

const std::vector<ActData>& entradasDe(const GameData& documento) {
  static const std::vector<ActData> nenhuma;
  return documento.data ? *documento.data : nenhuma;
}

bool completas(engine::Engine& engine, const ListaHistorico::Linhas& linhas) {
  if (linhas.contentH && linhas.textoprefab) return true;
  engine.log().error("history list without its content or row template");
  return false;
}

// What a fill logs: the number of entries, then the newest value, once per fill. A line per
// entry would make a long diary's every change write the whole diary to the log.
void registra(engine::Engine& engine, const std::vector<ActData>& entradas) {
  engine.log().error(std::to_string(entradas.size()));
  if (!entradas.empty()) engine.log().warning(entradas.back().medida);
}

// One row per entry, a row's height more for the empty list's own.
void dimensiona(const ListaHistorico::Linhas& linhas, std::size_t total) {
  retangulo(*linhas.contentH)
      .setSize({0, ListaHistorico::kAlturaLinha * static_cast<float>(total + 1)});
}

void preencheLinha(engine::SceneObject& linha, const ActData& entrada,
                   const ListaHistorico::Linhas& linhas) {
  if (auto* valor = linha.getComponent<engine::Label>()) {
    valor->setText(entrada.medida + linhas.unidade);
    if (linhas.tamanhoFonte > 0) valor->setFontSize(linhas.tamanhoFonte);
  }
  if (linha.childCount() == 0) return;
  if (auto* quando = linha.child(0).getComponentInChildren<engine::Label>(true))
    quando->setText(entrada.datahora);
}

engine::SceneObject& novaLinha(engine::Engine& engine, const ActData& entrada,
                               const ListaHistorico::Linhas& linhas) {
  auto& linha = engine.instantiate(*linhas.textoprefab, linhas.contentH);
  preencheLinha(linha, entrada, linhas);
  linha.setActive(true);
  return linha;
}

void mostraTodas(engine::Engine& engine, const GameData& documento,
                 const ListaHistorico::Linhas& linhas) {
  const auto& entradas = entradasDe(documento);
  registra(engine, entradas);
  for (std::size_t i = entradas.size(); i-- > 0;)
    novaLinha(engine, entradas[i], linhas);
  dimensiona(linhas, entradas.size());
}

// Whether the content holds one live row per entry and nothing else.
bool umaLinhaPorEntrada(const engine::SceneObject& contentH, std::size_t total) {
  const auto& filhos = contentH.children();
  return filhos.size() == total && std::none_of(filhos.begin(), filhos.end(),
                                                [](const auto& f) { return f->pendingDestroy(); });
}

}  // namespace

void ListaHistorico::preenche(engine::Engine& engine, const std::filesystem::path& arquivo,
                              const Linhas& linhas, GameData& gameData2) {
  if (!completas(engine, linhas)) return;
  dimensiona(linhas, 0);
  if (!ArquivoMedidas::existe(arquivo)) return;
  auto lido = ArquivoMedidas::ler(arquivo);
  if (!lido) {
    engine.log().error("history not shown: " + lido.error().message);
    return;
  }
  gameData2 = std::move(*lido);
  mostraTodas(engine, gameData2, linhas);
}

void ListaHistorico::mostraMudanca(engine::Engine& engine, GameData& mostrado, const GameData& novo,
                                   const Linhas& linhas) {
  if (!completas(engine, linhas)) return;
  const auto& antes = entradasDe(mostrado);
  const auto& depois = entradasDe(novo);
  const std::size_t total = antes.size();
  if (!umaLinhaPorEntrada(*linhas.contentH, total) || depois.size() < total ||
      depois.size() > total + 1) {
    limpa(linhas.contentH);
    mostrado = novo;
    mostraTodas(engine, mostrado, linhas);
    return;
  }
  registra(engine, depois);
  if (!mostrado.data) mostrado.data.emplace();
  auto& lista = *mostrado.data;
  // Newest on top: entry i is row total - 1 - i.
  for (std::size_t i = 0; i < total; ++i) {
    if (lista[i] == depois[i]) continue;
    lista[i] = depois[i];
    preencheLinha(linhas.contentH->child(total - 1 - i), lista[i], linhas);
  }
  if (depois.size() > total) {
    lista.push_back(depois.back());
    novaLinha(engine, lista.back(), linhas).setAsFirstSibling();
  }
  if (!novo.data) mostrado.data.reset();
  mostrado.status = novo.status;
  dimensiona(linhas, depois.size());
}

void ListaHistorico::limpa(engine::SceneObject* contentH) {
  if (!contentH) return;
  for (const auto& linha : contentH->children())
    contentH->engine().destroy(*linha);
}
