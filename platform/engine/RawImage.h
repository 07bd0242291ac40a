#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Texture.h"

namespace engine {

// A widget that shows a texture as it is.
class RawImage : public ComponentOf<RawImage> {
 public:
  static constexpr std::string_view kTypeName = "RawImage";

  TexturePtr texture;

  void dump(Json& out) const override;
};

}  // namespace engine
