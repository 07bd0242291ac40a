#pragma once

#include <GLES3/gl3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/render/Image.h"

namespace render {

// GL textures of packaged pictures by resource path ("Respostas/3A" is <root>/Respostas/3A.png),
// decoded once. A picture that is missing or cannot be decoded gets a checkered placeholder,
// is counted, and is reported once through the log function.
class TextureCache {
 public:
  using LogLine = std::function<void(const std::string&)>;

  TextureCache(std::filesystem::path root, LogLine log)
      : root_(std::move(root)), log_(std::move(log)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  GLuint texture(const std::string& path);
  // The checkered picture that stands for what is missing.
  GLuint placeholder();
  // Missing pictures asked for since the last reset, each time it was asked.
  int missing() const { return missing_; }
  void resetCounts() { missing_ = 0; }
  // An upload of pixels from elsewhere (a decoded video or camera frame) under a name.
  GLuint update(const std::string& name, const Image& image);

 private:
  struct Entry {
    GLuint texture = 0;
    bool placeholder = false;
  };
  std::filesystem::path root_;
  LogLine log_;
  std::unordered_map<std::string, Entry> textures_;
  GLuint placeholder_ = 0;
  int missing_ = 0;
};

// A texture of the picture with mipmaps (pictures are drawn smaller than they are).
GLuint uploadTexture(const Image& image, GLuint reuse = 0);

}  // namespace render
