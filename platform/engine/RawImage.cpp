#include "platform/engine/RawImage.h"

#include <nlohmann/json.hpp>

namespace engine {

void RawImage::dump(Json& out) const {
  out = {{"texture", texture ? Json(texture->name) : Json(nullptr)}};
}

}  // namespace engine
