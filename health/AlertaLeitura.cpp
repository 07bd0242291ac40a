#include "health/AlertaLeitura.h"

namespace {

using Alerta = AlertaLeitura::Alerta;

// Stage 3 of the Diretrizes Brasileiras de Hipertensão Arterial 2020 (SBC) starts at 180
// systolic or 110 diastolic; with symptoms of organ damage it is an emergency.
constexpr double kSistolicaMuitoAlta = 180;
constexpr double kDiastolicaMuitoAlta = 110;
constexpr const char* kFontePressao =
    "as Diretrizes Brasileiras de Hipertensão Arterial 2020 (SBC)";

// Diretriz da Sociedade Brasileira de Diabetes 2023: hypoglycaemia below 70 mg/dL, its level 2
// below 54, treated with 15 g of fast sugar and a new reading after 15 minutes; from 250 mg/dL
// the risk of ketoacidosis is looked for.
constexpr double kHipoglicemia = 70;
constexpr double kHipoglicemiaNivel2 = 54;
constexpr double kGlicoseMuitoAlta = 250;
constexpr const char* kFonteGlicose = "a Diretriz da Sociedade Brasileira de Diabetes 2023";

// The National Early Warning Score 2 (Royal College of Physicians, 2017) gives its highest
// score to a heart rate of 40 bpm or less, or of 131 bpm or more.
constexpr double kBatimentosMuitoBaixos = 40;
constexpr double kBatimentosMuitoAltos = 131;
constexpr const char* kFonteBatimentos =
    "o escore de alerta NEWS2 (Royal College of Physicians, 2017)";

constexpr const char* kRegraDos15 =
    "Coma ou beba agora 15 g de açúcar rápido (1 colher de sopa de açúcar na água ou 150 mL de "
    "suco ou refrigerante comum, não diet) e meça de novo em 15 minutos; se continuar abaixo de "
    "70 mg/dL, repita. Se a pessoa estiver confusa, desmaiada ou não conseguir engolir, não dê "
    "nada pela boca e ligue 192 (SAMU).";

std::optional<Alerta> pressao(const LeituraMedida::Valor& v) {
  if (!v.segundo) return std::nullopt;
  if (v.primeiro < kSistolicaMuitoAlta && *v.segundo < kDiastolicaMuitoAlta) return std::nullopt;
  return Alerta{
      "Pressão muito alta. Sente-se, descanse 5 minutos e meça de novo. Se continuar assim, "
      "procure atendimento médico hoje. Com dor no peito, falta de ar, dor de cabeça forte, "
      "fraqueza, fala enrolada ou visão turva, ligue agora para o 192 (SAMU).",
      kFontePressao};
}

std::optional<Alerta> glicose(double mgdl) {
  if (mgdl < kHipoglicemiaNivel2)
    return Alerta{std::string("Glicose muito baixa. Peça ajuda a alguém por perto. ") + kRegraDos15,
                  kFonteGlicose};
  if (mgdl < kHipoglicemia)
    return Alerta{std::string("Glicose baixa. ") + kRegraDos15, kFonteGlicose};
  if (mgdl < kGlicoseMuitoAlta) return std::nullopt;
  return Alerta{
      "Glicose muito alta. Beba água e meça de novo. Com vômitos, dor na barriga, muita sede, "
      "respiração rápida ou sonolência, procure atendimento médico agora ou ligue 192 (SAMU).",
      kFonteGlicose};
}

std::optional<Alerta> batimentos(double bpm) {
  if (bpm > kBatimentosMuitoBaixos && bpm < kBatimentosMuitoAltos) return std::nullopt;
  return Alerta{
      "Batimentos muito fora da faixa de repouso. Sente-se, descanse 5 minutos e meça de novo. "
      "Se continuar assim, procure atendimento médico. Com dor no peito, falta de ar, tontura ou "
      "desmaio, ligue agora para o 192 (SAMU).",
      kFonteBatimentos};
}

}  // namespace

std::optional<Alerta> AlertaLeitura::de(LeituraMedida::Tipo tipo,
                                        const LeituraMedida::Valor& valor) {
  switch (tipo) {
    case LeituraMedida::Tipo::Pressao:
      return pressao(valor);
    case LeituraMedida::Tipo::Glicose:
      return glicose(valor.primeiro);
    case LeituraMedida::Tipo::Batimentos:
      return batimentos(valor.primeiro);
    default:
      return std::nullopt;
  }
}

std::string AlertaLeitura::texto(const std::optional<Alerta>& alerta) {
  if (!alerta) return {};
  return "O que fazer agora: " + alerta->texto + "\nSegundo " + alerta->fonte + ".";
}
