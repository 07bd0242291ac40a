#include "health/ClassificacaoLeitura.h"

#include "health/CalculoIMC.h"
#include "health/ClassificacaoMedida.h"
#include "health/GerenciadorMedidas.h"
#include "health/TipoDeMedida.h"

namespace {

std::optional<ClassificacaoMedida::Categoria> categoria(LeituraMedida::Tipo tipo,
                                                        const std::string& medida, int alturaCm) {
  auto valor = LeituraMedida::valor(tipo, medida);
  if (!valor) return std::nullopt;
  return ClassificacaoMedida::de(tipo, *valor, alturaCm);
}

}  // namespace

std::string ClassificacaoLeitura::texto(const TipoDeMedida& especie, const std::string& atual,
                                        const std::string& ultimo, int alturaCm) {
  if (especie.pedeAltura && alturaCm <= 0)
    return "Informe sua altura na calculadora de IMC para ver a classe do seu peso.";
  const auto agora = categoria(especie.tipo, atual, alturaCm);
  const auto antes = categoria(especie.tipo, ultimo, alturaCm);
  if (!agora && !antes) return {};
  std::string linha;
  if (agora) linha = "Valor escolhido: " + agora->nome;
  if (antes) linha += std::string(linha.empty() ? "" : " · ") + "Último registro: " + antes->nome;
  const std::string& fonte = agora ? agora->fonte : antes->fonte;
  return linha + "\nSegundo " + fonte + "; não é um diagnóstico.";
}

void ClassificacaoLeitura::update() {
  if (!diario || !classificacao) return;
  const std::string atual =
      diario->valorComposto ? diario->medida2 + "/" + diario->medida : diario->medida;
  // The list read last is stale once an erase has emptied the shown list.
  const auto& entradas = diario->gameData2.data;
  const bool listado = diario->contentH && diario->contentH->childCount() > 0;
  const std::string ultimo =
      listado && entradas && !entradas->empty() ? entradas->back().medida : "";
  const int altura = CalculoIMC::alturaInformada;
  const std::string chave = std::to_string(GerenciadorMedidas::tipoParamscene) + "|" + atual + "|" +
                            ultimo + "|" + std::to_string(altura);
  if (chave == chave_) return;
  chave_ = chave;
  const TipoDeMedida* especie =
      TipoDeMedida::da(TipoDeMedida::Tela::Diario, GerenciadorMedidas::tipoParamscene);
  classificacao->setText(especie ? texto(*especie, atual, ultimo, altura) : "");
}
