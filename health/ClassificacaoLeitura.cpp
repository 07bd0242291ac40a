/*
 * Keeps the diary's class line and urgent advice in step with what is on screen. Each update
 * gathers the kind, the chosen value, the last saved one, the height from CalculoIMC and the
 * chosen moment into a key, and rewrites the labels only when that key changes. The class line
 * comes from texto and the advice from aviso. GerenciadorMedidas::tipoParamscene must be set
 * before start, which decides there whether the moment's drop-down is shown.
 */
#include "health/ClassificacaoLeitura.h"

#include <array>

#include "health/AlertaLeitura.h"
#include "health/CalculoIMC.h"
#include "health/GerenciadorMedidas.h"
#include "health/TipoDeMedida.h"

namespace {

using Momento = ClassificacaoMedida::MomentoGlicose;

struct OpcaoDeMomento {
  Momento momento;
  const char* opcao;
  // Written after "Valor escolhido".
  const char* quando;
};

// The row order is the drop-down's order: row 0 is option 1, since option 0 is the prompt.
// opcoesDeMomento and momentoDaOpcao both rely on it.
constexpr std::array<OpcaoDeMomento, 4> kMomentos = {{
    {Momento::Jejum, "Em jejum (8 horas ou mais sem comer)", "em jejum"},
    {Momento::AntesDaRefeicao, "Antes de uma refeição", "antes da refeição"},
    {Momento::DepoisDaRefeicao, "2 horas após uma refeição", "2 h após a refeição"},
    {Momento::Aleatoria, "Em outro momento (aleatória)", "aleatória"},
}};

std::optional<ClassificacaoMedida::Categoria> categoria(
    LeituraMedida::Tipo tipo, const std::string& medida,
    const ClassificacaoMedida::Contexto& contexto) {
  auto valor = LeituraMedida::valor(tipo, medida);
  if (!valor) return std::nullopt;
  return ClassificacaoMedida::de(tipo, *valor, contexto);
}

// Starts with a space so that it can follow "Valor escolhido" directly, as in "Valor escolhido (em
// jejum): ". Empty without a moment, which leaves the plain wording.
std::string quando(const ClassificacaoMedida::Contexto& contexto) {
  if (!contexto.momento) return {};
  for (const OpcaoDeMomento& m : kMomentos)
    if (m.momento == *contexto.momento) return std::string(" (") + m.quando + ")";
  return {};
}

// Empty when the text cannot be read as a value of this kind, which clears the alert label.
std::string aviso(const TipoDeMedida& especie, const std::string& atual) {
  auto valor = LeituraMedida::valor(especie.tipo, atual);
  if (!valor) return {};
  return AlertaLeitura::texto(AlertaLeitura::de(especie.tipo, *valor));
}

}  // namespace

std::vector<std::string> ClassificacaoLeitura::opcoesDeMomento() {
  std::vector<std::string> opcoes{"Quando você mediu? Toque para escolher"};
  for (const OpcaoDeMomento& m : kMomentos)
    opcoes.emplace_back(m.opcao);
  return opcoes;
}

// Option 1 gives Jejum and 4 gives Aleatoria; the prompt (0) and numbers outside the list give
// nothing.
std::optional<ClassificacaoMedida::MomentoGlicose> ClassificacaoLeitura::momentoDaOpcao(int opcao) {
  if (opcao < 1 || opcao > static_cast<int>(kMomentos.size())) return std::nullopt;
  return kMomentos[static_cast<std::size_t>(opcao - 1)].momento;
}

std::string ClassificacaoLeitura::texto(const TipoDeMedida& especie, const std::string& atual,
                                        const std::string& ultimo,
                                        const ClassificacaoMedida::Contexto& contexto) {
  // Asked for even before a value is set, because the last saved weight needs the height too.
  if (especie.pedeAltura && contexto.alturaCm <= 0)
    return "Informe sua altura na calculadora de IMC para ver a classe do seu peso.";
  // Asked for only once a value is set: a saved glucose is not classed, so until then there is
  // nothing to class.
  if (especie.pedeMomento && !atual.empty() && !contexto.momento)
    return "Escolha quando a glicose foi medida para ver a classe do valor.";
  const auto agora = categoria(especie.tipo, atual, contexto);
  // A saved glucose kept no moment, and the moment chosen now is not its own.
  const auto antes = especie.pedeMomento ? std::nullopt : categoria(especie.tipo, ultimo, contexto);
  if (!agora && !antes) return {};
  std::string linha;
  if (agora) linha = "Valor escolhido" + quando(contexto) + ": " + agora->nome;
  if (antes) linha += std::string(linha.empty() ? "" : " · ") + "Último registro: " + antes->nome;
  // The return above ensures that antes holds a category whenever agora does not.
  const std::string& fonte = agora ? agora->fonte : antes->fonte;
  return linha + "\nSegundo " + fonte + "; não é um diagnóstico.";
}

void ClassificacaoLeitura::start() {
  const TipoDeMedida* especie =
      TipoDeMedida::da(TipoDeMedida::Tela::Diario, GerenciadorMedidas::tipoParamscene);
  if (momentoObj) momentoObj->setActive(especie && especie->pedeMomento);
}

void ClassificacaoLeitura::update() {
  if (!diario || !classificacao) return;
  std::string atual;
  // A composite value is joined with medida2 first, giving the stored form "120/80".
  if (diario->valorEscolhido())
    atual = diario->valorComposto ? diario->medida2 + "/" + diario->medida : diario->medida;
  // The list read last is stale once an erase has emptied the shown list.
  const auto& entradas = diario->gameData2.data;
  const bool listado = diario->contentH && diario->contentH->childCount() > 0;
  const std::string ultimo =
      listado && entradas && !entradas->empty() ? entradas->back().medida : "";
  // A screen without the drop-down counts as showing the prompt, so no moment is chosen.
  const int opcao = momento ? momento->value() : 0;
  const ClassificacaoMedida::Contexto contexto{CalculoIMC::alturaInformada, momentoDaOpcao(opcao)};
  // Everything the labels depend on must be in this key, or a change to it would not reach the
  // screen. The bars keep neighbouring parts apart, so "7" and "2" do not read like "72" and an
  // empty text.
  const std::string chave = std::to_string(GerenciadorMedidas::tipoParamscene) + "|" + atual + "|" +
                            ultimo + "|" + std::to_string(contexto.alturaCm) + "|" +
                            std::to_string(opcao);
  // The key contains bars, so it differs from the initial empty chave_ and the first pass writes
  // the labels.
  if (chave == chave_) return;
  chave_ = chave;
  const TipoDeMedida* especie =
      TipoDeMedida::da(TipoDeMedida::Tela::Diario, GerenciadorMedidas::tipoParamscene);
  classificacao->setText(especie ? texto(*especie, atual, ultimo, contexto) : "");
  // Only the value set now can raise an alert; the last saved one is left out.
  if (alerta) alerta->setText(especie ? aviso(*especie, atual) : "");
}
