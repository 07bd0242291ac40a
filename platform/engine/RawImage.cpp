#include "platform/engine/RawImage.h"

#include <nlohmann/json.hpp>

namespace engine {

void RawImage::dump(Json& out) const {
  out = {{"texture", texture_ ? Json(texture_->name) : Json(nullptr)}};
}

}  // namespace engine
