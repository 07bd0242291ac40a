#include "platform/engine/CanvasScaler.h"

#include <nlohmann/json.hpp>

namespace engine {

void CanvasScaler::dump(Json& out) const {
  out = {{"referenceResolution", {referenceResolution_.x, referenceResolution_.y}}};
}

}  // namespace engine
