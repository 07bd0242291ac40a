#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/DurableFile.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::DurableFile;

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Records the hook's calls, and takes the hook away again after each test.
class DurableFileHook : public ::testing::Test {
 protected:
  void SetUp() override {
    DurableFile::afterEverySave([this](const std::filesystem::path& file) {
      saved_.push_back(file);
      contentAtHook_.push_back(contentOf(file));
    });
  }
  void TearDown() override { DurableFile::afterEverySave(nullptr); }

  TempFolder folder_{"saude-durable-"};
  std::vector<std::filesystem::path> saved_;
  std::vector<std::string> contentAtHook_;
};

TEST_F(DurableFileHook, FiresOncePerCompletedSaveWithTheFileInPlace) {
  const auto file = folder_.path() / "datapeso.json";
  ASSERT_TRUE(DurableFile::replace(file, "um"));
  ASSERT_TRUE(DurableFile::replace(file, "dois"));
  ASSERT_TRUE(DurableFile::replace(folder_.path() / "dataagua.json", ""));
  EXPECT_EQ(saved_,
            (std::vector<std::filesystem::path>{file, file, folder_.path() / "dataagua.json"}));
  EXPECT_EQ(contentAtHook_, (std::vector<std::string>{"um", "dois", ""}));
  EXPECT_EQ(contentOf(file), "dois");
}

TEST_F(DurableFileHook, NeverFiresForASaveThatFailed) {
  const auto missingFolder = folder_.path() / "nowhere" / "datapeso.json";
  auto written = DurableFile::replace(missingFolder, "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message.rfind("cannot write " + missingFolder.string() + ": ", 0), 0u);

  // A folder where the file should be: the rename fails and the temporary file goes.
  const auto taken = folder_.path() / "datacafe.json";
  std::filesystem::create_directories(taken / "inside");
  written = DurableFile::replace(taken, "x");
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().message.find("(rename)"), std::string::npos);
  EXPECT_TRUE(saved_.empty());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"datacafe.json"});
}

// A content given piece by piece is the pieces one after the other, written and announced once;
// a writer with no piece writes an empty file.
TEST_F(DurableFileHook, AWritersPiecesAreTheFileInTheirOrder) {
  const auto file = folder_.path() / "medidas.fhir.json";
  const DurableFile::Writer pieces = [](const DurableFile::Sink& sink) -> engine::Result<void> {
    ENGINE_TRY(sink("parte 0"));
    ENGINE_TRY(sink(std::string(100000, 'x')));
    return sink("parte 2");
  };
  ASSERT_TRUE(DurableFile::replace(file, pieces));
  EXPECT_EQ(contentOf(file), "parte 0" + std::string(100000, 'x') + "parte 2");
  ASSERT_TRUE(DurableFile::replace(
      file, DurableFile::Writer([](const DurableFile::Sink&) { return engine::Result<void>{}; })));
  EXPECT_EQ(contentOf(file), "");
  EXPECT_EQ(saved_, (std::vector<std::filesystem::path>{file, file}));
}

// A writer that fails after some pieces leaves the old content and no temporary file, and its
// error is said with the file's name.
TEST_F(DurableFileHook, AWriterThatFailsReplacesNothing) {
  const auto file = folder_.path() / "medidas.csv";
  ASSERT_TRUE(DurableFile::replace(file, "antes"));
  auto written = DurableFile::replace(
      file, DurableFile::Writer([](const DurableFile::Sink& sink) -> engine::Result<void> {
        ENGINE_TRY(sink("metade"));
        return engine::Error{"the diary changed"};
      }));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "cannot write " + file.string() + ": the diary changed");
  EXPECT_EQ(contentOf(file), "antes");
  EXPECT_EQ(saved_, std::vector<std::filesystem::path>{file});
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"medidas.csv"});
}

TEST_F(DurableFileHook, AnEmptyHookStopsTheCalls) {
  DurableFile::afterEverySave(nullptr);
  ASSERT_TRUE(DurableFile::replace(folder_.path() / "datapeso.json", "um"));
  EXPECT_TRUE(saved_.empty());
}

}  // namespace
