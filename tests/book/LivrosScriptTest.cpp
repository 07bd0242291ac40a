/*
 * Drives the books scene through console scripts and checks the JSON state and the log that come
 * out. A test either plays a script file and reads its numbered dumps, or feeds short command
 * strings to a harness and queries objects in between. Commands sent to one harness continue from
 * the state the previous ones left, so their order matters, while each test starts with a harness
 * of its own. A script result of 0 means that every command was accepted; the tests expect 2 for
 * an unknown target or a button that cannot be pressed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/FrequencyBands.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// Paths are compared whole and the first match is returned. A missing path records a failure
// without ending the test, and the caller goes on with a null value.
engine::Json objectAt(const engine::Json& dump, const std::string& path) {
  for (const auto& object : dump["objects"]) {
    if (object["path"] == path) return object;
  }
  ADD_FAILURE() << "no object " << path;
  return nullptr;
}

// The three speech shapes that the clip's spectrum gives at a play position.
std::vector<float> expectedShapes(double seconds) {
  // The clip is loaded here through separate resources with the same assets root, so the expected
  // values do not depend on the running app's audio source.
  auto clip = engine::loadAudioClip(
      [] {
        engine::Resources resources;
        resources.setRoot(ConsoleHarness::assets());
        return resources;
      }(),
      "Falas/DrSaude");
  EXPECT_TRUE(clip.ok());
  std::vector<float> window(512, 0.0f);
  // Turns seconds into a frame index, rounding down: at 48000 frames per second, 0.5 s would give
  // frame 24000.
  auto start = static_cast<std::size_t>(seconds * (*clip)->sampleRate);
  // Samples are interleaved, so stepping by the channel count reads channel 0 only; in a stereo
  // clip, frame 3 is sample 6. Near the clip's end the loop stops early and the rest of the window
  // stays zero.
  for (std::size_t i = 0; i < 512 && start + i < (*clip)->frames(); ++i)
    window[i] = (*clip)->samples[(start + i) * (*clip)->channels];
  // The order matters: bands 10, 20 and 30 come back as elements 0, 1 and 2, which the caller
  // compares with shapes 0, 8 and 2.
  static const std::vector<int> kLidas{10, 20, 30};
  std::vector<float> bands(kLidas.size());
  engine::FrequencyBands(kLidas).magnitudes(window.data(), bands);
  // A magnitude of 0.05 becomes a weight of 100. Nothing is clamped, so louder speech may go
  // beyond 100.
  return {bands[0] * 2000, bands[1] * 2000, bands[2] * 2000};
}

TEST(LivrosScript, ACoverIsFoundItsDoctorWavesAndSpeaksThenItIsLost) {
  ConsoleHarness run;
  ASSERT_EQ(run.playScript("livros.saude"), 0) << run.err();
  auto all = run.dumps();
  // The checks below address the dumps by position, so adding or removing a dump in the script
  // shifts all of them.
  ASSERT_EQ(all.size(), 5u);
  const std::vector<std::string> group{"Capalivro/drsaude", "Capalivro/fundo", "Capalivro/voz"};
  // The cover itself is the doctor's background: the background object draws nothing.
  const std::vector<std::string> drawn{"Capalivro/drsaude", "Capalivro/voz"};

  // Before: the camera screen with the cover's content hidden.
  EXPECT_EQ(all[0]["scene"], "livros");
  for (const auto& path : group)
    EXPECT_EQ(objectAt(all[0], path)["shown"], false) << path;
  for (const auto& path : drawn)
    EXPECT_EQ(objectAt(all[0], path)["components"]["Renderer"]["enabled"], false) << path;

  // Found: the group shows, its speech is armed, the doctor is still entering.
  for (const auto& path : group)
    EXPECT_EQ(objectAt(all[1], path)["shown"], true) << path;
  for (const auto& path : drawn)
    EXPECT_EQ(objectAt(all[1], path)["components"]["Renderer"]["enabled"], true) << path;
  EXPECT_FALSE(objectAt(all[1], "Capalivro/fundo")["components"].contains("Renderer"));
  auto avatar = objectAt(all[1], "Capalivro/drsaude")["components"];
  // False means armed: the greeting has yet to start and will do so at the wave, which is why the
  // source is still silent here.
  EXPECT_EQ(avatar["FalaBlendshapes"]["startAudio"], false);
  EXPECT_EQ(avatar["Animator"]["state"], "Entrada");
  EXPECT_EQ(objectAt(all[1], "Capalivro/voz")["components"]["AudioSource"]["playing"], false);
  EXPECT_EQ(objectAt(all[1], "Revista/drsaudeRevista")["shown"], false);
  EXPECT_TRUE(run.logged("I Trackable Capalivro TRACKED -- NORMAL"));

  // A second later he waves and his greeting starts.
  avatar = objectAt(all[2], "Capalivro/drsaude")["components"];
  EXPECT_EQ(avatar["Animator"]["state"], "Waving");
  EXPECT_EQ(avatar["FalaBlendshapes"]["startAudio"], true);
  auto voz = objectAt(all[2], "Capalivro/voz")["components"]["AudioSource"];
  EXPECT_EQ(voz["clip"], "Falas/DrSaude");
  EXPECT_EQ(voz["playing"], true);

  // Mid-speech the mouth shapes are the spectrum of the greeting where it plays.
  voz = objectAt(all[3], "Capalivro/voz")["components"]["AudioSource"];
  ASSERT_EQ(voz["playing"], true);
  auto shapes = objectAt(all[3], "Capalivro/drsaude")["components"]["SkinnedMesh"]["blendShapes"];
  // The expected shapes are computed from the play time in the same dump, so the check holds
  // wherever in the speech the script takes it.
  auto expected = expectedShapes(voz["time"].get<double>());
  EXPECT_NEAR(shapes["0"].get<float>(), expected[0], 1e-3);
  EXPECT_NEAR(shapes["8"].get<float>(), expected[1], 1e-3);
  EXPECT_NEAR(shapes["2"].get<float>(), expected[2], 1e-3);
  // Guards against a silent passage, where three zero shapes would match three zero expectations
  // and prove nothing.
  EXPECT_GT(shapes["0"].get<float>() + shapes["8"].get<float>() + shapes["2"].get<float>(), 1);

  // Lost: hidden and silent, the speech held back until the next find.
  for (const auto& path : group)
    EXPECT_EQ(objectAt(all[4], path)["shown"], false) << path;
  for (const auto& path : drawn)
    EXPECT_EQ(objectAt(all[4], path)["components"]["Renderer"]["enabled"], false) << path;
  // True while nothing plays means held back: with the flag already raised, a waving doctor does
  // not start the clip.
  EXPECT_EQ(objectAt(all[4], "Capalivro/drsaude")["components"]["FalaBlendshapes"]["startAudio"],
            true);
  EXPECT_EQ(objectAt(all[4], "Capalivro/voz")["components"]["AudioSource"]["playing"], false);
}

TEST(LivrosScript, FindingTheCoverAgainReplaysTheGreetingFromItsStart) {
  AppOptions options;
  options.scene = "livros";
  ConsoleHarness run(options);
  // The first find gets two seconds, enough to bring the doctor past his entrance. After the loss
  // and the second find, 1.05 s pass.
  ASSERT_EQ(run.script("track Capalivro DETECTED\nwait 2\ntrack Capalivro NO_POSE\n"
                       "track Capalivro TRACKED\nwait 1.05\n"),
            0)
      << run.err();
  auto voz = run.object("Capalivro/voz")["components"]["AudioSource"];
  EXPECT_EQ(voz["playing"], true);
  // A position below 0.1 s after a wait of 1.05 s means the clip began at least 0.95 s after the
  // second find, so the entrance ran again and the greeting did not resume midway.
  EXPECT_LT(voz["time"].get<double>(), 0.1);
}

TEST(LivrosScript, EveryPrintedTargetIsInTheScene) {
  AppOptions options;
  options.scene = "livros";
  ConsoleHarness run(options);
  // No target is lost between the finds, so content from several pages can be checked together
  // after the loop.
  for (const char* target : {"Capalivro",
                             "CapaTLV2021",
                             "capalivro2024",
                             "CapaGuiaCompletoMedicinaDigital",
                             "capa_tratado",
                             "SlidesMedicina1",
                             "BannerOdonto",
                             "CAPA_SAUDE_BUCAL_1",
                             "CAPA_SAUDE_BOCAL_2",
                             "CapaDura_Odonto",
                             "Prospect_odonto",
                             "SIPAT",
                             "PreventivaAzul",
                             "Revista",
                             "Corrimento",
                             "EjaculacaoPrecoce",
                             "DorDeCabeca",
                             "Q_COSTAS",
                             "Q_CABELO",
                             "Q_SEXO",
                             "Q_MAMA",
                             "Q_DOR_SEXO",
                             "HPV1",
                             "HPV2",
                             "295_2",
                             "PortifolioQZ",
                             "PersonagemLivro"}) {
    EXPECT_EQ(run.script(std::string("track ") + target + " TRACKED\n"), 0)
        << target << ": " << run.err();
  }
  // This target logs a warning when found, yet its command still succeeds in the loop above.
  EXPECT_TRUE(run.logged("W CAPA_SAUDE_BOCAL_2"));
  EXPECT_TRUE(run.logged("I recebeTrackerFound: 295_2"));
  EXPECT_EQ(run.object("Corrimento/quizCorrimento")["shown"], true);
  EXPECT_EQ(run.object("Conteudo/voz")["shown"], true);
  EXPECT_EQ(run.object("PortifolioQZ/portifolioQZ")["shown"], true);
  EXPECT_EQ(run.object("295_2/HPV3")["shown"], true);
  // HPV1, HPV2 and 295_2 are found in that order, and the manager ends up naming the content of
  // the last one.
  EXPECT_EQ(run.object("Conteudo")["components"]["ManagerHPV"]["hpvAtivo"], "HPV3");
  // Target names are case sensitive: the same word with a capital C was accepted above.
  EXPECT_EQ(run.script("track capalivro TRACKED\n"), 2);
}

TEST(LivrosScript, TheBackButtonLeadsHome) {
  AppOptions options;
  options.scene = "livros";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("press btVoltar\n"), 0) << run.err();
  EXPECT_EQ(run.dump()["scene"], "principal_2");
}

}  // namespace

namespace {

// A touch on a 3D button of a found page reaches its component through the ray from the camera;
// once the page is lost its buttons cannot be pressed.
TEST(LivrosScript, TouchingThe3DButtonsOfAFoundPage) {
  AppOptions options;
  options.scene = "livros";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("track HPV1 TRACKED\ntouch btSintomas\n"), 0) << run.err();
  EXPECT_EQ(run.object("HPV1/HPV1/painel")["components"]["Renderer"]["material"], "HPV1_Sintomas");
  EXPECT_TRUE(run.logged("E btSintomas"));
  ASSERT_EQ(run.script("touch btSim\n"), 0) << run.err();
  EXPECT_EQ(run.object("HPV1/HPV1/btSimRA2")["shown"], true);
  // Found and lost once more, so the refusal below also holds for a page that has been shown
  // repeatedly.
  ASSERT_EQ(run.script("track HPV1 NO_POSE\ntrack HPV1 TRACKED\ntrack HPV1 NO_POSE\n"), 0);
  // An unchanged number of log lines shows that the refused touch reached no component that logs
  // its press.
  auto before = run.logLines().size();
  EXPECT_EQ(run.script("touch btSobre\n"), 2) << "hidden with its page";
  EXPECT_EQ(run.logLines().size(), before);
}

// The cartoon's page holds a character that talks and takes 3D presses: neither before its page
// is found, nor after it is lost.
TEST(LivrosScript, TheCartoonWaitsForItsPage) {
  AppOptions options;
  options.scene = "livros";
  ConsoleHarness run(options);
  const std::string cartoon = "PersonagemLivro/personagem";
  // Counts exact matches over the whole log since the harness started, so later figures include
  // earlier lines.
  auto count = [&run](const std::string& line) {
    const auto& lines = run.logLines();
    return std::count(lines.begin(), lines.end(), line);
  };
  // Twelve seconds pass with no page found, time in which a character that was already running
  // would have spoken. The press on the other page must then be logged once, not a second time by
  // the hidden cartoon.
  ASSERT_EQ(run.script("wait 12\ntrack HPV1 TRACKED\ntouch btSintomas\n"), 0) << run.err();
  EXPECT_EQ(run.object(cartoon)["shown"], false);
  EXPECT_EQ(run.object(cartoon)["components"]["AudioSource"]["playing"], false);
  EXPECT_EQ(count("E FalaTexto"), 0);
  EXPECT_EQ(count("E btSintomas"), 1) << "only the page's own viewer hears the press";

  ASSERT_EQ(run.script("track HPV1 NO_POSE\ntrack PersonagemLivro TRACKED\nwait 1.5\n"), 0)
      << run.err();
  EXPECT_EQ(run.object(cartoon)["shown"], true);
  auto voice = run.object(cartoon)["components"]["AudioSource"];
  EXPECT_EQ(voice["clip"], "Personagem/Saudacao");
  EXPECT_EQ(voice["playing"], true);
  EXPECT_GT(count("E FalaTexto"), 0);

  ASSERT_EQ(run.script("track PersonagemLivro NO_POSE\n"), 0) << run.err();
  EXPECT_EQ(run.object(cartoon)["shown"], false);
  EXPECT_EQ(run.object(cartoon)["components"]["AudioSource"]["playing"], false);
  // The total is taken after the loss and compared after two more seconds: if it is 5 here, 5 or 6
  // passes and 7 fails, because a cycle already begun may still log its line.
  auto cycles = count("E FalaTexto");
  ASSERT_EQ(run.script("wait 2\n"), 0) << run.err();
  EXPECT_LE(count("E FalaTexto"), cycles + 1) << "at most the cycle under way ends";
}

}  // namespace
