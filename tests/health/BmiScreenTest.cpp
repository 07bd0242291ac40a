/*
 * Types weights and heights into the BMI screen and checks the text, colour, gauge and log that
 * follow. Scripts are put together from kOpen, which reaches the screen through the manager
 * object, and calculate, which fills in the form and presses the button. Results are read back
 * from the dumped components. The cases centre on the limits between categories, on refused input
 * and on the regional number format.
 */
#include <gtest/gtest.h>

#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::text;

const std::string kOpen = "press ManagerLinks.btIMC()\nframes 1\n";

// Returns the component's dumped state at this moment; call it again after each script to see new
// values.
engine::Json calculator(ConsoleHarness& run) {
  return run.object("Canvas")["components"]["CalculoIMC"];
}

std::vector<float> colour(ConsoleHarness& run) {
  return run.object("Canvas/resultado")["components"]["Label"]["color"].get<std::vector<float>>();
}

// The button comes last, after both fields and the gender are set, because the result is worked
// out from what the form holds at the press.
std::string calculate(const std::string& kg, const std::string& cm, int gender = 0) {
  return "type peso " + kg + "\ntype altura " + cm + "\nchoose Gender " + std::to_string(gender) +
         "\npress btCalcular\n";
}

TEST(BmiScreen, AssessesTheRoundedIndex) {
  struct Case {
    const char* kg;
    const char* cm;
    const char* shown;
    const char* sentence;
    std::vector<float> colour;
    const char* logLine;
  };
  // The category is taken from the index after rounding to two decimals: 57 kg at 151 cm gives 57
  // / 2.2801 = 24.9989, shown as 25 and judged as 25. The lower limits belong to the higher
  // category: 74 / 4 = 18.5 is already ideal while 73 / 4 = 18.25 is below, and 120 / 4 = 30 is
  // already far above. The height of 2 is taken as centimetres, so 70 / 0.0004 = 175000. Blanks
  // around a number and a leading plus are accepted.
  const std::vector<Case> cases = {
      {"70", "175", "22,86", "Você está dentro do peso ideal", {0, 1, 0, 1}, "I -> F Normal"},
      {"74", "200", "18,5", "Você está dentro do peso ideal", {0, 1, 0, 1}, "I -> F Normal"},
      {"73",
       "200",
       "18,25",
       "Você está abaixo do peso ideal",
       {0, 0, 1, 1},
       "I -> F Abaixo do Normal"},
      {"100",
       "200",
       "25",
       "Você está um pouco acima do peso ideal",
       {1, 0, 1, 1},
       "I -> F Escesso de peso"},
      {"57",
       "151",
       "25",
       "Você está um pouco acima do peso ideal",
       {1, 0, 1, 1},
       "I -> F Escesso de peso"},
      {"120", "200", "30", "Você está muito acima do peso ideal", {1, 0, 0, 1}, "I -> F Obeso"},
      {"70", "2", "175000", "Você está muito acima do peso ideal", {1, 0, 0, 1}, "I -> F Obeso"},
      {" +70 ", "175", "22,86", "Você está dentro do peso ideal", {0, 1, 0, 1}, "I -> F Normal"},
  };
  for (const auto& c : cases) {
    // A new harness per case, so no text, colour or log line from an earlier case can satisfy this
    // one.
    ConsoleHarness run;
    ASSERT_EQ(run.script(kOpen + calculate(c.kg, c.cm)), 0) << run.err();
    EXPECT_EQ(text(run, "Canvas/resultado"),
              std::string("Seu IMC é de: ") + c.shown + "\n" + c.sentence)
        << c.kg << "/" << c.cm;
    EXPECT_EQ(colour(run), c.colour) << c.kg << "/" << c.cm;
    EXPECT_TRUE(run.logged(c.logLine)) << c.kg << "/" << c.cm;
  }
}

TEST(BmiScreen, SeventyKilosAtOneSeventyFiveSetTheNeedlesEnd) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(kOpen + calculate("70", "175")), 0) << run.err();
  // Fits 180 - 3.6 × index with the rounded index: 3.6 × 22.86 = 82.296, which leaves 97.704. The
  // unrounded index would give about 97.714.
  EXPECT_EQ(calculator(run)["ANGULO_MAX"], 97.704);
  // The line holds the rounded index, the weight and the squared height in metres, 1.75 × 1.75 =
  // 3.0625.
  EXPECT_TRUE(run.logged("I 22,86 70 3,0625"));
  EXPECT_TRUE(run.logged("I 97,704"));
}

TEST(BmiScreen, LogNumbersFollowTheRegionalFormat) {
  AppOptions options;
  options.locale = "en-US";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script(kOpen + calculate("70", "175")), 0) << run.err();
  EXPECT_TRUE(run.logged("I 22.86 70 3.0625"));
  EXPECT_TRUE(run.logged("I 97.704"));
}

TEST(BmiScreen, TheNeedleSweepsFromTheStartAngleInAboutOneSecond) {
  ConsoleHarness run;
  // Two seconds pass before any calculation, to show that the needle stays at 0 until there is a
  // result.
  ASSERT_EQ(run.script(kOpen + "wait 2\n"), 0) << run.err();
  auto needle = [&run] {
    return run.object("Canvas/Medidor/setaTransform")["components"]["Transform"]["localEuler"][2]
        .get<float>();
  };
  EXPECT_FLOAT_EQ(needle(), 0);
  ASSERT_EQ(run.script(calculate("70", "175")), 0) << run.err();
  float early = needle();
  // Right after the press the needle is near its start angle, above 150, and it then falls towards
  // 97.704.
  EXPECT_GT(early, 150);
  ASSERT_EQ(run.script("wait 0.5\n"), 0) << run.err();
  float middle = needle();
  EXPECT_LT(middle, early);
  EXPECT_GT(middle, 97.704f);
  // With the 0.5 seconds before, 1.1 seconds have now passed, a little more than the sweep takes,
  // so the needle must rest exactly on its end angle.
  ASSERT_EQ(run.script("wait 0.6\n"), 0) << run.err();
  EXPECT_FLOAT_EQ(needle(), 97.704f);
  EXPECT_FLOAT_EQ(calculator(run)["valorImc"].get<float>(), 31);
}

TEST(BmiScreen, RefusesWhatIsNotAWholePositiveWeightAndHeight) {
  struct Case {
    const char* kg;
    const char* cm;
    const char* message;
  };
  // Two messages differ only in the final exclamation mark. In these rows, input longer than four
  // characters (12345, 17500, setenta) gets the one without it, even when it is not a number;
  // shorter input that is empty, not whole, not a number, zero or negative gets the one with it.
  const std::vector<Case> cases = {{"70", "1.75", "Erro ao calcular o seu IMC!"},
                                   {"70", "1,75", "Erro ao calcular o seu IMC!"},
                                   {"12345", "175", "Erro ao calcular o seu IMC"},
                                   {"70", "17500", "Erro ao calcular o seu IMC"},
                                   {"", "175", "Erro ao calcular o seu IMC!"},
                                   {"dez", "175", "Erro ao calcular o seu IMC!"},
                                   {"setenta", "175", "Erro ao calcular o seu IMC"},
                                   {"0", "175", "Erro ao calcular o seu IMC!"},
                                   {"70", "0", "Erro ao calcular o seu IMC!"},
                                   {"-70", "175", "Erro ao calcular o seu IMC!"},
                                   {"70", "-175", "Erro ao calcular o seu IMC!"}};
  for (const auto& c : cases) {
    ConsoleHarness run;
    // A valid result comes first, 100 / 4 = 25 with its own colour and an end angle of 180 - 3.6 ×
    // 25 = 90, so that a refusal which reset or changed either would be noticed.
    ASSERT_EQ(run.script(kOpen + calculate("100", "200")), 0) << run.err();
    ASSERT_EQ(run.script(calculate(c.kg, c.cm)), 0) << run.err();
    EXPECT_EQ(text(run, "Canvas/resultado"), c.message) << c.kg << "/" << c.cm;
    // Neither error touches the colour or the gauge of the last result.
    EXPECT_EQ(colour(run), (std::vector<float>{1, 0, 1, 1})) << c.kg << "/" << c.cm;
    EXPECT_EQ(calculator(run)["ANGULO_MAX"], 90) << c.kg << "/" << c.cm;
  }
}

TEST(BmiScreen, SaysUnderTheFieldsThatTheyTakeWholeKilosAndCentimetresBeforeAnythingIsTyped) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(kOpen), 0) << run.err();
  EXPECT_EQ(text(run, "Canvas/DicaCampos"),
            "Use números inteiros: o peso em quilos (ex.: 72) e a altura em centímetros "
            "(ex.: 170).");
  EXPECT_TRUE(run.object("Canvas/DicaCampos")["shown"].get<bool>());
  EXPECT_EQ(text(run, "Canvas/resultado"), "");
}

TEST(BmiScreen, AnotherGenderChoiceShowsTheIndexAlone) {
  ConsoleHarness run;
  // Choice 2 gives the index with no judgement, in black. Choosing 1 afterwards in the same run
  // brings the sentence back, so the first choice leaves nothing behind.
  ASSERT_EQ(run.script(kOpen + calculate("70", "175", 2)), 0) << run.err();
  EXPECT_EQ(text(run, "Canvas/resultado"), "Seu IMC é de: 22,86");
  EXPECT_EQ(colour(run), (std::vector<float>{0, 0, 0, 1}));
  ASSERT_EQ(run.script(calculate("70", "175", 1)), 0) << run.err();
  EXPECT_EQ(text(run, "Canvas/resultado"), "Seu IMC é de: 22,86\nVocê está dentro do peso ideal");
}

TEST(BmiScreen, TheIndexFollowsTheRegionalFormat) {
  AppOptions options;
  // Only the decimal separator follows the locale; the sentence stays in Portuguese.
  options.locale = "en-US";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script(kOpen + calculate("70", "175")), 0) << run.err();
  EXPECT_EQ(text(run, "Canvas/resultado"), "Seu IMC é de: 22.86\nVocê está dentro do peso ideal");
}

TEST(BmiScreen, TheBackButtonAndKeyLeadHome) {
  for (const char* leave : {"press btVoltar\n", "back\n"}) {
    ConsoleHarness run;
    ASSERT_EQ(run.script(kOpen + leave), 0) << run.err();
    EXPECT_EQ(run.dump()["scene"], "principal_2") << leave;
  }
}

}  // namespace
