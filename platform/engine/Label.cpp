#include "platform/engine/Label.h"

#include <nlohmann/json.hpp>

namespace engine {

void Label::dump(Json& out) const {
  out = {{"text", text}, {"color", color.channels()}, {"fontSize", fontSize}};
}

}  // namespace engine
