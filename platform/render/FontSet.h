#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Result.h"

namespace render {

// The app's typeface in its four styles, opened with FreeType, each with its HarfBuzz font for
// shaping. The files are <folder>/<family>-Regular.ttf, -Bold, -Italic and -BoldItalic.
//
//   auto fonts = FontSet::open("assets/fonts", "NotoSans");
//   FontSet::Face& bold = (*fonts)->face(true, false);
class FontSet {
 public:
  struct Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    int pixelSize = 0;
    int index = 0;
    // Sets the size that shaping and rasterising use next.
    void setPixelSize(int size);
  };

  static engine::Result<std::unique_ptr<FontSet>> open(const std::filesystem::path& folder,
                                                       const std::string& family);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  Face& face(bool bold, bool italic) { return faces_[(bold ? 1 : 0) + (italic ? 2 : 0)]; }
  Face& face(int index) { return faces_[static_cast<std::size_t>(index)]; }

 private:
  FontSet() = default;
  FT_Library library_ = nullptr;
  std::array<Face, 4> faces_{};
};

}  // namespace render
