#include "platform/engine/Resources.h"

#include <cstdint>
#include <fstream>

namespace engine {

namespace {

bool safeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::filesystem::path p{std::string(path)};
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

}  // namespace

std::optional<std::filesystem::path> Resources::locate(
    std::string_view path, std::initializer_list<std::string_view> extensions) const {
  if (!safeResourcePath(path)) return std::nullopt;
  for (std::string_view extension : extensions) {
    std::filesystem::path file = root_ / (std::string(path) + std::string(extension));
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) return file;
  }
  return std::nullopt;
}

Result<std::string> Resources::loadText(std::string_view path) const {
  auto file = locate(path, {".txt"});
  if (!file) return Error{"resource not found: " + std::string(path)};
  ENGINE_TRY_ASSIGN(std::string bytes, readWholeFile(*file));
  if (!isValidUtf8(bytes)) return Error{"resource is not UTF-8 text: " + std::string(path)};
  return bytes;
}

Result<AudioClipPtr> Resources::audioClip(std::string_view path) {
  std::string key(path);
  if (auto held = clips_[key].lock()) return held;
  auto file = locate(path, {".wav", ".mp3"});
  if (!file) return Error{"audio resource not found: " + key};
  AudioClipPtr clip = deferredAudioClip(*file, key);
  clips_[key] = clip;
  return clip;
}

Result<TexturePtr> Resources::loadTexture(std::string_view path) const {
  auto file = locate(path, {".png"});
  if (!file) return Error{"texture not found: " + std::string(path)};
  ENGINE_TRY_ASSIGN(const std::string bytes, readWholeFile(*file));
  static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.compare(0, kSignature.size(), kSignature) != 0) {
    return Error{"resource is not a PNG picture: " + std::string(path)};
  }
  auto texture = std::make_shared<Texture>();
  texture->name = std::string(path);
  texture->width = static_cast<int>(bigEndian32(bytes, 16));
  texture->height = static_cast<int>(bigEndian32(bytes, 20));
  return TexturePtr(texture);
}

Result<std::string> readWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{"cannot open " + file.string()};
  // In blocks: libc++'s copy of one stream into another goes a character at a time, which was
  // most of the store's load in the browser build.
  std::string content;
  std::string block(65536, '\0');
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
    content.append(block.data(), static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return Error{"cannot read " + file.string()};
  return content;
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    std::uint32_t min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      min = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    std::uint32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace engine
