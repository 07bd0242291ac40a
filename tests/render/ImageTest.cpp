#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Resources.h"
#include "platform/render/Image.h"

namespace {

using render::Image;

// Small pictures of the picture fuzz target's seeds.
const std::string kSeeds = SAUDE_SOURCE_DIR "/tests/fuzz/corpus/FuzzPictures/";

std::string seed(const char* name) {
  auto bytes = engine::readWholeFile(kSeeds + name);
  EXPECT_TRUE(bytes) << name;
  return bytes ? *bytes : std::string();
}

// The bytes with the 16 code counts of the Huffman table whose marker is the `nth` (from 0)
// one in them raised to 255 each: 4080 codes.
std::string oversizedTable(std::string bytes, int nth) {
  std::size_t at = bytes.find("\xFF\xC4");
  for (int i = 0; i < nth && at != std::string::npos; ++i)
    at = bytes.find("\xFF\xC4", at + 1);
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return bytes;
  bytes.replace(at + 5, 16, std::string(16, '\xFF'));
  return bytes;
}

TEST(Image, JpegsWithHuffmanTablesTooLargeAreRefusedBeforeDecoding) {
  const std::string baseline = seed("baseline.jpg");
  const std::string progressive = seed("progressive.jpg");
  // A comment segment holding the bytes of such a table is no table.
  const std::string comment = std::string("\xFF\xD8\xFF\xFE\x00\x16\xFF\xC4\x00\x13\x00", 11) +
                              std::string(11, '\xFF') + baseline.substr(2);
  struct Case {
    const char* what;
    std::string bytes;
    bool decodes;
  };
  const Case cases[] = {
      {"a baseline JPEG", baseline, true},
      {"a progressive JPEG", progressive, true},
      {"such a table in a comment", comment, true},
      {"a baseline JPEG's first table too large", oversizedTable(baseline, 0), false},
      {"a table too large between a progressive JPEG's scans", oversizedTable(progressive, 9),
       false},
      {"a table too large after fill bytes before the start",
       std::string(4, '\xFF') + oversizedTable(baseline, 0), false},
  };
  for (const Case& c : cases) {
    auto image = Image::decode(c.bytes);
    ASSERT_EQ(image.ok(), c.decodes) << c.what;
    if (!c.decodes) {
      EXPECT_EQ(image.error().message,
                "cannot decode picture: a JPEG Huffman table holds too many codes")
          << c.what;
    }
  }
}

}  // namespace
