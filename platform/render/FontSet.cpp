#include "platform/render/FontSet.h"

#include <hb-ft.h>
#include FT_TRUETYPE_TABLES_H

#include <vector>

namespace render {

namespace {

FT_ULong bigEndian(const FT_Byte* bytes, int count) {
  FT_ULong value = 0;
  for (int i = 0; i < count; ++i)
    value = value << 8 | bytes[i];
  return value;
}

// FreeType opens a font whose file is cut short, drops the tables that do not fit and draws
// the glyphs it lost as nothing. So the file's own table directory is read: every table it
// lists must end inside the file.
bool whole(FT_Face face) {
  FT_ULong size = 0;
  if (FT_Load_Sfnt_Table(face, 0, 0, nullptr, &size) != 0) return true;  // not SFNT: no tables
  std::array<FT_Byte, 12> header{};
  FT_ULong length = header.size();
  if (size < length || FT_Load_Sfnt_Table(face, 0, 0, header.data(), &length) != 0) return false;
  if (bigEndian(header.data(), 4) == FT_MAKE_TAG('t', 't', 'c', 'f')) return true;  // a collection
  std::vector<FT_Byte> records(bigEndian(&header[4], 2) * 16);
  length = records.size();
  if (size - header.size() < length ||
      FT_Load_Sfnt_Table(face, 0, FT_Long(header.size()), records.data(), &length) != 0)
    return false;
  for (std::size_t at = 0; at < records.size(); at += 16) {
    const FT_ULong offset = bigEndian(&records[at + 8], 4);
    if (offset > size || bigEndian(&records[at + 12], 4) > size - offset) return false;
  }
  return true;
}

// Letters of every kind the app shows, each of which a usable face draws with some ink.
bool draws(FT_Face face) {
  FT_Set_Pixel_Sizes(face, 0, 16);
  for (FT_ULong c : {U'a', U'S', U'ç', U'ã', U'é', U'0'}) {
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0 ||
        face->glyph->bitmap.width == 0 || face->glyph->bitmap.rows == 0)
      return false;
  }
  return true;
}

}  // namespace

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
    if (!whole(face.ft) || !draws(face.ft))
      return engine::Error{"font broken or truncated: " + file.string()};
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
