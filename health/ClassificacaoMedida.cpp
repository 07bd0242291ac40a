#include "health/ClassificacaoMedida.h"

#include <algorithm>
#include <array>
#include <limits>

#include "health/TipoDeMedida.h"

namespace {

constexpr double kSemLimite = std::numeric_limits<double>::infinity();

// An upper bound (exclusive) and the category of the values below it.
struct Faixa {
  double abaixoDe;
  const char* nome;
  int afastamento;
};

// Office blood pressure of adults: Diretrizes Brasileiras de Hipertensão Arterial 2020, Sociedade
// Brasileira de Cardiologia (Arq Bras Cardiol 2021;116(3):516-658). When the systolic
// and diastolic values fall into different categories, the higher one applies.
constexpr const char* kFontePressao = "Diretrizes Brasileiras de Hipertensão Arterial 2020 (SBC)";
constexpr std::array<Faixa, 6> kSistolica = {{{120, "ótima", 0},
                                              {130, "normal", 0},
                                              {140, "pré-hipertensão", 1},
                                              {160, "hipertensão estágio 1", 2},
                                              {180, "hipertensão estágio 2", 3},
                                              {kSemLimite, "hipertensão estágio 3", 4}}};
constexpr std::array<Faixa, 6> kDiastolica = {{{80, "ótima", 0},
                                               {85, "normal", 0},
                                               {90, "pré-hipertensão", 1},
                                               {100, "hipertensão estágio 1", 2},
                                               {110, "hipertensão estágio 2", 3},
                                               {kSemLimite, "hipertensão estágio 3", 4}}};

// Fasting plasma glucose: Diretriz da Sociedade Brasileira de Diabetes 2023 (diagnosis: normal
// below 100, pre-diabetes 100 to 125, diabetes from 126 mg/dL; hypoglycaemia below 70 mg/dL).
constexpr const char* kFonteGlicose = "Diretriz da Sociedade Brasileira de Diabetes 2023";
constexpr std::array<Faixa, 4> kGlicose = {{{70, "abaixo do normal (hipoglicemia)", 2},
                                            {100, "normal", 0},
                                            {126, "pré-diabetes", 1},
                                            {kSemLimite, "diabetes", 2}}};

// Resting heart rate of adults: 60 to 100 bpm is the usual adult range (American Heart
// Association); the lower bound here is 50, where the diary's slider starts, since 50 to 59 is
// common in fit adults. Rates are whole beats, so 100 is still inside.
constexpr const char* kFonteBatimentos = "faixa de repouso de adultos, 50 a 100 bpm";
constexpr std::array<Faixa, 3> kBatimentos = {{{50, "abaixo da faixa de repouso", 1},
                                               {101, "dentro da faixa de repouso", 0},
                                               {kSemLimite, "acima da faixa de repouso", 1}}};

// Body-mass index of adults, the classes that the BMI screen uses: World Health Organization,
// Obesity: preventing and managing the global epidemic (TRS 894, 2000), as adopted by ABESO.
constexpr const char* kFonteImc = "classificação do IMC da OMS (ABESO)";
constexpr std::array<Faixa, 4> kImc = {{{18.5, "abaixo do peso", 1},
                                        {25, "peso normal", 0},
                                        {30, "excesso de peso", 1},
                                        {kSemLimite, "obesidade", 2}}};

template <std::size_t N>
std::size_t indice(const std::array<Faixa, N>& faixas, double valor) {
  std::size_t i = 0;
  while (i + 1 < N && valor >= faixas[i].abaixoDe)
    ++i;
  return i;
}

template <std::size_t N>
ClassificacaoMedida::Categoria categoria(const std::array<Faixa, N>& faixas, double valor,
                                         const char* fonte) {
  const Faixa& faixa = faixas[indice(faixas, valor)];
  return {faixa.nome, fonte, faixa.afastamento};
}

}  // namespace

ClassificacaoMedida::Categoria ClassificacaoMedida::pressao(double sistolica, double diastolica) {
  const std::size_t maior =
      std::max(indice(kSistolica, sistolica), indice(kDiastolica, diastolica));
  return {kSistolica[maior].nome, kFontePressao, kSistolica[maior].afastamento};
}

ClassificacaoMedida::Categoria ClassificacaoMedida::glicoseJejum(double mgdl) {
  return categoria(kGlicose, mgdl, kFonteGlicose);
}

ClassificacaoMedida::Categoria ClassificacaoMedida::batimentosRepouso(double bpm) {
  return categoria(kBatimentos, bpm, kFonteBatimentos);
}

ClassificacaoMedida::Categoria ClassificacaoMedida::imc(double indiceMassa) {
  return categoria(kImc, indiceMassa, kFonteImc);
}

std::optional<ClassificacaoMedida::Categoria> ClassificacaoMedida::de(
    LeituraMedida::Tipo tipo, const LeituraMedida::Valor& valor, int alturaCm) {
  const TipoDeMedida* especie = TipoDeMedida::de(tipo);
  if (!especie || !especie->classe) return std::nullopt;
  return especie->classe(valor, alturaCm);
}
