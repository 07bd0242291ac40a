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

// Blood pressure measured at home (self-measurement or home monitoring), same guideline: the
// threshold is 130/80 mmHg, lower than the office one. Values in the guideline's stage 3 (from
// 180/110) are named apart, since they call for an action now.
constexpr const char* kFontePressaoEmCasa =
    "o limite para medidas em casa (130/80 mmHg) das Diretrizes Brasileiras de Hipertensão "
    "Arterial 2020 (SBC)";
constexpr std::array<Faixa, 3> kSistolicaEmCasa = {
    {{130, "normal", 0}, {180, "alta", 1}, {kSemLimite, "muito alta", 3}}};
constexpr std::array<Faixa, 3> kDiastolicaEmCasa = {
    {{80, "normal", 0}, {110, "alta", 1}, {kSemLimite, "muito alta", 3}}};

// Glucose: Diretriz da Sociedade Brasileira de Diabetes 2023. Below 70 mg/dL is hypoglycaemia,
// below 54 its clinically significant level, whatever the moment. Fasting (8 h or more): normal
// below 100, pre-diabetes 100 to 125, diabetes from 126. Two hours after eating, the guideline's
// 2-hour figures: normal below 140, raised 140 to 199, 200 and above high. Before a meal (not a
// fast), the guideline's target before meals, below 130. At any time, 200 and above is high.
constexpr const char* kFonteGlicose = "a Diretriz da Sociedade Brasileira de Diabetes 2023";
constexpr std::array<Faixa, 5> kGlicose = {{{54, "muito abaixo do normal (hipoglicemia)", 3},
                                            {70, "abaixo do normal (hipoglicemia)", 2},
                                            {100, "normal", 0},
                                            {126, "pré-diabetes", 1},
                                            {kSemLimite, "diabetes", 2}}};
constexpr std::array<Faixa, 4> kGlicoseAntesDaRefeicao = {
    {{54, "muito abaixo do normal (hipoglicemia)", 3},
     {70, "abaixo do normal (hipoglicemia)", 2},
     {130, "dentro da meta antes da refeição", 0},
     {kSemLimite, "acima da meta antes da refeição", 1}}};
constexpr std::array<Faixa, 5> kGlicoseDepoisDaRefeicao = {
    {{54, "muito abaixo do normal (hipoglicemia)", 3},
     {70, "abaixo do normal (hipoglicemia)", 2},
     {140, "normal", 0},
     {200, "acima do normal", 1},
     {kSemLimite, "alta", 2}}};
constexpr std::array<Faixa, 4> kGlicoseAleatoria = {
    {{54, "muito abaixo do normal (hipoglicemia)", 3},
     {70, "abaixo do normal (hipoglicemia)", 2},
     {200, "abaixo de 200 mg/dL", 0},
     {kSemLimite, "alta", 2}}};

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

ClassificacaoMedida::Categoria ClassificacaoMedida::pressaoEmCasa(double sistolica,
                                                                  double diastolica) {
  const std::size_t maior =
      std::max(indice(kSistolicaEmCasa, sistolica), indice(kDiastolicaEmCasa, diastolica));
  return {kSistolicaEmCasa[maior].nome, kFontePressaoEmCasa, kSistolicaEmCasa[maior].afastamento};
}

ClassificacaoMedida::Categoria ClassificacaoMedida::glicoseJejum(double mgdl) {
  return glicose(MomentoGlicose::Jejum, mgdl);
}

ClassificacaoMedida::Categoria ClassificacaoMedida::glicose(MomentoGlicose momento, double mgdl) {
  switch (momento) {
    case MomentoGlicose::Jejum:
      return categoria(kGlicose, mgdl, kFonteGlicose);
    case MomentoGlicose::AntesDaRefeicao:
      return categoria(kGlicoseAntesDaRefeicao, mgdl, kFonteGlicose);
    case MomentoGlicose::DepoisDaRefeicao:
      return categoria(kGlicoseDepoisDaRefeicao, mgdl, kFonteGlicose);
    case MomentoGlicose::Aleatoria:
      break;
  }
  return categoria(kGlicoseAleatoria, mgdl, kFonteGlicose);
}

ClassificacaoMedida::Categoria ClassificacaoMedida::batimentosRepouso(double bpm) {
  return categoria(kBatimentos, bpm, kFonteBatimentos);
}

ClassificacaoMedida::Categoria ClassificacaoMedida::imc(double indiceMassa) {
  return categoria(kImc, indiceMassa, kFonteImc);
}

std::optional<ClassificacaoMedida::Categoria> ClassificacaoMedida::de(
    LeituraMedida::Tipo tipo, const LeituraMedida::Valor& valor, const Contexto& contexto) {
  const TipoDeMedida* especie = TipoDeMedida::de(tipo);
  if (!especie || !especie->classe) return std::nullopt;
  return especie->classe(valor, contexto);
}

std::optional<ClassificacaoMedida::Categoria> ClassificacaoMedida::de(
    LeituraMedida::Tipo tipo, const LeituraMedida::Valor& valor) {
  return de(tipo, valor, Contexto{});
}
