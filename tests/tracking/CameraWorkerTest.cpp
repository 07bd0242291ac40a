// The captured camera reads the same pictures whether its worker is a thread or runs inline in
// the frame loop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/camera/CapturedCamera.h"
#include "platform/camera/ImageFolderReader.h"
#include "platform/engine/InlineWorker.h"

namespace {

const std::filesystem::path kFrames =
    std::filesystem::path(SAUDE_SOURCE_DIR) / "tests/tracking/data/frames";

// Reads the folder to its end through the worker and gives the last picture.
camera::CameraFramePtr readToTheEnd(std::unique_ptr<engine::Worker> worker,
                                    const std::function<void()>& frame) {
  auto reader = camera::ImageFolderReader::open(kFrames.string());
  EXPECT_TRUE(reader) << reader.error().message;
  // EXPECT_TRUE only records the failure, so the function must leave here itself; the caller's
  // ASSERT_NE then stops the test on the null.
  if (!reader) return nullptr;
  camera::CapturedCamera camera(std::move(*reader), std::move(worker));
  camera.start();
  // The deadline turns a worker that never reaches the end into a failed check instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!camera.ended() && std::chrono::steady_clock::now() < deadline)
    frame();
  EXPECT_TRUE(camera.ended());
  camera.stop();
  return camera.latestFrame();
}

TEST(CameraWorker, AThreadAndTheFrameLoopReadTheSamePictures) {
  auto threaded = readToTheEnd(std::make_unique<engine::ThreadWorker>(),
                               [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
  auto worker = std::make_unique<engine::InlineWorker>();
  engine::InlineWorker& inFrames = *worker;
  // Moving the pointer leaves the worker at its address, so the reference holds while the camera
  // runs. Here the calls to runDue do the reading; the threaded run's callback merely waits.
  auto stepped = readToTheEnd(std::move(worker), [&inFrames] { inFrames.runDue(); });
  ASSERT_NE(threaded, nullptr);
  ASSERT_NE(stepped, nullptr);
  // Counts every entry, whatever its kind: with 3 entries the last index must be 3.
  const auto pictures = std::distance(std::filesystem::directory_iterator(kFrames),
                                      std::filesystem::directory_iterator());
  EXPECT_EQ(threaded->index, static_cast<std::uint64_t>(pictures));
  EXPECT_EQ(stepped->index, threaded->index);
  EXPECT_EQ(stepped->width, threaded->width);
  EXPECT_EQ(stepped->height, threaded->height);
  // Pixels are compared for the last picture alone; earlier ones count only through the index.
  EXPECT_TRUE(stepped->rgb == threaded->rgb);
}

}  // namespace
