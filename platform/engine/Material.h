#pragma once

#include <memory>
#include <string>

#include "platform/engine/Texture.h"

namespace engine {

// A material shared by the renderers that draw with it; its main texture can be swapped.
struct Material {
  std::string name;
  TexturePtr mainTexture;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
