#include "platform/engine/LayoutElement.h"

#include <nlohmann/json.hpp>

namespace engine {

void LayoutElement::dump(Json& out) const {
  out = {{"preferredWidth", preferredWidth_},
         {"preferredHeight", preferredHeight_},
         {"ignoreLayout", ignoreLayout_ || overlay_}};
}

}  // namespace engine
