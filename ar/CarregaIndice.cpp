#include "ar/CarregaIndice.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/RectTransform.h"

std::vector<std::string> CarregaIndice::divideLinhas(std::string_view texto) {
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  while (true) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string_view::npos) {
      linhas.emplace_back(texto.substr(inicio));
      return linhas;
    }
    linhas.emplace_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
}

std::string CarregaIndice::maiusculas(std::string_view texto, const std::string& locale) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(texto.data(), static_cast<int32_t>(texto.size())));
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale regras = icu::Locale::forLanguageTag(locale, status);
  unicode.toUpper(U_SUCCESS(status) ? regras : icu::Locale::getRoot());
  std::string resultado;
  unicode.toUTF8String(resultado);
  return resultado;
}

void CarregaIndice::start() {
  CarregaIndiceFile();
}

void CarregaIndice::dump(engine::Json& out) const {
  out = {
      {"resourceIndice", resourceIndice}, {"AnimaPosition", AnimaPosition}, {"paginas", paginas}};
}

void CarregaIndice::CarregaIndiceFile() {
  if (resourceIndice.empty()) resourceIndice = kIndicePadrao;
  ReadString(resourceIndice);
  ApagaObjAnterior();
  if (!ObjParent || !ObjListaBt) {
    engine().log().error("CarregaIndice: the list or its entry template is not set");
    return;
  }
  const std::string& locale = engine().locale();
  const std::string busca = inputBusca ? maiusculas(inputBusca->text(), locale) : "";
  int entradas = 0;
  for (const std::string& linha : paginas) {
    if (maiusculas(linha, locale).find(busca) == std::string::npos) continue;
    criaEntrada(linha);
    ++entradas;
  }
  avisaSemResultados(entradas == 0 && !paginas.empty());
  if (auto* rect = ObjParent->getComponent<engine::RectTransform>())
    rect->setSize({100.0f, 65.0f * static_cast<float>(entradas) + 200.0f});
  if (NavRoot) AnimaPainel(*NavRoot);
}

std::string CarregaIndice::ReadString(const std::string& arq_texto) {
  auto texto = engine().resources().loadText("Indices/" + arq_texto);
  if (!texto) {
    engine().log().warning("CarregaIndice: " + texto.error().message);
    return texto.error().message;
  }
  paginas = divideLinhas(*texto);
  return *texto;
}

void CarregaIndice::ApagaObjAnterior() {
  if (!ObjParent) return;
  for (const auto& filho : ObjParent->children()) {
    if (filho->name().find("Clone") != std::string::npos) engine().destroy(*filho);
  }
}

void CarregaIndice::AnimaPainel(engine::SceneObject& obj) {
  const engine::Vector3& p = obj.localPosition();
  obj.setLocalPosition({p.x, AnimaPosition, p.z});
}

void CarregaIndice::avisaSemResultados(bool nenhum) {
  if (!txSemResultados) return;
  txSemResultados->object().setActive(nenhum);
  if (nenhum)
    txSemResultados->setText("Nenhum item do sumário contém \u201c" + inputBusca->text() +
                             "\u201d.");
}

void CarregaIndice::criaEntrada(const std::string& linha) {
  engine::SceneObject& copia = engine().instantiate(*ObjListaBt, ObjParent);
  if (auto* texto = copia.getComponentInChildren<engine::Label>(true)) texto->setText(linha);
  if (auto* botao = copia.getComponentInChildren<engine::Button>(true)) {
    if (auto* legenda = botao->object().getComponentInChildren<engine::Label>(true))
      legenda->setText(linha);
  }
  copia.setLocalScale({1, 1, 1});
  // The template is kept hidden in the scene; its copies are the visible entries.
  copia.setActive(true);
}
