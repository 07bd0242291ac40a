/*
 * Guards the wording of the health texts by reading the shipped assets and the JSON sources of the
 * quizzes and the fever triage, with no scene opened. Small helpers read a file, pick a line by
 * its start and look for phrases. The quiz and triage tests walk the question trees to their ends
 * and check what was asked on the way. The expected phrases are Portuguese fragments matched byte
 * for byte, so rewording a text can mean changing them here too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "tests/support/ConsoleHarness.h"

// Statements the guides once got wrong; each case is read from the shipped text.
namespace {

std::string read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A file that cannot be opened fails the test here and yields an empty text. That matters for
  // checks that a phrase is absent, which an empty text would pass. An empty file sets the failure
  // on the output stream, not on this one.
  EXPECT_TRUE(in.good() || in.eof()) << file;
  return text.str();
}

std::string asset(const std::string& path) {
  return read(ConsoleHarness::assets() / path);
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string lineWith(const std::string& text, const std::string& start) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Searching backwards from position 0 can match only at the start of the line. The first such
    // line wins, and an empty string means none was found.
    if (line.rfind(start, 0) == 0) return line;
  }
  return {};
}

TEST(MedicalContent, ASuddenWorstEverHeadacheIsAnEmergencyNow) {
  auto quizzes = engine::Json::parse(
      read(std::filesystem::path(SAUDE_SOURCE_DIR) / "tools/book-content/quizzes.json"));
  for (const auto& quiz : quizzes["quizzes"]) {
    if (quiz["pasta"] != "DorDeCabeca") continue;
    // Sudden and worst ever, with no other warning sign and no blow to the head.
    const std::string answer = quiz["nos"]["P100"];
    EXPECT_TRUE(has(answer, "192")) << answer;
    EXPECT_TRUE(has(answer, "agora")) << answer;
    EXPECT_FALSE(has(answer, "hoje")) << answer;
    return;
  }
  // Reached only if no quiz has the folder, so renaming it cannot make the test pass unchecked.
  FAIL() << "no headache quiz";
}

engine::Json quizzes() {
  return engine::Json::parse(
      read(std::filesystem::path(SAUDE_SOURCE_DIR) / "tools/book-content/quizzes.json"));
}

TEST(MedicalContent, TheBackPainAndBreastQuizzesAskTheirRedFlagsOnEveryPath) {
  // Some words are cut short so that they match several endings, as "repuxad" does for "repuxado"
  // and "repuxada".
  const std::pair<const char*, std::vector<const char*>> sinais[] = {
      {"DorCostas", {"febre", "força nas pernas", "urinar"}},
      {"Mamas", {"casca de laranja", "repuxad"}},
  };
  const auto todos = quizzes();
  for (const auto& [pasta, palavras] : sinais) {
    const engine::Json* nos = nullptr;
    for (const auto& quiz : todos["quizzes"])
      if (quiz["pasta"] == pasta) nos = &quiz["nos"];
    ASSERT_TRUE(nos) << pasta;
    int fins = 0;
    for (const auto& [caminho, texto] : nos->items()) {
      // A node with a child for either answer is a question; the rest are ends.
      if (nos->contains(caminho + "1") || nos->contains(caminho + "0")) continue;
      ++fins;
      // A question on the way to this end names every red flag.
      bool perguntou = false;
      // Walks the proper prefixes of the name: for P100 these are P, P1 and P10. Each must be a
      // node too. One single question has to hold all the words; spreading them over several does
      // not count.
      for (std::size_t n = 1; n < caminho.size() && !perguntou; ++n) {
        const std::string pergunta = (*nos)[caminho.substr(0, n)];
        perguntou = true;
        for (const char* palavra : palavras)
          perguntou = perguntou && has(pergunta, palavra);
      }
      EXPECT_TRUE(perguntou) << pasta << " " << caminho << ": " << texto;
    }
    // Keeps the test from passing when the tree has few or no ends to check.
    EXPECT_GE(fins, 5) << pasta;
  }
}

TEST(MedicalContent, EveryQuizNodeHasItsClipAndNoClipOutlivesItsNode) {
  const auto todos = quizzes();
  for (const auto& quiz : todos["quizzes"]) {
    const std::string pasta = quiz["pasta"];
    // These two clips belong to no node of the tree, so they are added by hand.
    std::set<std::string> nos{"Intro1", "Intro2"};
    for (const auto& [caminho, texto] : quiz["nos"].items())
      nos.insert(caminho);
    std::set<std::string> clips;
    for (const auto& arquivo :
         std::filesystem::directory_iterator(ConsoleHarness::assets() / "Quiz" / pasta)) {
      // The folder's captions are beside its clips, not one of them.
      if (arquivo.path().filename() == "Legendas.txt") continue;
      clips.insert(arquivo.path().stem().string());
    }
    // Comparing whole sets finds both a node without a clip and a clip without a node. Names are
    // compared without their extension.
    EXPECT_EQ(clips, nos) << pasta;
    EXPECT_TRUE(std::filesystem::exists(ConsoleHarness::assets() / "Quiz" / pasta / "Legendas.txt"))
        << pasta;
  }
}

// The end steps of a triage tree, each with the questions asked on the way to it.
void finsDaTriagem(const engine::Json& passo, std::vector<std::string> perguntas,
                   std::vector<std::pair<std::string, std::vector<std::string>>>& fins) {
  const std::string texto = passo["texto"];
  // A step with "sim" must have "nao" as well, since both branches are followed below.
  if (!passo.contains("sim")) {
    fins.emplace_back(texto, perguntas);
    return;
  }
  // The list is passed by value, so questions added in one branch do not leak into the other.
  perguntas.push_back(texto);
  finsDaTriagem(passo["sim"], perguntas, fins);
  finsDaTriagem(passo["nao"], perguntas, fins);
}

TEST(MedicalContent, TheFeverTriageAsksDengueWarningSignsAndWarnsAgainstAspirin) {
  const auto febre = engine::Json::parse(
      read(std::filesystem::path(SAUDE_SOURCE_DIR) / "tools/app-server/content/topics/1.json"));
  std::vector<std::pair<std::string, std::vector<std::string>>> fins;
  finsDaTriagem(febre["inicio"], {}, fins);
  int alarmesDaDengue = 0;
  int semUrgencia = 0;
  for (const auto& [fim, perguntas] : fins) {
    // Counted before the skip below, because this end is itself an emergency.
    if (has(fim, "dengue") && has(fim, "imediatamente")) ++alarmesDaDengue;
    if (has(fim, "imediatamente")) continue;
    // An end without an emergency comes after the dengue warning signs and warns against
    // aspirin and anti-inflammatories.
    ++semUrgencia;
    bool perguntou = false;
    // The four signs must stand together in one question on the path.
    for (const std::string& p : perguntas)
      perguntou = perguntou || (has(p, "barriga") && has(p, "vômitos") && has(p, "sangramento") &&
                                has(p, "sonolência"));
    EXPECT_TRUE(perguntou) << fim;
    EXPECT_TRUE(has(fim, "não tome AAS")) << fim;
    EXPECT_TRUE(has(fim, "anti-inflamatórios")) << fim;
  }
  EXPECT_EQ(alarmesDaDengue, 1);
  EXPECT_GE(semUrgencia, 3);
}

TEST(MedicalContent, VaccinationCalendars) {
  const auto rsv = lineWith(asset("Vacinas/NavGestantes.txt"), "Vírus sincicial respiratório");
  // Without this, a missing line would come back empty and pass the check below.
  ASSERT_FALSE(rsv.empty());
  EXPECT_FALSE(has(rsv, "em cada gestação")) << rsv;

  const auto flu = lineWith(asset("Vacinas/NavIdosos.txt"), "Influenza");
  EXPECT_TRUE(has(flu, "Norte")) << flu;

  // The children's calendar runs to 14 years, so it holds the ACWY dose of 11 to 14.
  const auto children = asset("Vacinas/NavCriancas.txt");
  // The longer start picks this dose among other possible ACWY lines, and the whole line is
  // compared, so a changed age fails.
  EXPECT_EQ(lineWith(children, "Meningocócica ACWY — 1 dose"),
            "Meningocócica ACWY — 1 dose — 11 a 14 anos");
}

TEST(MedicalContent, CheckUpGuide) {
  EXPECT_FALSE(has(asset("checkup/Outros/Idosos_0.txt"), "melhora a memória"));
  for (const char* file : {"checkup/Dicas/Criancas_3.txt", "checkup/Dicas/Criancas_4.txt"}) {
    const auto text = asset(file);
    EXPECT_FALSE(has(text, "por noite")) << file;
    EXPECT_TRUE(has(text, "a cada 24 horas")) << file;
  }
  // No organised national screening: the stool test is a talk with the doctor.
  for (const char* file : {"checkup/Exames/Homens_1.txt", "checkup/Exames/Mulheres_2.txt",
                           "checkup/Exames/Idosos_0.txt", "checkup/Exames/Idosos_1.txt"}) {
    // If the line is missing, the empty string fails both checks below, so it cannot be dropped
    // unnoticed.
    const auto line = lineWith(asset(file), "<b>Câncer de intestino:</b>");
    EXPECT_TRUE(has(line, "converse com o médico")) << file;
    EXPECT_TRUE(has(line, "não há um programa nacional organizado")) << file;
  }
  EXPECT_FALSE(has(asset("checkup/Consultas/Mulheres_2.txt"), "começa o rastreamento"));
}

}  // namespace
