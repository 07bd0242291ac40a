#pragma once

#include <string_view>

namespace engine {

// Whether every Huffman table of a JPEG file holds at most the 256 codes that a table has room
// for. Debian's stb_image 2.27 writes the codes of a larger table past the table's arrays and
// then reads out of bounds while decoding, so JPEG bytes are checked before stb decodes them.
// Bytes that are not a JPEG pass.
//
//   if (!engine::jpegTablesFit(bytes)) return engine::Error{"broken JPEG"};
bool jpegTablesFit(std::string_view bytes);

}  // namespace engine
