#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Result.h"
#include "platform/engine/Texture.h"

namespace engine {

// Packaged resources, loaded by path without extension from the assets folder: text from .txt,
// textures from .png, sound from .wav or .mp3.
class Resources {
 public:
  void setRoot(std::filesystem::path root) {
    root_ = std::move(root);
    clips_.clear();
  }
  const std::filesystem::path& root() const { return root_; }

  // The file of a resource with the first of the extensions that exists.
  std::optional<std::filesystem::path> locate(
      std::string_view path, std::initializer_list<std::string_view> extensions) const;
  // The whole text of "<path>.txt", which must be valid UTF-8.
  Result<std::string> loadText(std::string_view path) const;
  // The texture of "<path>.png", or an error when there is none or it is not a PNG picture.
  Result<TexturePtr> loadTexture(std::string_view path) const;
  // The clip of "<path>.wav" or "<path>.mp3", decoded on its first play (playableClip). Every
  // user of a path gets the same clip, and so one decoding, while one of them holds it; an
  // error only when there is no such file.
  Result<AudioClipPtr> audioClip(std::string_view path);

 private:
  std::filesystem::path root_ = "assets";
  std::unordered_map<std::string, std::weak_ptr<const AudioClip>> clips_;
};

// Reads a whole file as bytes.
Result<std::string> readWholeFile(const std::filesystem::path& file);
bool isValidUtf8(std::string_view text);

}  // namespace engine
