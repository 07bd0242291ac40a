/*
 * Folds the content folder's resolved path, then the name, size and bytes of the regular files
 * found under it, into one running 64-bit hash. The result depends on the order of the adds, so
 * the paths are collected and sorted before any file is read.
 */
#include "ContentIdentity.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// FNV-1a, 64 bits: enough to tell contents apart; nothing here needs to resist an attacker.
class Digest {
 public:
  void add(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= static_cast<unsigned char>(bytes[i]);
      hash_ *= 0x100000001b3ULL;
    }
  }
  // Counts the terminating NUL, so that "ab", "c" and "a", "bc" feed different bytes.
  void add(const std::string& text) { add(text.data(), text.size() + 1); }
  std::string hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

void addFile(Digest& digest, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, 1 << 16> block;
  // The last, short read fails but still has a count: 70000 bytes come as 65536, then 4464.
  while (in.read(block.data(), block.size()) || in.gcount() > 0)
    digest.add(block.data(), static_cast<std::size_t>(in.gcount()));
}

}  // namespace

std::string contentIdentity(const std::filesystem::path& contentDir) {
  std::error_code error;
  const auto root = std::filesystem::weakly_canonical(contentDir, error);
  Digest digest;
  digest.add(root.string());
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  // Directory iteration has no specified order.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    digest.add(file.lexically_relative(root).generic_string());
    // The size tells where this file's bytes end and the next name begins.
    digest.add(std::to_string(std::filesystem::file_size(file, error)));
    addFile(digest, file);
  }
  return digest.hex();
}
