// Camera input made to hurt: pictures and videos that claim huge sizes are refused before their
// memory is spent, frames too small to use are skipped, files that are no pictures are told, and
// each of these is one log line, not one a frame.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/camera/PictureFile.h"
#include "platform/tracking/FrameQuality.h"
#include "tests/support/BlackPng.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(SAUDE_SOURCE_DIR) / "tests/tracking/data";

// The most memory the process has held so far, in MB.
long peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Decoding one of the refused files holds far more (a 16000x16000 picture is 768 MB in RGB; an
// 8192x8192 video 1 GB and more); refusing it from its header holds next to nothing, and a run
// of the app, sanitizers included, stays well below this.
constexpr long kRefusalMegabytes = 300;

std::vector<std::string> errorLines(const ConsoleHarness& run) {
  std::vector<std::string> lines;
  for (const auto& line : run.logLines())
    if (line.rfind("E ", 0) == 0) lines.push_back(line);
  return lines;
}

AppOptions withCamera(const fs::path& camera) {
  AppOptions options = ConsoleHarness::defaults();
  options.scene = "livros";
  options.camera = camera.string();
  return options;
}

bool shown(ConsoleHarness& run, const std::string& path) {
  auto object = run.object(path);
  return !object.is_null() && object["shown"].get<bool>();
}

TEST(PictureFileTest, APictureOfMorePixelsThanTheLimitIsRefusedFromItsHeader) {
  const TempFolder folder("saude-picture-limit-test-");
  auto write = [&folder](std::uint32_t width, std::uint32_t height) {
    const fs::path file = folder / (std::to_string(width) + "x" + std::to_string(height) + ".png");
    writeBlackPng(file, width, height);
    return file;
  };
  struct Size {
    std::uint32_t width, height;
  };
  // The refused ones first, so that the peak of memory they leave is theirs alone.
  const long before = peakMegabytes();
  for (Size size : {Size{16000, 16000}, Size{4097, 4096}, Size{65536, 257}}) {
    const fs::path file = write(size.width, size.height);
    auto picture = camera::readPicture(file, camera::PictureColours::Bgr);
    ASSERT_FALSE(picture) << file;
    EXPECT_EQ(picture.error().message,
              "picture " + file.string() + " is " + std::to_string(size.width) + "x" +
                  std::to_string(size.height) + ", more than 4096x4096 pixels");
  }
  EXPECT_LT(peakMegabytes() - before, kRefusalMegabytes);
  for (Size size : {Size{4096, 4096}, Size{8192, 2048}, Size{1, 1}}) {
    auto picture = camera::readPicture(write(size.width, size.height), camera::PictureColours::Bgr);
    ASSERT_TRUE(picture) << picture.error().message;
    EXPECT_EQ(picture->cols, int(size.width));
    EXPECT_EQ(picture->rows, int(size.height));
  }
}

// stb writes a Huffman table of more than 256 codes past its arrays: such a JPEG is refused
// before it decodes, the same JPEG with its table intact is read.
TEST(PictureFileTest, AJpegWhoseHuffmanTableHoldsTooManyCodesIsRefused) {
  const TempFolder folder("saude-picture-jpeg-test-");
  std::ifstream in(fs::path(SAUDE_SOURCE_DIR) / "tests/fuzz/corpus/FuzzPictures/baseline.jpg",
                   std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::ofstream(folder / "intact.jpg", std::ios::binary) << bytes;
  const std::size_t table = bytes.find("\xFF\xC4");
  ASSERT_NE(table, std::string::npos);
  bytes.replace(table + 5, 16, std::string(16, '\xFF'));  // 16 counts of 255 codes each
  std::ofstream(folder / "broken.jpg", std::ios::binary) << bytes;

  EXPECT_TRUE(camera::readPicture(folder / "intact.jpg", camera::PictureColours::Grey));
  auto picture = camera::readPicture(folder / "broken.jpg", camera::PictureColours::Grey);
  ASSERT_FALSE(picture);
  EXPECT_EQ(picture.error().message, "cannot read picture " + (folder / "broken.jpg").string());
}

TEST(PictureFileTest, AFileThatIsNoPictureSaysSo) {
  const TempFolder folder("saude-picture-unreadable-test-");
  std::ofstream(folder / "notes.png") << "not a picture";
  auto picture = camera::readPicture(folder / "notes.png", camera::PictureColours::Grey);
  ASSERT_FALSE(picture);
  EXPECT_EQ(picture.error().message, "cannot read picture " + (folder / "notes.png").string());
}

// A bitmap whose header says 0 pixels wide, found by the picture fuzz target: stb decodes it to
// no pixels at all, which is no picture either.
TEST(PictureFileTest, ABitmapOfNoWidthIsNoPicture) {
  const TempFolder folder("saude-picture-empty-test-");
  std::string header(54, '\0');
  auto put = [&header](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  header[0] = 'B';
  header[1] = 'M';
  put(2, 54 + 48, 4);  // file size
  put(10, 54, 4);      // where the pixels start
  put(14, 40, 4);      // info header size
  put(18, 0, 4);       // width
  put(22, 4, 4);       // height
  put(26, 1, 2);       // planes
  put(28, 24, 2);      // bits per pixel
  std::ofstream(folder / "vazia.bmp", std::ios::binary) << header << std::string(48, '\xAA');
  for (auto colours : {camera::PictureColours::Grey, camera::PictureColours::Bgr}) {
    auto picture = camera::readPicture(folder / "vazia.bmp", colours);
    ASSERT_FALSE(picture);
    EXPECT_EQ(picture.error().message, "cannot read picture " + (folder / "vazia.bmp").string());
  }
}

// The camera's folder as the app reads it: the cover in every usable picture, with pictures
// that cannot be used among them. The first of those is one error line; the rest are skipped
// without one, and the cover is still found.
TEST(CameraFolderTest, PicturesThatCannotBeUsedAreSkippedWithOneLine) {
  const TempFolder folder("saude-camera-folder-test-");
  struct Case {
    std::string name;
    std::vector<std::string> bad;  // file names among the covers
    std::string line;              // of the first bad one
  };
  const std::string skipped = "; pictures of the folder that cannot be used are skipped";
  auto writeCovers = [](const fs::path& dir) {
    fs::create_directories(dir);
    for (int i = 0; i < 30; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%02d.jpg", i);
      fs::copy_file(kData / "frames/p00001.jpg", dir / name);
    }
  };
  // A run over the covers alone first: the peak it leaves is the app's own (far higher under the
  // sanitizers), so what the bad pictures add is measured apart from it.
  writeCovers(folder / "covers");
  {
    ConsoleHarness control(withCamera(folder / "covers"));
    ASSERT_EQ(control.script("wait 1.2\n"), 0) << control.err();
    EXPECT_TRUE(shown(control, "CapaTLV2021/drsaudeGuia2021"));
  }
  for (const Case& c : std::vector<Case>{
           {"bomb",
            {"05.png", "09.png"},
            "E camera: picture {} is 16000x16000, more than "
            "4096x4096 pixels"},
           {"junk", {"05.png", "09.png"}, "E camera: cannot read picture {}"},
       }) {
    const fs::path dir = folder / c.name;
    writeCovers(dir);
    for (const auto& bad : c.bad) {
      if (c.name == "bomb")
        writeBlackPng(dir / bad, 16000, 16000);
      else
        std::ofstream(dir / bad) << "not a picture";
    }
    const long before = peakMegabytes();
    ConsoleHarness console(withCamera(dir));
    ASSERT_EQ(console.script("wait 1.2\n"), 0) << console.err();
    EXPECT_LT(peakMegabytes() - before, kRefusalMegabytes);
    std::string line = c.line;
    line.replace(line.find("{}"), 2, (dir / c.bad.front()).string());
    EXPECT_EQ(errorLines(console), std::vector<std::string>{line + skipped});
    EXPECT_TRUE(shown(console, "CapaTLV2021/drsaudeGuia2021")) << c.name;
  }
}

// Small, valid videos whose pictures are 8192x8192 (tools/make-oversized-videos.sh): the size
// in the container's header, or only in the bare stream's own parameters.
TEST(CameraVideoTest, AVideoOfPicturesPastTheLimitIsRefusedBeforeItsPicturesAreDecoded) {
  for (const char* file : {"huge.mp4", "huge.h264"}) {
    const fs::path video = kData / "oversized" / file;
    const long before = peakMegabytes();
    ConsoleHarness console(withCamera(video));
    ASSERT_EQ(console.script("wait 0.5\n"), 0) << console.err();
    EXPECT_LT(peakMegabytes() - before, kRefusalMegabytes) << file;
    EXPECT_EQ(errorLines(console),
              std::vector<std::string>{"E camera: video file " + video.string() +
                                       ": its pictures are 8192x8192, more than 4096x4096 "
                                       "pixels"});
  }
}

// The full-screen video panel of the book scene plays the story video; here that file is one of
// 8192x8192 pictures. It does not prepare, and the one line says why.
TEST(VideoPlayerTest, AVideoOfPicturesPastTheLimitDoesNotPrepareAndSaysWhy) {
  const TempFolder folder("saude-video-limit-test-");
  const fs::path assets = folder / "assets";
  fs::create_directories(assets / "Personagem");
  for (const auto& entry : fs::directory_iterator(ConsoleHarness::assets()))
    if (entry.path().filename() != "Personagem")
      fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(ConsoleHarness::assets() / "Personagem"))
    fs::create_symlink(entry.path(), assets / "Personagem" / entry.path().filename());
  fs::remove(assets / "Personagem/Historia.mp4");
  fs::copy_file(kData / "oversized/huge.mp4", assets / "Personagem/Historia.mp4");

  AppOptions options = ConsoleHarness::defaults();
  options.scene = "livros";
  options.assets = assets;
  const long before = peakMegabytes();
  ConsoleHarness console(options);
  ASSERT_EQ(console.script("press btVideoTelaCheia\nframes 3\n"), 0) << console.err();
  EXPECT_LT(peakMegabytes() - before, kRefusalMegabytes);
  auto player = console.object("Canvas/videoTelaCheia/painelVideoCamera/videoPlayer");
  EXPECT_EQ(player["components"]["VideoPlayer"]["prepared"], false) << player;
  const auto errors = errorLines(console);
  ASSERT_EQ(errors.size(), 1u) << console.err();
  EXPECT_EQ(errors[0].rfind("E VideoPlayer: cannot prepare ", 0), 0u) << errors[0];
  const std::string why = "Historia.mp4: its pictures are 8192x8192, more than 4096x4096 pixels";
  ASSERT_GE(errors[0].size(), why.size());
  EXPECT_EQ(errors[0].substr(errors[0].size() - why.size()), why);
}

TEST(FrameQualityTest, MeasuresAPictureOfAnySizeWithoutFailing) {
  for (cv::Size size :
       {cv::Size(1, 1), cv::Size(1, 480), cv::Size(640, 1), cv::Size(2, 2), cv::Size(3, 1)}) {
    cv::Mat grey(size, CV_8UC1, cv::Scalar(128));
    tracking::FrameQuality quality;
    ASSERT_NO_THROW(quality = tracking::FrameQuality::measure(grey)) << size;
    EXPECT_DOUBLE_EQ(quality.brightness, 128) << size;
    EXPECT_TRUE(std::isfinite(quality.sharpness)) << size;
    EXPECT_DOUBLE_EQ(quality.glare, 0) << size;
  }
}

// Frames of every size through the app's camera path: those under 64 pixels on a side are
// skipped with one line for the run, the rest are recognised as usual.
TEST(CameraFolderTest, FramesTooSmallToUseAreSkippedWithOneLineAndNoSizeStopsTheApp) {
  const TempFolder folder("saude-small-frames-test-");
  struct Case {
    cv::Size size;
    bool skipped;
  };
  for (const Case& c : {Case{{1, 480}, true}, Case{{640, 1}, true}, Case{{1, 1}, true},
                        Case{{63, 480}, true}, Case{{640, 63}, true}, Case{{64, 64}, false},
                        Case{{4096, 64}, false}, Case{{64, 4096}, false}}) {
    const std::string sizeText = std::to_string(c.size.width) + "x" + std::to_string(c.size.height);
    const fs::path dir = folder / sizeText;
    fs::create_directories(dir);
    cv::Mat noise(c.size, CV_8UC3);
    cv::randu(noise, 0, 255);
    for (int i = 0; i < 10; ++i)
      cv::imwrite((dir / (std::to_string(i) + ".png")).string(), noise);
    ConsoleHarness console(withCamera(dir));
    ASSERT_EQ(console.script("wait 0.5\n"), 0) << console.err();
    const std::vector<std::string> expected =
        c.skipped ? std::vector<std::string>{"E camera: frame 1 is " + sizeText +
                                             ", less than 64 pixels on a side; smaller frames "
                                             "are skipped"}
                  : std::vector<std::string>{};
    EXPECT_EQ(errorLines(console), expected) << sizeText;
  }
}

TEST(CameraFolderTest, AfterFramesTooSmallToUseTheFirstUsableOneSetsTheSizeAndTheCoverIsFound) {
  const TempFolder folder("saude-small-then-cover-test-");
  cv::Mat thin(480, 1, CV_8UC3, cv::Scalar(90, 90, 90));
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.png", i);
    if (i < 10)
      cv::imwrite((folder / name).string(), thin);
    else
      fs::copy_file(kData / "frames/p00001.jpg", folder / name);
  }
  ConsoleHarness console(withCamera(folder.path()));
  ASSERT_EQ(console.script("wait 1.3\n"), 0) << console.err();
  EXPECT_EQ(errorLines(console),
            std::vector<std::string>{"E camera: frame 1 is 1x480, less than 64 pixels on a side; "
                                     "smaller frames are skipped"});
  EXPECT_TRUE(shown(console, "CapaTLV2021/drsaudeGuia2021"));
}

}  // namespace
