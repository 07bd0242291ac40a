// The book scene's content stands on the printed page: over a video whose cover's true corners
// are known (tools/make-pose-videos.py), the doctor is drawn on the cover in every frame it is
// found and hidden once it is lost; the quiz's buttons take touches where they are drawn; and a
// picture of the camera view changes only where the content moved.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/camera/CameraSource.h"
#include "platform/camera/ScriptedCamera.h"
#include "platform/engine/Math.h"
#include "platform/render/Image.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kVideos = fs::path(SAUDE_SOURCE_DIR) / "tests/tracking/data/videos";

using Quad = std::array<std::array<double, 2>, 4>;
using Box = std::array<double, 4>;  // x, y, width, height

bool inside(const Quad& quad, double x, double y) {
  // Clockwise on the screen (y down): every edge has the point on its right.
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& a = quad[i];
    const auto& b = quad[(i + 1) % 4];
    if ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]) < 0) return false;
  }
  return true;
}

Box bounds(const Quad& quad) {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (const auto& p : quad) {
    left = std::min(left, p[0]);
    right = std::max(right, p[0]);
    top = std::min(top, p[1]);
    bottom = std::max(bottom, p[1]);
  }
  return {left, top, right - left, bottom - top};
}

// Where the doctor's box is drawn for a page pose, with the scene's layout: the avatar model
// (x ±0.46, y 0..2.15, z ±0.46) scaled 1.2 with its feet at (0, -1.35, -0.6) in units of a page
// 4 wide, the cover 0.148 m wide; a 640x480 screen showing a 640x480 picture of 60°.
Box doctorFor(const nlohmann::json& pose) {
  const engine::Vector3 position{pose["position"][0], pose["position"][1], pose["position"][2]};
  const engine::Matrix3 turn =
      engine::Matrix3::fromEuler({pose["euler"][0], pose["euler"][1], pose["euler"][2]});
  const float unit = 0.148f / 4;
  const double focal = 320 / std::tan(30 * 3.14159265358979 / 180);
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vector3 local{(corner & 1 ? 0.46f : -0.46f) * 1.2f,
                                -1.35f + (corner & 2 ? 2.15f : 0) * 1.2f,
                                -0.6f + (corner & 4 ? 0.46f : -0.46f) * 1.2f};
    const engine::Vector3 turned =
        turn * engine::Vector3{local.x * unit, local.y * unit, local.z * unit};
    const double x = turned.x + position.x, y = turned.y + position.y, z = turned.z + position.z;
    const double u = 320 + focal * x / z, v = 240 - focal * y / z;
    left = std::min(left, u);
    right = std::max(right, u);
    top = std::min(top, v);
    bottom = std::max(bottom, v);
  }
  return {left, top, right - left, bottom - top};
}

const nlohmann::json* objectIn(const nlohmann::json& dump, const std::string& path) {
  for (const auto& object : dump["objects"])
    if (object["path"] == path) return &object;
  return nullptr;
}

TEST(PageContent, TheDoctorStaysOnTheCoverWhileItMovesTiltsAndLeavesAndHidesWhenItIsLost) {
  nlohmann::json truth;
  std::ifstream(kVideos / "tour.json") >> truth;
  const auto& frames = truth["frames"];
  AppOptions options = ConsoleHarness::defaults();
  options.scene = "livros";
  options.camera = (kVideos / "tour.mp4").string();
  options.fps = 30;
  options.screenWidth = 640;
  options.screenHeight = 480;
  ConsoleHarness run(options);
  const auto* camera = run.engine().service<camera::CameraSource>();
  ASSERT_NE(camera, nullptr);

  int inView = 0, found = 0, hiddenAfterLoss = 0;
  bool lostOnce = false;
  double widest = 0, narrowest = 1e9;
  // The video has 120 frames and loops: stop before its cover comes back.
  for (int step = 0; step < 115; ++step) {
    ASSERT_EQ(run.script("frames 1\n"), 0) << run.err();
    auto frame = camera->latestFrame();
    ASSERT_TRUE(frame);
    const int k = static_cast<int>(frame->index) - 1;
    ASSERT_LT(k, 120);
    const nlohmann::json dump = run.dump();
    const auto& target = (*objectIn(dump, "Capalivro"))["components"]["ImageTarget"];
    const auto& doctor = *objectIn(dump, "Capalivro/drsaude");
    if (frames[k]["inView"].get<bool>()) ++inView;
    if (target["status"] == "NO_POSE") {
      EXPECT_FALSE(doctor["shown"].get<bool>()) << "frame " << k;
      if (k > 75) {
        lostOnce = true;
        ++hiddenAfterLoss;
      }
      continue;
    }
    if (!doctor["shown"].get<bool>() || !target.contains("pose")) continue;
    ++found;
    ASSERT_TRUE(doctor.contains("screenRect")) << "frame " << k;
    const Box drawn = doctor["screenRect"].get<Box>();
    // On the cover as the picture shows it now or a frame ago (the report of a picture reaches
    // the scene in the frame that follows it).
    const double cx = drawn[0] + drawn[2] / 2, cy = drawn[1] + drawn[3] / 2;
    bool onCover = false;
    for (int back = 0; back <= 1 && k - back >= 0; ++back) {
      const Quad quad = frames[k - back]["corners"].get<Quad>();
      const Box cover = bounds(quad);
      const double margin = 4;
      if (inside(quad, cx, cy) && drawn[0] >= cover[0] - margin && drawn[1] >= cover[1] - margin &&
          drawn[0] + drawn[2] <= cover[0] + cover[2] + margin &&
          drawn[1] + drawn[3] <= cover[1] + cover[3] + margin)
        onCover = true;
    }
    EXPECT_TRUE(onCover) << "frame " << k << ": the doctor at " << drawn[0] << "," << drawn[1]
                         << " " << drawn[2] << "x" << drawn[3] << " is off the cover";
    // Within a few pixels of where the measured pose puts him: the smoothing trails a little.
    const Box expected = doctorFor(target["pose"]);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(drawn[i], expected[i], 12) << "frame " << k << " coordinate " << i;
    widest = std::max(widest, drawn[2]);
    narrowest = std::min(narrowest, drawn[2]);
  }
  EXPECT_GE(found, inView * 3 / 4) << "the cover is found in most frames that show it";
  EXPECT_GT(widest - narrowest, 4) << "tilted, the doctor turns with the page";
  EXPECT_TRUE(lostOnce) << "the cover that left is lost";
  EXPECT_GE(hiddenAfterLoss, 5);
}

// The quiz page held askew: a touch on the middle of a button's drawn rectangle presses it,
// one beside all of them presses none.
TEST(PageContent, TheQuizButtonsAreHitWhereTheyAreDrawn) {
  AppOptions options = ConsoleHarness::defaults();
  options.scene = "livros";
  options.screenWidth = 540;
  options.screenHeight = 960;
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("track Corrimento TRACKED NORMAL pose 0.012 -0.008 0.36 -18 22 6\n"
                       "wait 25\n"),
            0)
      << run.err();
  auto numero = [&run] {
    return run.object("Corrimento/quizCorrimento")["components"]["ManagerQuiz"]["numeroPergunta"]
        .get<std::string>();
  };
  auto tap = [&run](double x, double y) {
    ASSERT_EQ(
        run.script("pointer down " + std::to_string(x) + " " + std::to_string(y) + "\npointer up " +
                   std::to_string(x) + " " + std::to_string(y) + "\nframes 1\n"),
        0)
        << run.err();
  };
  auto centre = [&run](const std::string& path) {
    auto button = run.object(path);
    EXPECT_TRUE(button["shown"].get<bool>()) << path;
    const Box r = button["screenRect"].get<Box>();
    return std::array<double, 2>{r[0] + r[2] / 2, r[1] + r[3] / 2};
  };
  const std::string grupo = "Corrimento/quizCorrimento/gruopBts/";
  ASSERT_EQ(numero(), "P");
  auto sim = centre(grupo + "btSim");
  tap(sim[0], sim[1]);
  EXPECT_EQ(numero(), "P1");
  auto nao = centre(grupo + "btNao");
  tap(nao[0], nao[1]);
  EXPECT_EQ(numero(), "P10");
  auto voltar = centre(grupo + "btVoltar");
  tap(voltar[0], voltar[1]);
  EXPECT_EQ(numero(), "P1");
  // Left of the leftmost button, at its height: the page's margin, where nothing is drawn.
  const Box left = run.object(grupo + "btSim")["screenRect"].get<Box>();
  tap(std::max(1.0, left[0] - left[2] * 0.6), sim[1]);
  EXPECT_EQ(numero(), "P1");
}

// The card of the wart sliders covers the lower part of the view: it is there only while a
// model it scales is.
TEST(PageContent, TheSlidersShowOnlyWithTheModelsTheyScale) {
  AppOptions options = ConsoleHarness::defaults();
  options.scene = "livros";
  ConsoleHarness run(options);
  auto sliders = [&run] { return run.object("Canvas/Rodape/Sliders")["shown"].get<bool>(); };
  EXPECT_FALSE(sliders());
  ASSERT_EQ(run.script("track HPV1 TRACKED NORMAL pose 0 0 0.4\nframes 2\n"), 0) << run.err();
  EXPECT_FALSE(sliders()) << "the page's panel shows, its models do not yet";
  ASSERT_EQ(run.script("touch btSim\ntouch btSim2\nframes 1\n"), 0) << run.err();
  ASSERT_TRUE(run.object("HPV1/HPV1/hpv")["shown"].get<bool>());
  EXPECT_TRUE(sliders());
  ASSERT_EQ(run.script("track HPV1 NO_POSE\nframes 1\n"), 0) << run.err();
  EXPECT_FALSE(sliders());
}

// Pixels of two pictures that differ, as a box; none when they are the same.
struct Difference {
  int count = 0;
  int outside = 0;
};

Difference compare(const render::Image& a, const render::Image& b,
                   const std::vector<Box>& allowed) {
  Difference out;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) continue;
      ++out.count;
      const bool expected = std::any_of(allowed.begin(), allowed.end(), [&](const Box& r) {
        return x >= r[0] - 2 && x <= r[0] + r[2] + 2 && y >= r[1] - 2 && y <= r[1] + r[3] + 2;
      });
      if (!expected) ++out.outside;
    }
  }
  return out;
}

// The same camera picture with the cover placed at two poses: the pictures differ where the
// content is at either pose, and nowhere else.
TEST(PageContent, SnapsAtTwoPosesDifferOnlyWhereTheContentIs) {
  TempFolder folder("saude-snap-");
  AppOptions options = ConsoleHarness::defaults();
  options.scene = "livros";
  options.screenWidth = 360;
  options.screenHeight = 640;
  ConsoleHarness run(options);
  auto picture = std::make_shared<camera::CameraFrame>();
  picture->width = 640;
  picture->height = 480;
  picture->index = 1;
  picture->opening = 1;
  picture->rgb.resize(640 * 480 * 3);
  // Smooth ramps, so that a pixel of the view can be told from where it comes in the picture.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      std::uint8_t* p = &picture->rgb[std::size_t((y * 640 + x) * 3)];
      p[0] = static_cast<std::uint8_t>(20 + x * 200 / 640);
      p[1] = static_cast<std::uint8_t>(20 + y * 200 / 480);
      p[2] = 128;
    }
  }
  run.backend<camera::ScriptedCamera>().show(picture);

  auto content = [&run] {
    std::vector<Box> rects;
    for (const char* path : {"Capalivro/drsaude", "Capalivro/voz"}) {
      auto object = run.object(path);
      EXPECT_TRUE(object["shown"].get<bool>()) << path;
      rects.push_back(object["screenRect"].get<Box>());
    }
    return rects;
  };
  const std::string a = (folder.path() / "a.png").string();
  const std::string b = (folder.path() / "b.png").string();
  ASSERT_EQ(run.script("track Capalivro TRACKED NORMAL pose -0.03 0.01 0.42 0 0 0\nframes 2\n"
                       "snap " +
                       a + "\n"),
            0)
      << run.err();
  auto atA = content();
  ASSERT_EQ(run.script("track Capalivro NO_POSE\ntrack Capalivro TRACKED NORMAL pose 0.03 -0.02 "
                       "0.5 0 25 0\nframes 2\nsnap " +
                       b + "\n"),
            0)
      << run.err();
  auto atB = content();
  EXPECT_NE(atA[0], atB[0]) << "the doctor moved with the page";
  auto first = render::Image::load(a);
  auto second = render::Image::load(b);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->width(), 360);
  std::vector<Box> allowed = atA;
  allowed.insert(allowed.end(), atB.begin(), atB.end());
  const Difference d = compare(*first, *second, allowed);
  EXPECT_GT(d.count, 500) << "the content moved";
  EXPECT_EQ(d.outside, 0) << "the camera picture and the widgets stay as they were";
  // Behind the content the view shows the camera's picture, covering the screen: the screen's
  // left edge at mid-height is the picture's pixel (186.7, 240) (the picture is cut at the
  // sides, 4/3 of its size).
  const std::uint8_t* edge = first->at(2, 320);
  EXPECT_NEAR(edge[0], 20 + 186.7 * 200 / 640, 4);
  EXPECT_NEAR(edge[1], 20 + 240 * 200 / 480, 4);
  EXPECT_NEAR(edge[2], 128, 4);
}

}  // namespace
