#pragma once

#include <memory>
#include <string>

namespace engine {

// A 2D picture known by its packaged resource path ("Respostas/3A"). Drawing is not done
// headless, so the name and size are all a texture holds.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
