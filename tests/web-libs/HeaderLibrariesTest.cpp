// The header-only libraries of Debian's -dev packages, built into wasm as the engine builds them.

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(WebHeaderLibraries, JsonReadsAndWritesAnEntryAndRejectsABrokenOne) {
  // With false as its last argument, parse returns a discarded value for bad text instead of
  // throwing, so both outcomes can be checked without exceptions.
  const auto entry =
      nlohmann::json::parse(R"({"tipo":"Peso","valor":72.5,"nota":"manhã"})", nullptr, false);
  ASSERT_FALSE(entry.is_discarded());
  EXPECT_EQ(entry.at("valor").get<double>(), 72.5);
  // Objects keep their keys sorted, so nota comes out first although tipo was read first; the ã is
  // written as it is, not escaped.
  EXPECT_EQ(entry.dump(), R"({"nota":"manhã","tipo":"Peso","valor":72.5})");
  EXPECT_TRUE(nlohmann::json::parse(R"({"tipo":)", nullptr, false).is_discarded());
}

TEST(WebHeaderLibraries, StbWritesAPngAndReadsTheSamePixelsBack) {
  const int width = 4, height = 3;
  std::vector<std::uint8_t> pixels(width * height * 3);
  // 36 bytes, with i * 20 wrapping at 256: index 12 gives 240 and index 13 gives 4, so neighbours
  // differ and a shifted or swapped channel shows.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 20);
  int size = 0;
  // The second argument is the length of a row in bytes, 4 * 3 = 12. The encoder allocates the
  // result, and the caller has to free it.
  unsigned char* png = stbi_write_png_to_mem(pixels.data(), width * 3, width, height, 3, &size);
  ASSERT_NE(png, nullptr);
  int w = 0, h = 0, channels = 0;
  // The final 3 asks for three channels whatever the file holds, so the result has the same layout
  // as pixels.
  unsigned char* read = stbi_load_from_memory(png, size, &w, &h, &channels, 3);
  // The decoder keeps its own copy of the pixels, so the PNG can go now, before an assertion could
  // leave the test and leak it.
  STBIW_FREE(png);
  ASSERT_NE(read, nullptr) << stbi_failure_reason();
  // PNG is lossless, so every byte must match. read has no length of its own; pixels.size()
  // supplies it.
  EXPECT_EQ(std::vector<std::uint8_t>(read, read + pixels.size()), pixels);
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
  stbi_image_free(read);
}

TEST(WebHeaderLibraries, TinyGltfLoadsAMeshWithItsEmbeddedBuffer) {
  // One triangle: three float positions (36 bytes of zeros) in a data URI.
  const std::string gltf = R"({
    "asset": {"version": "2.0"},
    "buffers": [{"byteLength": 36, "uri":
      "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                   "min": [0, 0, 0], "max": [0, 0, 0]}],
    "meshes": [{"name": "triangulo", "primitives": [{"attributes": {"POSITION": 0}}]}]
  })";
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string error, warning;
  ASSERT_TRUE(loader.LoadASCIIFromString(&model, &error, &warning, gltf.data(),
                                         static_cast<unsigned>(gltf.size()), ""))
      << error;
  ASSERT_EQ(model.meshes.size(), 1u);
  EXPECT_EQ(model.meshes[0].name, "triangulo");
  ASSERT_EQ(model.buffers.size(), 1u);
  // Three positions of three 4-byte floats are 36 bytes; the 48 base64 characters decode to
  // exactly that, which shows that the embedded buffer was unpacked.
  EXPECT_EQ(model.buffers[0].data.size(), 36u);
}

}  // namespace
