#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"

namespace {

const std::string kClip = std::string(SAUDE_SOURCE_DIR) + "/assets/Quiz/EjaculacaoPrecoce/P01.mp3";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Reference {
  int sampleRate = 0;
  int channels = 0;
  std::size_t frames = 0;
  std::vector<float> everyStep;
};

constexpr std::size_t kStep = 240;

Reference readReference() {
  std::istringstream in(
      readFile(std::string(SAUDE_SOURCE_DIR) + "/tests/engine/data/P01.mp3.samples"));
  std::string line;
  while (in.peek() == '#')
    std::getline(in, line);
  Reference reference;
  in >> reference.sampleRate >> reference.channels >> reference.frames;
  float value;
  while (in >> value)
    reference.everyStep.push_back(value);
  return reference;
}

// Both builds decode through libmpg123 (under libsndfile on Linux, on its own in the browser
// build), whose float synthesis may round differently per CPU: the samples agree far below
// anything audible, and a shifted start, a lost frame or another scale fails by orders more.
TEST(Mp3Decoding, AnAssetsClipDecodesToTheLinuxBuildsSamples) {
  const Reference reference = readReference();
  ASSERT_EQ(reference.everyStep.size(), (reference.frames + kStep - 1) / kStep);
  auto clip = engine::decodeAudioMemory(readFile(kClip), "P01");
  ASSERT_TRUE(clip.ok()) << clip.error().message;
  EXPECT_EQ((*clip)->sampleRate, reference.sampleRate);
  EXPECT_EQ((*clip)->channels, reference.channels);
  ASSERT_EQ((*clip)->frames(), reference.frames);
  double largest = 0;
  for (std::size_t i = 0; i < reference.everyStep.size(); ++i) {
    const double difference = std::fabs((*clip)->samples[i * kStep] - reference.everyStep[i]);
    EXPECT_LT(difference, 1e-6) << "sample " << i * kStep;
    largest = std::max(largest, std::fabs(static_cast<double>(reference.everyStep[i])));
  }
  // The clip is speech, not silence, so the comparison above compared something.
  EXPECT_GT(largest, 0.1);
}

// A damaged stream fails on both builds with the same line, naming the clip.
TEST(Mp3Decoding, ACutOrDamagedStreamFailsWithOneLineThatSaysHowMuchDecoded) {
  const std::string whole = readFile(kClip);
  std::string damaged = whole;
  for (std::size_t i = whole.size() / 3; i < whole.size() / 3 + 400; ++i)
    damaged[i] = static_cast<char>(i * 7);
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"cortado", whole.substr(0, whole.size() * 2 / 3),
       "audio cortado: truncated or corrupt: 72576 of 72960 frames decoded"},
      {"estragado", damaged,
       "audio estragado: truncated or corrupt: 104832 of 109440 frames decoded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = engine::decodeAudioMemory(c.bytes, c.name);
    ASSERT_FALSE(clip.ok());
    EXPECT_EQ(clip.error().message, c.message);
  }
}

TEST(Mp3Decoding, BytesThatAreNoAudioFailWithOneLineNamingTheClip) {
  std::string noise(4000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (const std::string& bytes : {std::string("ID3"), std::string(), noise}) {
    auto clip = engine::decodeAudioMemory(bytes, "ruido");
    ASSERT_FALSE(clip.ok());
    const std::string& message = clip.error().message;
    EXPECT_EQ(message.rfind("audio ruido: cannot decode: ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

}  // namespace
