// The console with --camera: the recogniser's reports reach the book scene's real handlers in
// step with the simulated clock, and bad camera input is one log line and no reports.
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/camera/CapturedCamera.h"
#include "platform/tracking/CameraTracking.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/FramesUntil.h"
#include "tests/support/TempFolder.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(SAUDE_SOURCE_DIR) / "tests/tracking/data";

AppOptions withCamera(const std::string& camera) {
  AppOptions options = ConsoleHarness::defaults();
  options.scene = "livros";
  options.camera = camera;
  return options;
}

std::vector<std::string> trackableLines(const ConsoleHarness& run) {
  std::vector<std::string> lines;
  for (const auto& line : run.logLines())
    if (line.rfind("I Trackable ", 0) == 0) lines.push_back(line);
  return lines;
}

std::vector<std::string> errorLines(const ConsoleHarness& run) {
  std::vector<std::string> lines;
  for (const auto& line : run.logLines())
    if (line.rfind("E ", 0) == 0) lines.push_back(line);
  return lines;
}

bool shown(ConsoleHarness& run, const std::string& path) {
  auto object = run.object(path);
  return !object.is_null() && object["shown"].get<bool>();
}

// The video's cover comes into view before 1 s and has left by 2 s (tools/make-eval-set.py).
TEST(CameraConsoleTest, AVideoFindsAndLosesTheCoverThroughTheHandlersTheSameWayEveryRun) {
  std::vector<std::string> firstRun;
  for (int run = 0; run < 2; ++run) {
    ConsoleHarness console(withCamera((kData / "videos/v0.mp4").string()));
    ASSERT_NE(console.app().backends().as<tracking::CameraTracking>(), nullptr);
    EXPECT_FALSE(shown(console, "Capalivro/drsaude"));
    ASSERT_EQ(console.script("wait 1.0\n"), 0) << console.err();
    EXPECT_TRUE(shown(console, "Capalivro/drsaude"));
    EXPECT_TRUE(shown(console, "Capalivro/fundo"));
    auto target = console.object("Capalivro")["components"]["ImageTarget"];
    EXPECT_NE(target["status"], "NO_POSE");
    EXPECT_GT(target["pose"]["position"][2].get<double>(), 0.05);  // in front of the lens
    ASSERT_EQ(console.script("wait 1.2\n"), 0) << console.err();
    EXPECT_FALSE(shown(console, "Capalivro/drsaude"));
    EXPECT_EQ(console.object("Capalivro")["components"]["ImageTarget"]["status"], "NO_POSE");

    auto lines = trackableLines(console);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "I Trackable Capalivro DETECTED -- INITIALIZING");
    EXPECT_NE(lines[2].find("Capalivro TRACKED"), std::string::npos) << lines[2];
    EXPECT_EQ(lines.back(), "I Trackable Capalivro NO_POSE -- NORMAL");
    for (const auto& line : lines)
      EXPECT_NE(line.find("Trackable Capalivro "), std::string::npos) << line;
    EXPECT_TRUE(errorLines(console).empty());
    if (run == 0)
      firstRun = lines;
    else
      EXPECT_EQ(lines, firstRun);
  }
}

int finds(const ConsoleHarness& run) {
  int count = 0;
  for (const auto& line : trackableLines(run))
    count += line == "I Trackable Capalivro DETECTED -- INITIALIZING";
  return count;
}

// A person who reaches the book camera long after the start still sees the recording from its
// first picture, at every visit; and a page held in view comes back as the recording loops.
TEST(CameraConsoleTest, TheCameraReadsOnlyWhileItsScreenIsOpenAndAVideoStartsOverAndLoops) {
  AppOptions options = withCamera((kData / "videos/v0.mp4").string());
  options.scene = "principal_2";
  ConsoleHarness console(options);
  auto& camera = console.backend<camera::CapturedCamera>();
  ASSERT_EQ(console.script("wait 3.0\n"), 0) << console.err();
  EXPECT_FALSE(camera.isOpen());
  EXPECT_EQ(camera.latestFrame(), nullptr) << "the menu reads no picture";
  int perFind = 0;  // the lines one find writes
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    ASSERT_EQ(console.script("press btRealidadeAumentada\npress btAbrirCamera\nwait 1.0\n"), 0)
        << console.err();
    ASSERT_EQ(console.dump()["scene"], "livros");
    EXPECT_TRUE(camera.isOpen());
    EXPECT_TRUE(shown(console, "Capalivro/drsaude"));
    if (visit == 1) perFind = finds(console);
    ASSERT_GT(perFind, 0);
    EXPECT_EQ(finds(console), (2 * visit - 1) * perFind);
    // The video lasts 2 s: its second run shows the cover at the same time as the first.
    ASSERT_EQ(console.script("wait 1.2\n"), 0) << console.err();
    EXPECT_FALSE(shown(console, "Capalivro/drsaude"));
    ASSERT_EQ(console.script("wait 0.8\n"), 0) << console.err();
    EXPECT_TRUE(shown(console, "Capalivro/drsaude"));
    EXPECT_EQ(finds(console), 2 * visit * perFind);
    ASSERT_EQ(console.script("back\nframes 2\n"), 0) << console.err();
    ASSERT_EQ(console.dump()["scene"], "principal_2");
    EXPECT_FALSE(camera.isOpen());
    EXPECT_EQ(camera.latestFrame(), nullptr);
    ASSERT_EQ(console.script("wait 2.5\n"), 0) << console.err();
  }
  EXPECT_TRUE(errorLines(console).empty());
}

// A page in view from the first picture: the screen opened again was built anew and is told of
// the find again, though the recogniser saw the page all along.
TEST(CameraConsoleTest, APageInViewWhenTheScreenOpensAgainIsFoundAgain) {
  const TempFolder folder("saude-camera-reopen-test-");
  for (const char* name : {"p00000.jpg", "p00001.jpg", "p00002.jpg", "p00003.jpg"})
    std::filesystem::copy_file(kData / "frames" / name, folder.path() / name);
  AppOptions options = withCamera(folder.path().string());
  options.scene = "principal_2";
  ConsoleHarness console(options);
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    ASSERT_EQ(console.script("press btRealidadeAumentada\npress btAbrirCamera\nwait 0.5\n"), 0)
        << console.err();
    EXPECT_TRUE(shown(console, "Capalivro/drsaude"));
    ASSERT_EQ(console.script("back\nframes 2\n"), 0) << console.err();
  }
}

// The desktop's way: the camera and the recogniser on threads of their own, in real time.
TEST(CameraConsoleTest, OnItsOwnThreadTheCameraAlsoStartsWithItsScreenAndFindsThePageAgain) {
  AppOptions options = withCamera((kData / "videos/v0.mp4").string());
  options.scene = "principal_2";
  options.realTime = true;
  ConsoleHarness console(options);
  auto& camera = console.backend<camera::CapturedCamera>();
  ASSERT_EQ(console.script("frames 10\n"), 0) << console.err();
  EXPECT_FALSE(camera.isOpen());
  EXPECT_EQ(camera.latestFrame(), nullptr);
  auto found = [&] { return shown(console, "Capalivro/drsaude"); };
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    ASSERT_EQ(console.script("press btRealidadeAumentada\npress btAbrirCamera\nframes 2\n"), 0)
        << console.err();
    EXPECT_TRUE(camera.isOpen());
    ASSERT_TRUE(framesUntil(console.engine(), found, std::chrono::milliseconds(5)));
    ASSERT_NE(camera.latestFrame(), nullptr);
    EXPECT_EQ(camera.latestFrame()->opening, std::uint64_t(visit));
    ASSERT_EQ(console.script("back\nframes 2\n"), 0) << console.err();
    EXPECT_FALSE(camera.isOpen());
    EXPECT_EQ(camera.latestFrame(), nullptr);
  }
}

TEST(CameraConsoleTest, BadCameraInputIsOneLogLineAndNoReports) {
  const TempFolder folder("saude-camera-console-test-");
  const auto& temp = folder.path();
  std::filesystem::create_directories(temp / "empty");
  std::filesystem::create_directories(temp / "sizes");
  std::ofstream(temp / "broken.mp4") << "not a video at all";
  // A frame of the scene's size, then the cover in a smaller one.
  std::filesystem::copy_file(kData / "frames/n00000.jpg", temp / "sizes/1.jpg");
  cv::Mat small;
  cv::resize(cv::imread((kData / "frames/p00001.jpg").string()), small, cv::Size(320, 240));
  cv::imwrite((temp / "sizes/2.jpg").string(), small);
  // Assets whose target list names a picture that is not there.
  std::filesystem::create_directories(temp / "assets/Alvos");
  for (const auto& entry : std::filesystem::directory_iterator(ConsoleHarness::assets()))
    if (entry.path().filename() != "Alvos")
      std::filesystem::create_directory_symlink(entry.path(),
                                                temp / "assets" / entry.path().filename());
  std::ofstream(temp / "assets/Alvos/targets.json")
      << R"({"targets": [{"name": "Capalivro", "image": "Alvos/Capalivro", "width": 0.148}]})";

  struct Case {
    std::string camera;
    std::filesystem::path assets;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {(temp / "broken.mp4").string(), {}, "E camera: cannot decode video file "},
           {(temp / "empty").string(), {}, "E camera: no images (PNG, JPEG, BMP) in folder "},
           {(temp / "sizes").string(),
            {},
            "E camera: frame 2 is 320x240, not 640x480 as the first"},
           {(kData / "videos/v0.mp4").string(), temp / "assets",
            "E image targets: missing or unreadable picture Alvos/Capalivro for Capalivro"},
       }) {
    AppOptions options = withCamera(c.camera);
    if (!c.assets.empty()) options.assets = c.assets;
    ConsoleHarness console(options);
    ASSERT_EQ(console.script("wait 1.5\n"), 0) << console.err();
    auto errors = errorLines(console);
    ASSERT_EQ(errors.size(), 1u) << c.camera;
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    EXPECT_TRUE(trackableLines(console).empty()) << c.camera;
    EXPECT_FALSE(shown(console, "Capalivro/drsaude"));
  }
}

}  // namespace

namespace {

// Dark pictures for a little over three seconds, then the cover: the hint says it is too dark
// once three seconds have passed without a page, and goes away when the cover is found.
TEST(CameraConsoleTest, TheCameraScreenCoachesAfterThreeSecondsWithoutAPageAndStopsOnceFound) {
  const TempFolder folder("saude-scan-coaching-test-");
  const auto& temp = folder.path();
  cv::Mat dark = cv::imread((kData / "frames/n00001.jpg").string()) * 0.1;
  cv::Mat cover = cv::imread((kData / "frames/p00001.jpg").string());
  for (int i = 0; i < 130; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.jpg", i);
    cv::imwrite((temp / name).string(), i < 105 ? dark : cover);
  }
  ConsoleHarness console(withCamera(temp.string()));
  ASSERT_EQ(console.script("wait 2.5\n"), 0) << console.err();
  EXPECT_FALSE(shown(console, "Canvas/painelDica"));
  ASSERT_EQ(console.script("wait 0.8\n"), 0) << console.err();
  EXPECT_TRUE(shown(console, "Canvas/painelDica"));
  EXPECT_EQ(console.object("Canvas/painelDica/txDica")["components"]["Label"]["text"],
            "Está escuro demais: acenda uma luz ou vá para perto de uma janela.");
  ASSERT_EQ(console.script("wait 0.6\n"), 0) << console.err();
  EXPECT_TRUE(shown(console, "CapaTLV2021/drsaudeGuia2021"));
  EXPECT_FALSE(shown(console, "Canvas/painelDica"));
}

}  // namespace
