/*
 * Checks the advice shown for readings that call for action at once. The first test feeds
 * AlertaLeitura directly with values on both sides of its limits; the others set sliders on the
 * diary and on the heart-rate panel and read the alert label there. In the direct test an empty
 * text stands for no alert, and on the screens the label is then empty as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "health/AlertaLeitura.h"
#include "health/LeituraMedida.h"
#include "tests/health/HealthFixtures.h"

namespace {

using Tipo = LeituraMedida::Tipo;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each limit is tried from both sides. For pressure one number is enough: 180/70 alerts through
// the first and 150/110 through the second, while 179/109 does not. Glucose alerts below 70, with
// stronger words below 54, and again from 250. Heart rate alerts at 40 and below and at 131 and
// above. Weight and water give no alert even at 300 and 99.
TEST(ReadingAlert, UrgentRangesGetWhatToDoNowWithTheGuidelineAndOthersNone) {
  struct Case {
    Tipo tipo;
    LeituraMedida::Valor valor;
    // Parts the alert must hold; none means no alert.
    std::vector<const char*> partes;
  };
  // Phrases shared by several rows. They are matched as parts of the text, so the wording around
  // them may change, but these words and their accents may not.
  const char* repetir = "descanse 5 minutos e meça de novo";
  const char* regra15 = "15 g de açúcar rápido";
  const char* em15min = "meça de novo em 15 minutos";
  const Case cases[] = {
      {Tipo::Pressao, {179, 109}, {}},
      {Tipo::Pressao, {180, 70}, {repetir, "192 (SAMU)", "Hipertensão Arterial 2020 (SBC)"}},
      {Tipo::Pressao, {150, 110}, {repetir, "192 (SAMU)"}},
      {Tipo::Pressao, {185, 115}, {"Pressão muito alta", repetir, "dor no peito"}},
      {Tipo::Glicose, {70, std::nullopt}, {}},
      {Tipo::Glicose, {69, std::nullopt}, {"Glicose baixa", regra15, em15min, "192 (SAMU)"}},
      {Tipo::Glicose, {60, std::nullopt}, {regra15, em15min, "Sociedade Brasileira de Diabetes"}},
      {Tipo::Glicose, {54, std::nullopt}, {"Glicose baixa", regra15}},
      {Tipo::Glicose, {53, std::nullopt}, {"Glicose muito baixa", "Peça ajuda", regra15}},
      {Tipo::Glicose, {249, std::nullopt}, {}},
      {Tipo::Glicose, {250, std::nullopt}, {"Glicose muito alta", "meça de novo", "192 (SAMU)"}},
      {Tipo::Glicose, {515, std::nullopt}, {"Glicose muito alta", "Diabetes 2023"}},
      {Tipo::Batimentos, {41, std::nullopt}, {}},
      {Tipo::Batimentos, {130, std::nullopt}, {}},
      {Tipo::Batimentos, {40, std::nullopt}, {repetir, "192 (SAMU)", "NEWS2"}},
      {Tipo::Batimentos, {131, std::nullopt}, {repetir, "192 (SAMU)", "NEWS2"}},
      {Tipo::Peso, {300, std::nullopt}, {}},
      {Tipo::Agua, {99, std::nullopt}, {}},
  };
  for (const Case& c : cases) {
    const std::string texto = AlertaLeitura::texto(AlertaLeitura::de(c.tipo, c.valor));
    const std::string caso = std::to_string(static_cast<int>(c.tipo)) + " " +
                             std::to_string(c.valor.primeiro) + ": " + texto;
    // Works in both directions: a row without parts demands an empty text, and a row with parts
    // fails if the alert is missing.
    EXPECT_EQ(texto.empty(), c.partes.empty()) << caso;
    for (const char* parte : c.partes)
      EXPECT_TRUE(has(texto, parte)) << parte << " in " << caso;
    if (!texto.empty()) {
      // Whatever its kind, an alert has to name its guideline on a line of its own.
      EXPECT_TRUE(has(texto, "\nSegundo ")) << caso;
    }
  }
}

std::string alerta(ConsoleHarness& run) {
  return health_fixtures::text(run, "Canvas/alerta");
}

// On the pressure diary _slider2 is the first number and _slider the second, so this sets 185/115.
// The alert and the category are separate labels, and both must react.
TEST(ReadingAlert, TheDiaryShowsTheActionForAnUrgentValueTheUserSets) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(0)\nframes 1\nslide _slider2 185\n"
                       "slide _slider 115\nframes 1\n"),
            0)
      << run.err();
  EXPECT_TRUE(has(alerta(run), "O que fazer agora: Pressão muito alta.")) << alerta(run);
  EXPECT_TRUE(has(health_fixtures::text(run, "Canvas/classificacao"), "muito alta"));
  ASSERT_EQ(run.script("slide _slider2 140\nslide _slider 90\nframes 1\n"), 0) << run.err();
  // 140/90 is still a high reading but lies under 180 and 110, so the alert goes. If the label
  // were missing, text() would return its "no object" message, so this comparison also proves that
  // the label exists.
  EXPECT_EQ(alerta(run), "");

  // A low glucose gets its action before any moment is chosen.
  ASSERT_EQ(run.script("press btVoltar\npress ManagerLinks.btBatimentos(2)\nframes 1\n"
                       "slide _slider 60\nframes 1\n"),
            0)
      << run.err();
  EXPECT_TRUE(has(alerta(run), "15 g de açúcar rápido")) << alerta(run);

  // Heart rate: the diary's slider reaches the high urgent range.
  ASSERT_EQ(run.script("press btVoltar\npress ManagerLinks.btBatimentos(1)\nframes 2\n"), 0)
      << run.err();
  // The screen has just opened and no slider was moved, so there is no reading to warn about yet.
  EXPECT_EQ(alerta(run), "");
  ASSERT_EQ(run.script("slide _slider 150\nframes 1\n"), 0) << run.err();
  EXPECT_TRUE(has(alerta(run), "Batimentos muito fora da faixa de repouso")) << alerta(run);
}

TEST(ReadingAlert, TheHeartRatePanelShowsTheActionForARateFarOutsideTheRestingRange) {
  ConsoleHarness run;
  const std::string painel = "Canvas/painelParametros/alerta";
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(1)\nframes 1\npress btParametros\n"
                       "frames 2\n"),
            0)
      << run.err();
  EXPECT_EQ(health_fixtures::text(run, painel), "");
  // The order matters: 41 comes after 35 and has to clear the alert, and 180 comes after 130 and
  // has to bring it back. 41 and 130 are the last rates inside the limits.
  const std::pair<int, bool> casos[] = {{35, true}, {41, false}, {130, false}, {180, true}};
  for (const auto& [bpm, urgente] : casos) {
    ASSERT_EQ(
        run.script("slide Canvas/painelParametros/slider " + std::to_string(bpm) + "\nframes 1\n"),
        0)
        << run.err();
    const std::string texto = health_fixtures::text(run, painel);
    EXPECT_EQ(has(texto, "O que fazer agora: Batimentos muito fora da faixa de repouso"), urgente)
        << bpm << ": " << texto;
    EXPECT_EQ(has(texto, "192 (SAMU)"), urgente) << bpm;
  }
  // The panel was closed at 180. Opened again it must start without an alert, because the user has
  // not set a value in it yet.
  ASSERT_EQ(run.script("press btFechar\nframes 1\npress btParametros\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(health_fixtures::text(run, painel), "");
}

}  // namespace
