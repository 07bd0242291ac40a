/*
 * Checks how a reading is turned into a named category, from the pure functions up to the label on
 * the diary. The first tests run tables of values through ClassificacaoMedida, where de() picks
 * the rule for a kind and gives nothing when it lacks what the rule needs. Another covers
 * LeituraMedida, which reads stored texts back as numbers and times. The last ones set sliders and
 * compare the whole label: the category of the chosen value, that of the last saved one, and the
 * guideline they rest on.
 */
#include <gtest/gtest.h>

#include <string>

#include "health/ClassificacaoLeitura.h"
#include "health/ClassificacaoMedida.h"
#include "health/LeituraMedida.h"
#include "tests/health/HealthFixtures.h"

namespace {

using Tipo = LeituraMedida::Tipo;

// Each number is graded alone and the worse grade wins: in 135/100 the 135 is only
// pré-hipertensão, but the 100 makes it estágio 2. The rows pair the last value of a category with
// the first of the next, such as 129/84 and 130/70, so that a < written as <= shows up.
TEST(ReadingCategory, BloodPressureAtEveryBoundaryTakesTheHigherOfTheTwoCategories) {
  struct Case {
    double sistolica, diastolica;
    const char* categoria;
  };
  const Case cases[] = {
      {119, 79, "ótima"},
      {120, 79, "normal"},
      {119, 80, "normal"},
      {129, 84, "normal"},
      {130, 70, "pré-hipertensão"},
      {110, 85, "pré-hipertensão"},
      {139, 89, "pré-hipertensão"},
      {140, 60, "hipertensão estágio 1"},
      {118, 90, "hipertensão estágio 1"},
      {159, 99, "hipertensão estágio 1"},
      {160, 99, "hipertensão estágio 2"},
      {135, 100, "hipertensão estágio 2"},
      {179, 109, "hipertensão estágio 2"},
      {180, 70, "hipertensão estágio 3"},
      {100, 110, "hipertensão estágio 3"},
  };
  for (const Case& c : cases) {
    auto categoria = ClassificacaoMedida::pressao(c.sistolica, c.diastolica);
    EXPECT_EQ(categoria.nome, c.categoria) << c.sistolica << "/" << c.diastolica;
    // Only the guideline's name is fixed here; the rest of the source text is free to change.
    EXPECT_NE(categoria.fonte.find("Hipertensão Arterial 2020"), std::string::npos);
  }
}

TEST(ReadingCategory, GlucoseHeartRateAndBodyMassIndexAtEveryBoundary) {
  struct Case {
    // The three functions share one signature, so a pointer to each lets a single table cover them
    // all.
    ClassificacaoMedida::Categoria (*classe)(double);
    double valor;
    const char* categoria;
  };
  // The index has fractional limits, so its rows stop just short of them: 18.49 is still
  // underweight and 18.5 is not. For the other two whole numbers are enough.
  const Case cases[] = {
      {ClassificacaoMedida::glicoseJejum, 69, "abaixo do normal (hipoglicemia)"},
      {ClassificacaoMedida::glicoseJejum, 70, "normal"},
      {ClassificacaoMedida::glicoseJejum, 99, "normal"},
      {ClassificacaoMedida::glicoseJejum, 100, "pré-diabetes"},
      {ClassificacaoMedida::glicoseJejum, 125, "pré-diabetes"},
      {ClassificacaoMedida::glicoseJejum, 126, "diabetes"},
      {ClassificacaoMedida::batimentosRepouso, 49, "abaixo da faixa de repouso"},
      {ClassificacaoMedida::batimentosRepouso, 50, "dentro da faixa de repouso"},
      {ClassificacaoMedida::batimentosRepouso, 100, "dentro da faixa de repouso"},
      {ClassificacaoMedida::batimentosRepouso, 101, "acima da faixa de repouso"},
      {ClassificacaoMedida::imc, 18.49, "abaixo do peso"},
      {ClassificacaoMedida::imc, 18.5, "peso normal"},
      {ClassificacaoMedida::imc, 24.99, "peso normal"},
      {ClassificacaoMedida::imc, 25, "excesso de peso"},
      {ClassificacaoMedida::imc, 29.99, "excesso de peso"},
      {ClassificacaoMedida::imc, 30, "obesidade"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.classe(c.valor).nome, c.categoria) << c.valor;
}

// The same number can mean different things: 199 is above normal after a meal but merely under 200
// at a random moment, and 126 is diabetes when fasting but within the target before a meal. The
// two low grades, split at 54 and 70, keep their names whatever the moment.
TEST(ReadingCategory, GlucoseIsClassedByTheCutOffsOfTheMomentOfTheReading) {
  using Momento = ClassificacaoMedida::MomentoGlicose;
  struct Case {
    Momento momento;
    double mgdl;
    const char* categoria;
  };
  const Case cases[] = {
      {Momento::Jejum, 53, "muito abaixo do normal (hipoglicemia)"},
      {Momento::Jejum, 54, "abaixo do normal (hipoglicemia)"},
      {Momento::Jejum, 99, "normal"},
      {Momento::Jejum, 100, "pré-diabetes"},
      {Momento::Jejum, 125, "pré-diabetes"},
      {Momento::Jejum, 126, "diabetes"},
      {Momento::AntesDaRefeicao, 53, "muito abaixo do normal (hipoglicemia)"},
      {Momento::AntesDaRefeicao, 69, "abaixo do normal (hipoglicemia)"},
      {Momento::AntesDaRefeicao, 70, "dentro da meta antes da refeição"},
      {Momento::AntesDaRefeicao, 129, "dentro da meta antes da refeição"},
      {Momento::AntesDaRefeicao, 130, "acima da meta antes da refeição"},
      {Momento::DepoisDaRefeicao, 69, "abaixo do normal (hipoglicemia)"},
      {Momento::DepoisDaRefeicao, 139, "normal"},
      {Momento::DepoisDaRefeicao, 140, "acima do normal"},
      {Momento::DepoisDaRefeicao, 150, "acima do normal"},
      {Momento::DepoisDaRefeicao, 199, "acima do normal"},
      {Momento::DepoisDaRefeicao, 200, "alta"},
      {Momento::Aleatoria, 53, "muito abaixo do normal (hipoglicemia)"},
      {Momento::Aleatoria, 70, "abaixo de 200 mg/dL"},
      {Momento::Aleatoria, 199, "abaixo de 200 mg/dL"},
      {Momento::Aleatoria, 200, "alta"},
  };
  for (const Case& c : cases) {
    auto categoria = ClassificacaoMedida::glicose(c.momento, c.mgdl);
    EXPECT_EQ(categoria.nome, c.categoria) << static_cast<int>(c.momento) << " " << c.mgdl;
    EXPECT_EQ(categoria.fonte, "a Diretriz da Sociedade Brasileira de Diabetes 2023");
    // The same value goes through de() as well, the way in by kind. Its last argument holds the
    // height first and the moment second; the 0 means that no height is known.
    auto pelaEspecie =
        ClassificacaoMedida::de(Tipo::Glicose, {c.mgdl, std::nullopt}, {0, c.momento});
    ASSERT_TRUE(pelaEspecie);
    EXPECT_EQ(pelaEspecie->nome, c.categoria);
  }
  // With no moment there is no category, not a fallback to the fasting limits, which would call
  // this 150 diabetes.
  EXPECT_FALSE(ClassificacaoMedida::de(Tipo::Glicose, {150, std::nullopt}));
}

// At home there is one limit for high, 130/80, and one for very high, 180/110, and either number
// alone can cross them. Thus 110/80 is high through its second number and 120/110 very high.
TEST(ReadingCategory, HomeBloodPressureUsesTheHomeThresholdAndTheDiaryAppliesIt) {
  struct Case {
    double sistolica, diastolica;
    const char* categoria;
  };
  const Case cases[] = {
      {129, 79, "normal"},      {130, 70, "alta"},        {110, 80, "alta"},
      {135, 82, "alta"},        {179, 109, "alta"},       {180, 70, "muito alta"},
      {120, 110, "muito alta"}, {185, 115, "muito alta"},
  };
  for (const Case& c : cases) {
    auto categoria = ClassificacaoMedida::pressaoEmCasa(c.sistolica, c.diastolica);
    EXPECT_EQ(categoria.nome, c.categoria) << c.sistolica << "/" << c.diastolica;
    EXPECT_NE(categoria.fonte.find("medidas em casa (130/80 mmHg)"), std::string::npos);
    EXPECT_NE(categoria.fonte.find("Hipertensão Arterial 2020"), std::string::npos);
    // de() must take the home rule for pressure and not the finer table of pressao(): for 135/82
    // that table would say pré-hipertensão, while the diary has to say alta.
    auto doDiario = ClassificacaoMedida::de(Tipo::Pressao, {c.sistolica, c.diastolica});
    ASSERT_TRUE(doDiario);
    EXPECT_EQ(doDiario->nome, c.categoria);
  }
}

// The height is in centimetres: 90 kg at 175 cm is 90 / (1.75 x 1.75) = 29.4, between 25 and 30.
// Without a height there is no index and so no category. Water has no categories at all, and a
// pressure that lacks its second number is not graded on the first alone.
TEST(ReadingCategory, WeightIsClassedThroughTheIndexOnlyWithAHeight) {
  EXPECT_FALSE(ClassificacaoMedida::de(Tipo::Peso, {72.5, std::nullopt}, {0, std::nullopt}));
  auto categoria =
      ClassificacaoMedida::de(Tipo::Peso, {90, std::nullopt}, {175, std::nullopt});  // 29.4
  ASSERT_TRUE(categoria);
  EXPECT_EQ(categoria->nome, "excesso de peso");
  EXPECT_FALSE(ClassificacaoMedida::de(Tipo::Agua, {3, std::nullopt}));
  EXPECT_FALSE(ClassificacaoMedida::de(Tipo::Pressao, {120, std::nullopt}));
}

TEST(ReadingCategory, StoredTextsAreReadAsNumbersOrRefused) {
  struct Case {
    Tipo tipo;
    const char* medida;
    // Where this is false the two numbers after it are not looked at.
    bool lido;
    double primeiro;
    double segundo;
  };
  // Pressure needs a number on both sides of the slash. Weight takes a comma or a point for its
  // decimals, but only one of them; heart rate refuses decimals. Signs, exponents and empty texts
  // are refused instead of being read in part.
  const Case cases[] = {
      {Tipo::Pressao, "120/80", true, 120, 80}, {Tipo::Pressao, "/80", false, 0, 0},
      {Tipo::Pressao, "120/", false, 0, 0},     {Tipo::Pressao, "120", false, 0, 0},
      {Tipo::Peso, "72,5", true, 72.5, 0},      {Tipo::Peso, "72.5", true, 72.5, 0},
      {Tipo::Peso, "100", true, 100, 0},        {Tipo::Peso, "72,5,1", false, 0, 0},
      {Tipo::Peso, "-3", false, 0, 0},          {Tipo::Batimentos, "72", true, 72, 0},
      {Tipo::Batimentos, "72,5", false, 0, 0},  {Tipo::Glicose, "1e3", false, 0, 0},
      {Tipo::Glicose, "", false, 0, 0},         {Tipo::Agua, "3", true, 3, 0},
  };
  for (const Case& c : cases) {
    auto valor = LeituraMedida::valor(c.tipo, c.medida);
    // This must stop the test, not just note a failure: the lines below read through valor.
    ASSERT_EQ(valor.has_value(), c.lido) << c.medida;
    if (!valor) continue;
    EXPECT_DOUBLE_EQ(valor->primeiro, c.primeiro) << c.medida;
    // A kind with a single number has no second value; value_or lets its row write 0 there.
    EXPECT_DOUBLE_EQ(valor->segundo.value_or(0), c.segundo) << c.medida;
  }
  // A leap day counts only in a leap year. The refused texts cover days that do not exist, a day
  // and month without their leading zeros, hour 24, wrong separators and a letter among the
  // minutes.
  EXPECT_TRUE(LeituraMedida::momento("29/02/2024 23:59"));
  for (const char* ruim : {"29/02/2026 10:00", "31/04/2026", "5/3/2026", "05/03/2026 24:00",
                           "05-03-2026 14:07", "05/03/2026 14:7x"})
    EXPECT_FALSE(LeituraMedida::momento(ruim)) << ruim;
  auto quando = LeituraMedida::momento("05/03/2026 14:07");
  ASSERT_TRUE(quando);
  // Going to seconds and back must return the same five fields. The result needs a name because
  // std::tie takes references and cannot bind to a temporary.
  auto ida = LeituraMedida::deSegundosLocais(LeituraMedida::segundosLocais(*quando));
  EXPECT_EQ(std::tie(ida.ano, ida.mes, ida.dia, ida.hora, ida.minuto),
            std::tie(quando->ano, quando->mes, quando->dia, quando->hora, quando->minuto));
}

std::string classificacao(ConsoleHarness& run) {
  return health_fixtures::text(run, "Canvas/classificacao");
}

// An object that is absent and one that is present but hidden both count as not shown. The null
// test comes first, since an absent object has no "shown" to read.
bool mostrado(ConsoleHarness& run, const std::string& path) {
  auto object = run.object(path);
  return !object.is_null() && object["shown"] == true;
}

// The screen tests compare the whole label, so this must match the source text letter by letter.
// It follows the word "Segundo", hence the article at its start.
const std::string kEmCasa =
    "o limite para medidas em casa (130/80 mmHg) das Diretrizes Brasileiras de Hipertensão "
    "Arterial 2020 (SBC)";

// The sliders already stand on some value when the diary opens, but the user did not measure it,
// so two frames later there is still no category. Moving one slider is enough: 131 passes the home
// limit of 130 whatever the untouched second number adds below 110.
TEST(ReadingCategory, NoCategoryForTheValueTheScreenOpensWithOnlyForOneTheUserSets) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(0)\nframes 2\n"), 0) << run.err();
  EXPECT_EQ(classificacao(run), "");
  ASSERT_EQ(run.script("slide _slider2 131\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(classificacao(run),
            "Valor escolhido: alta\nSegundo " + kEmCasa + "; não é um diagnóstico.");
}

// A glucose needs two answers, the value and the moment. Until the slider moves the label is
// empty; after that it asks for the moment, and only then does it show a category.
TEST(ReadingCategory, TheDiaryAsksTheMomentOfAGlucoseAndClassesByIt) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(2)\nframes 2\n"), 0) << run.err();
  EXPECT_TRUE(mostrado(run, "Canvas/momentoObj/momento"));
  EXPECT_EQ(classificacao(run), "");
  ASSERT_EQ(run.script("slide _slider 150\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(classificacao(run), "Escolha quando a glicose foi medida para ver a classe do valor.");
  // The value stays at 150 while the moment changes, so the four different lines can come only
  // from the choice, and the label has to be worked out again each time.
  const std::pair<int, const char*> porMomento[] = {
      {1, "(em jejum): diabetes"},
      {2, "(antes da refeição): acima da meta antes da refeição"},
      {3, "(2 h após a refeição): acima do normal"},
      {4, "(aleatória): abaixo de 200 mg/dL"},
  };
  for (const auto& [opcao, linha] : porMomento) {
    ASSERT_EQ(run.script("choose momento " + std::to_string(opcao) + "\nframes 1\n"), 0)
        << run.err();
    EXPECT_EQ(classificacao(run), std::string("Valor escolhido ") + linha +
                                      "\nSegundo a Diretriz da Sociedade Brasileira de Diabetes "
                                      "2023; não é um diagnóstico.");
  }
  // A saved glucose has no moment of its own: it is not classed by the one chosen now.
  ASSERT_EQ(run.script("press btGravar\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(classificacao(run).find("Último registro"), std::string::npos);
  // Opening the screen again must not bring back the value set before.
  ASSERT_EQ(run.script("press btVoltar\npress ManagerLinks.btBatimentos(2)\nframes 2\n"), 0)
      << run.err();
  EXPECT_EQ(classificacao(run), "");
}

TEST(ReadingCategory, OnlyTheGlucoseAsksTheMoment) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(0)\nframes 1\n"), 0) << run.err();
  // False for a missing object as well as for a hidden one, so either way of leaving the question
  // out passes.
  EXPECT_FALSE(mostrado(run, "Canvas/momentoObj/momento"));
}

// Saves 135/82, then moves the sliders to 118/76 without saving, so the two categories on the
// label differ: normal for the chosen value, alta for the saved one. They rest on the same
// guideline, which is named once.
TEST(ReadingCategory, TheDiaryShowsTheSlidersAndTheLastSavedCategoryWithItsGuideline) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(0)\nframes 1\n"
                       "slide _slider2 135\nslide _slider 82\npress btGravar\n"
                       "slide _slider2 118\nslide _slider 76\nframes 1\n"),
            0)
      << run.err();
  EXPECT_EQ(classificacao(run), "Valor escolhido: normal · Último registro: alta\nSegundo " +
                                    kEmCasa + "; não é um diagnóstico.");
  // Erasing drops only the part about the last record; the value on the sliders remains chosen and
  // keeps its category.
  ASSERT_EQ(run.script("press apagarXml\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(classificacao(run),
            "Valor escolhido: normal\nSegundo " + kEmCasa + "; não é um diagnóstico.");
}

// The height is typed on another screen, the BMI calculator, and has to survive the changes of
// scene back to the diary. Before that the diary asks for it instead of showing a category.
TEST(ReadingCategory, TheDiaryClassesAWeightOnceTheBmiScreenHasAHeight) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(3)\nframes 1\nslide _slider 90\n"
                       "frames 1\n"),
            0)
      << run.err();
  EXPECT_EQ(classificacao(run),
            "Informe sua altura na calculadora de IMC para ver a classe do seu peso.");
  // The weight typed here serves the calculator alone; the diary classes its own slider, which is
  // set to 90 again after the return.
  ASSERT_EQ(run.script("press btVoltar\npress ManagerLinks.btIMC()\ntype peso 90\n"
                       "type altura 175\npress btCalcular\npress btVoltar\n"
                       "press ManagerLinks.btBatimentos(3)\nframes 1\nslide _slider 90\n"
                       "frames 1\n"),
            0)
      << run.err();
  // Weight names a source of its own, so the last line has to follow the kind and not stay fixed
  // on the pressure guideline.
  EXPECT_EQ(classificacao(run),
            "Valor escolhido: excesso de peso\nSegundo classificação do IMC da OMS (ABESO); não "
            "é um diagnóstico.");
}

}  // namespace
