#include "platform/render/FontSet.h"

#include <hb-ft.h>

namespace render {

void FontSet::Face::setPixelSize(int size) {
  if (size == pixelSize) return;
  pixelSize = size;
  FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(size));
  hb_ft_font_changed(hb);
}

engine::Result<std::unique_ptr<FontSet>> FontSet::open(const std::filesystem::path& folder,
                                                       const std::string& family) {
  std::unique_ptr<FontSet> set(new FontSet());
  if (FT_Init_FreeType(&set->library_) != 0) return engine::Error{"cannot start FreeType"};
  static constexpr std::array<const char*, 4> kStyles{"Regular", "Bold", "Italic", "BoldItalic"};
  for (std::size_t i = 0; i < kStyles.size(); ++i) {
    auto file = folder / (family + "-" + kStyles[i] + ".ttf");
    Face& face = set->faces_[i];
    if (FT_New_Face(set->library_, file.c_str(), 0, &face.ft) != 0) {
      return engine::Error{"font missing or unreadable: " + file.string()};
    }
    face.hb = hb_ft_font_create_referenced(face.ft);
    face.index = static_cast<int>(i);
    face.setPixelSize(16);
  }
  return set;
}

FontSet::~FontSet() {
  for (Face& face : faces_) {
    if (face.hb) hb_font_destroy(face.hb);
    if (face.ft) FT_Done_Face(face.ft);
  }
  if (library_) FT_Done_FreeType(library_);
}

}  // namespace render
