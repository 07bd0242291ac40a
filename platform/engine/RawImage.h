#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Texture.h"

namespace engine {

// A widget that shows a texture as it is.
class RawImage : public ComponentOf<RawImage> {
 public:
  static constexpr std::string_view kTypeName = "RawImage";

  // Its aspect sizes the widget (Layout.h).
  const TexturePtr& texture() const { return texture_; }
  void setTexture(TexturePtr texture) { setLayoutField(texture_, std::move(texture)); }

  void dump(Json& out) const override;

 private:
  TexturePtr texture_;
};

}  // namespace engine
