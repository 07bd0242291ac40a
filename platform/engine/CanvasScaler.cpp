#include "platform/engine/CanvasScaler.h"

#include <nlohmann/json.hpp>

namespace engine {

void CanvasScaler::dump(Json& out) const {
  out = {{"referenceResolution", {referenceResolution.x, referenceResolution.y}}};
}

}  // namespace engine
