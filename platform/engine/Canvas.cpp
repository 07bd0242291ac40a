#include "platform/engine/Canvas.h"

#include <nlohmann/json.hpp>

namespace engine {

void Canvas::dump(Json& out) const {
  out = {{"enabled", enabled()}};
}

}  // namespace engine
