/*
 * Keeps one GL texture per name, loading pictures from disk on first request and taking pixels
 * from callers through update(). Failures are remembered as entries that borrow the one shared
 * placeholder texture, so the flag on an entry decides whether it owns its texture. Uploading and
 * destruction both need the GL context to be current.
 */
#include "platform/render/TextureCache.h"

#include <string_view>

namespace render {

// With reuse 0 a new texture is made; otherwise the given one gets new pixels and possibly a new
// size under the same name. The texture stays bound to the active unit.
GLuint uploadTexture(const Image& image, GLuint reuse) {
  GLuint texture = reuse;
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are read without padding between them.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

TextureCache::~TextureCache() {
  // Placeholder entries all hold the same texture, which is deleted once, after the loop.
  for (auto& [name, entry] : textures_) {
    if (!entry.placeholder) glDeleteTextures(1, &entry.texture);
  }
  if (placeholder_) glDeleteTextures(1, &placeholder_);
}

GLuint TextureCache::placeholder() {
  if (placeholder_) return placeholder_;
  // Magenta and grey squares: nothing in the app looks like it.
  Image checker(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Squares are 16 pixels wide: (20, 5) falls in column 1, row 0, so it is odd and magenta.
      const bool odd = ((x / 16) + (y / 16)) % 2;
      std::uint8_t* p = checker.data() + (y * 64 + x) * 4;
      p[0] = odd ? 230 : 90;
      p[1] = odd ? 0 : 90;
      p[2] = odd ? 200 : 90;
      p[3] = 255;
    }
  }
  placeholder_ = uploadTexture(checker);
  return placeholder_;
}

GLuint TextureCache::texture(const std::string& path) {
  auto it = textures_.find(path);
  if (it == textures_.end()) {
    Entry entry;
    const bool safe = !path.empty() && path.front() != '/' && path.find("..") == std::string::npos;
    auto image = safe ? Image::load(root_ / (path + ".png"))
                      : engine::Result<Image>(engine::Error{"not a resource path"});
    if (image) {
      entry.texture = uploadTexture(*image);
    } else {
      entry.texture = placeholder();
      entry.placeholder = true;
      log_("texture missing, drawn as a placeholder: " + path + " (" + image.error().message + ")");
    }
    it = textures_.emplace(path, entry).first;
  }
  // Counted on cached requests too, unlike the log line, which is written only when the entry is
  // made.
  if (it->second.placeholder) ++missing_;
  return it->second.texture;
}

GLuint TextureCache::update(const std::string& name, const Image& image) {
  Entry& entry = textures_[name];
  // Forgetting the borrowed texture first makes the upload create a new one; otherwise the pixels
  // would overwrite the placeholder for every missing picture.
  if (entry.placeholder) entry = {};
  entry.texture = uploadTexture(image, entry.texture);
  return entry.texture;
}

}  // namespace render
