/*
 * Plays through the book camera screen by script commands and compares objects, players, log lines
 * and screen positions. It covers the story in its full screen panel and on the page, the camera's
 * pictures or their scripted replacement, focusing by tap, and the room the panels leave on the
 * screen. Scripts within a test act on the same running app, so their order and their waits add
 * up. Pages are found either by a track command or by the recogniser working on real pictures.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/camera/CapturedCamera.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/tracking/CameraTracking.h"
#include "platform/tracking/ScriptedTracking.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

AppOptions livros() {
  AppOptions options;
  options.scene = "livros";
  return options;
}

TEST(BookCamera, TheFullScreenPanelPlaysTheStoryAfterItsLoadingAnimation) {
  ConsoleHarness run(livros());
  EXPECT_EQ(run.object("Canvas/videoTelaCheia/painelVideoCamera")["shown"], false);
  ASSERT_EQ(run.script("press btVideoTelaCheia\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(run.object("Canvas/videoTelaCheia/painelVideoCamera")["shown"], true);
  auto player = run.object(
      "Canvas/videoTelaCheia/painelVideoCamera/videoPlayer")["components"]["VideoPlayer"];
  auto story = run.object("PersonagemLivro/personagem/objVideo")["components"]["VideoPlayer"];
  // The panel and the page must play the same file, so the address is compared with the page's
  // player and not with a fixed text.
  EXPECT_EQ(player["url"], story["url"]);
  EXPECT_EQ(player["prepared"], true);
  EXPECT_EQ(player["playing"], true);
  EXPECT_EQ(
      run.object(
          "Canvas/videoTelaCheia/painelVideoCamera/videoPlayerLoad")["components"]["VideoPlayer"]
                                                                    ["playing"],
      false)
      << "the loading animation ends once the video is prepared";
  ASSERT_EQ(run.script("press btFecharVideo\n"), 0) << run.err();
  EXPECT_EQ(run.object("Canvas/videoTelaCheia/painelVideoCamera")["shown"], false);
}

// The story's file holds pictures only: the panel tells it with the character's recording,
// started with the pictures, started again with them once told, and silenced by closing.
TEST(BookCamera, TheFullScreenPanelTellsTheUprightStoryWithItsNarration) {
  ConsoleHarness run(livros());
  const std::string painel = "Canvas/videoTelaCheia/painelVideoCamera/videoPlayer";
  // The components found here are used across all the scripts below, which works because the test
  // never changes the scene.
  engine::SceneObject* objeto = run.engine().find(painel);
  ASSERT_NE(objeto, nullptr);
  auto* video = objeto->getComponent<engine::VideoPlayer>();
  auto* narracao = objeto->getComponent<engine::AudioSource>();
  ASSERT_NE(video, nullptr);
  ASSERT_NE(narracao, nullptr);
  ASSERT_NE(narracao->clip, nullptr);
  EXPECT_EQ(narracao->clip->name, "Personagem/Historia");
  EXPECT_FALSE(narracao->isPlaying());

  ASSERT_EQ(run.script("press btVideoTelaCheia\nframes 1\n"), 0) << run.err();
  ASSERT_TRUE(video->isPlaying());
  ASSERT_TRUE(narracao->isPlaying()) << "the narration starts with the pictures";
  // Sound and pictures must stand at the same moment. The same comparison returns after 15
  // seconds, after the restart and after reopening, so any drift would show.
  EXPECT_DOUBLE_EQ(narracao->time(), video->time());
  engine::VideoFramePtr primeira = video->frame();
  // Keeps the first picture, so that a later one can be proven different and the one after
  // reopening equal.
  ASSERT_NE(primeira, nullptr);
  EXPECT_EQ(primeira->width, 540);
  EXPECT_EQ(primeira->height, 960);

  // Later pictures are of the same size and show another scene.
  ASSERT_EQ(run.script("wait 15\n"), 0) << run.err();
  engine::VideoFramePtr meio = video->frame();
  ASSERT_NE(meio, nullptr);
  EXPECT_EQ(meio->width, 540);
  EXPECT_EQ(meio->height, 960);
  EXPECT_NE(meio->rgb, primeira->rgb);
  EXPECT_TRUE(narracao->isPlaying());
  EXPECT_DOUBLE_EQ(narracao->time(), video->time());

  // Decoded separately to learn the recording's real length, on which the next wait depends.
  auto gravacao = engine::decodeAudioFile(ConsoleHarness::assets() / "Personagem/Historia.mp3",
                                          "Personagem/Historia");
  ASSERT_TRUE(gravacao) << gravacao.error().message;
  const double duracao = (*gravacao)->length();
  // Keeps the 15 seconds above well inside the first telling and the wait below positive.
  ASSERT_GT(duracao, 20);
  // 15 seconds have passed already, so this ends about one second after the story does. With a
  // recording of 40 seconds it waits 26, 41 in all, and the second telling is then about one
  // second old, under the limit of 2.
  ASSERT_EQ(run.script("wait " + std::to_string(duracao - 15 + 1) + "\n"), 0) << run.err();
  ASSERT_TRUE(narracao->isPlaying()) << "a story that has been told is told again";
  EXPECT_LT(narracao->time(), 2);
  EXPECT_DOUBLE_EQ(narracao->time(), video->time());

  ASSERT_EQ(run.script("press btFecharVideo\nframes 1\n"), 0) << run.err();
  EXPECT_FALSE(narracao->isPlaying()) << "closing the panel silences the story";

  // Opening it again tells the story from its first picture.
  ASSERT_EQ(run.script("wait 3\npress btVideoTelaCheia\nframes 1\n"), 0) << run.err();
  ASSERT_TRUE(narracao->isPlaying());
  EXPECT_DOUBLE_EQ(narracao->time(), video->time());
  ASSERT_NE(video->frame(), nullptr);
  // Equal pixels show that the video started over and did not continue where it was closed.
  EXPECT_EQ(video->frame()->rgb, primeira->rgb);
}

// On the page, "btHistoria" shows the story video as the character starts telling it: the
// video plays while it is shown and stops when the page is lost.
TEST(BookCamera, ThePagesStoryVideoPlaysWhileTheCharacterTellsIt) {
  ConsoleHarness run(livros());
  const std::string personagem = "PersonagemLivro/personagem";
  ASSERT_EQ(run.script("track PersonagemLivro TRACKED\n"), 0) << run.err();
  // The button appears only after the character has gone through some speech, so the test looks
  // every half second, for a minute at most.
  for (int i = 0; i < 120 && !run.object(personagem + "/btHistoria")["shown"].get<bool>(); ++i)
    ASSERT_EQ(run.script("wait 0.5\n"), 0) << run.err();
  ASSERT_EQ(run.object(personagem + "/btHistoria")["shown"], true);
  // Takes a new dump on each call, so every check sees the current state.
  auto video = [&] { return run.object(personagem + "/objVideo")["components"]["VideoPlayer"]; };
  EXPECT_EQ(video()["playing"], false);

  ASSERT_EQ(run.script("touch btHistoria\nframes 2\n"), 0) << run.err();
  ASSERT_EQ(run.object(personagem + "/objVideo")["shown"], true);
  EXPECT_EQ(video()["playing"], true);
  // The narration comes from the character's own source, while the video is a separate object
  // beneath it.
  auto* fala = run.engine().find(personagem)->getComponent<engine::AudioSource>();
  ASSERT_NE(fala, nullptr);
  ASSERT_NE(fala->clip, nullptr);
  EXPECT_EQ(fala->clip->name, "Personagem/Historia");
  EXPECT_TRUE(fala->isPlaying());

  ASSERT_EQ(run.script("track PersonagemLivro NO_POSE\nframes 1\n"), 0) << run.err();
  // Losing the page hides the objects above the video, so the whole chain is asked and not only
  // the video's own flag.
  EXPECT_FALSE(run.engine().find(personagem + "/objVideo")->activeInHierarchy());
  EXPECT_EQ(video()["playing"], false) << "a lost page's video stops with it";
}

// Log lines begin with their level, so "E " selects the errors. The order of the log is kept.
std::vector<std::string> linesStartingWith(const ConsoleHarness& run, const std::string& start) {
  std::vector<std::string> lines;
  for (const auto& line : run.logLines())
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  return lines;
}

// --camera DIR: pictures of the cover, which the recogniser finds once the book camera screen
// has opened the camera, in step with the frame in every build (the browser build has no
// threads to run them on).
TEST(BookCamera, APictureFolderOfTheCoverIsFoundOnceTheScreenOpensTheCamera) {
  const TempFolder folder("saude-book-camera-pictures-");
  const auto frames = std::filesystem::path(SAUDE_SOURCE_DIR) / "tests/tracking/data/frames";
  // Copies only four pictures, so the folder given as camera holds nothing else.
  for (const char* name : {"p00000.jpg", "p00001.jpg", "p00002.jpg", "p00003.jpg"})
    std::filesystem::copy_file(frames / name, folder.path() / name);
  AppOptions options = ConsoleHarness::defaults();
  // Starts in the menu and not in the book scene, so the camera can be observed before any screen
  // asks for it.
  options.scene = "principal_2";
  options.camera = folder.path().string();
  ConsoleHarness run(options);
  // The folder option must have put the recognising tracker in place; the error output explains a
  // failure.
  ASSERT_NE(run.app().backends().as<tracking::CameraTracking>(), nullptr) << run.err();
  auto& camera = run.backend<camera::CapturedCamera>();
  ASSERT_EQ(run.script("wait 0.5\n"), 0) << run.err();
  // Half a second in the menu would be time enough to open the camera by mistake.
  EXPECT_FALSE(camera.isOpen());
  EXPECT_EQ(camera.latestFrame(), nullptr) << "the menu reads no picture";

  ASSERT_EQ(run.script("press btRealidadeAumentada\npress btAbrirCamera\nwait 0.5\n"), 0)
      << run.err();
  ASSERT_EQ(run.dump()["scene"], "livros");
  EXPECT_TRUE(camera.isOpen());
  ASSERT_NE(camera.latestFrame(), nullptr);
  EXPECT_EQ(run.object("Capalivro/drsaude")["shown"], true);
  // Any status with a pose will do, since it may differ from one picture to the next.
  EXPECT_NE(run.object("Capalivro")["components"]["ImageTarget"]["status"], "NO_POSE");
  auto trackables = linesStartingWith(run, "I Trackable ");
  ASSERT_FALSE(trackables.empty());
  // The cover has to be the first page reported; later lines may tell of further changes.
  EXPECT_EQ(trackables.front(), "I Trackable Capalivro DETECTED -- INITIALIZING");
  // The text after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(linesStartingWith(run, "E ").empty()) << linesStartingWith(run, "E ").front();
}

// A file that is no video the build can read (the browser build reads none): one error line,
// and the screen goes on with the scripted tracking.
TEST(BookCamera, ACameraFileThatCannotBeReadIsOneErrorLineAndTheScriptedTrackingStays) {
  const TempFolder folder("saude-book-camera-video-");
  const auto video = folder.path() / "capa.mp4";
  // The file exists and has a video's name, so the failure comes from its content.
  std::ofstream(video) << "not a video at all";
  AppOptions options = ConsoleHarness::defaults();
  options.scene = "livros";
  options.camera = video.string();
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("wait 0.5\n"), 0) << run.err();
  auto errors = linesStartingWith(run, "E ");
  ASSERT_EQ(errors.size(), 1u);
  // An error text with line breaks would spread over the log, so it must have been reduced to one
  // line.
  EXPECT_EQ(errors[0].find('\n'), std::string::npos);
  EXPECT_NE(run.app().backends().as<tracking::ScriptedTracking>(), nullptr);
  // The track command still moving the cover proves that the scripted tracking is in use and
  // working.
  ASSERT_EQ(run.script("track Capalivro TRACKED\nframes 2\n"), 0) << run.err();
  EXPECT_EQ(run.object("Capalivro/drsaude")["shown"], true);
}

TEST(BookCamera, EveryReleaseOfATapFocusesTheCameraOnce) {
  ConsoleHarness run(livros());
  ASSERT_EQ(run.script("pointer down 540 960\nframes 3\n"), 0) << run.err();
  EXPECT_EQ(run.object("ARCamera")["components"]["CameraFocus"]["autofocusCount"], 0)
      << "holding the pointer focuses nothing";
  // This releases the long hold and then makes a short tap at another place, with no frame between
  // its press and release. Both releases count, which gives 2.
  ASSERT_EQ(run.script("pointer up 540 960\nwait 0.1\npointer down 10 10\npointer up 10 10\n"
                       "frames 1\n"),
            0)
      << run.err();
  EXPECT_EQ(run.object("ARCamera")["components"]["CameraFocus"]["autofocusCount"], 2);
}

// The hint and the question of a quiz are drawn over the camera view: the avatar's head and the
// voice marker of a found cover or quiz page stay clear of every panel the screen shows.
TEST(BookCamera, ThePanelsLeaveTheHeadAndTheVoiceMarkerOfAFoundPageInView) {
  struct Case {
    const char* alvo;
    const char* cabeca;
    const char* voz;
    double espera;
  };
  // The quiz page waits much longer because its question is written only after the spoken intro,
  // and that panel has to be on the screen for the check.
  for (const Case& c : {Case{"Capalivro", "Capalivro/drsaude", "Capalivro/voz", 2.2},
                        Case{"Corrimento", "Corrimento/quizCorrimento", "Conteudo/voz", 25}}) {
    SCOPED_TRACE(c.alvo);
    ConsoleHarness run(livros());
    ASSERT_EQ(run.script(std::string("track ") + c.alvo + " TRACKED\nwait " +
                         std::to_string(c.espera) + "\n"),
              0)
        << run.err();
    // Each entry holds left, top, width and height in screen pixels, as the comparison below uses
    // them.
    std::vector<std::array<double, 4>> paineis;
    const engine::Json dump = run.dump();
    for (const auto& object : dump["objects"]) {
      const std::string path = object["path"];
      // Only visible objects that draw a card can cover the view. The next line drops those
      // outside the canvas or without a screen rectangle.
      if (!object["shown"].get<bool>() || !object["components"].contains("Card")) continue;
      if (path.rfind("Canvas/", 0) != 0 || !object.contains("screenRect")) continue;
      paineis.push_back(object["screenRect"].get<std::array<double, 4>>());
    }
    // Without a panel the loops below would check nothing and still pass.
    ASSERT_FALSE(paineis.empty());
    engine::Camera* camera = engine::mainCamera(run.engine());
    ASSERT_NE(camera, nullptr);
    for (const char* nome : {c.cabeca, c.voz}) {
      engine::SceneObject* objeto = run.engine().find(nome);
      ASSERT_NE(objeto, nullptr) << nome;
      EXPECT_TRUE(objeto->activeInHierarchy()) << nome;
      // The middle and the corners of the object's box, as its scale spans it.
      const engine::Vector3 meio = engine::worldPosition(*objeto);
      const engine::Vector3 escala = engine::worldScale(*objeto);
      // Offsets in units of the scale: an object 2 wide at x = 3 is tested at 2, 3 and 4.
      for (const auto& [dx, dy] : {std::pair{0.f, 0.f}, std::pair{-.5f, -.5f}, std::pair{.5f, -.5f},
                                   std::pair{-.5f, .5f}, std::pair{.5f, .5f}}) {
        auto ponto =
            camera->worldToScreen({meio.x + dx * escala.x, meio.y + dy * escala.y, meio.z});
        // A point that cannot be projected gives no value, and then the object is certainly not in
        // view.
        ASSERT_TRUE(ponto) << nome;
        // The borders belong to the panel, so a point exactly on an edge counts as covered.
        for (const auto& r : paineis)
          EXPECT_FALSE(ponto->x >= r[0] && ponto->x <= r[0] + r[2] && ponto->y >= r[1] &&
                       ponto->y <= r[1] + r[3])
              << nome << " at " << ponto->x << "," << ponto->y << " is under a panel at " << r[0]
              << "," << r[1] << " " << r[2] << "x" << r[3];
      }
    }
  }
}

// A disease page's texture is 512 pixels wide with its body text at 26
// (tools/make-book-pictures.sh): drawn across the panel, that text must reach 16 pixels on a small
// phone's screen.
TEST(BookCamera, TheDiseasePanelsTextIsDrawnLargeEnoughToRead) {
  // With these numbers the text reaches 16 pixels once the panel is about 315 pixels wide, since
  // 26 * 315.1 / 512 is 16. The screen's 540 pixels set the upper bound.
  constexpr double kLarguraDaTextura = 512;
  constexpr double kCorpoNaTextura = 26;
  AppOptions options = livros();
  options.screenWidth = 540;
  options.screenHeight = 960;
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("track HPV1 TRACKED\nwait 2\n"), 0) << run.err();
  engine::SceneObject* painel = run.engine().find("HPV1/HPV1/painel");
  ASSERT_NE(painel, nullptr);
  ASSERT_TRUE(painel->activeInHierarchy());
  engine::Camera* camera = engine::mainCamera(run.engine());
  ASSERT_NE(camera, nullptr);
  const engine::Vector3 meio = engine::worldPosition(*painel);
  // The scale is taken as the panel's width, so half of it to either side of the middle gives the
  // edges.
  const float metade = engine::worldScale(*painel).x / 2;
  auto esquerda = camera->worldToScreen({meio.x - metade, meio.y, meio.z});
  auto direita = camera->worldToScreen({meio.x + metade, meio.y, meio.z});
  ASSERT_TRUE(esquerda && direita);
  // Both edges lie at the same height and depth, so the difference of their x values is the
  // panel's width on the screen.
  const double largura = direita->x - esquerda->x;
  EXPECT_GE(kCorpoNaTextura * largura / kLarguraDaTextura, 16) << "panel " << largura << " px wide";
  EXPECT_LE(largura, 540) << "the panel fits the screen";
}

}  // namespace
