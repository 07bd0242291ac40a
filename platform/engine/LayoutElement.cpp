#include "platform/engine/LayoutElement.h"

#include <nlohmann/json.hpp>

namespace engine {

void LayoutElement::dump(Json& out) const {
  out = {{"preferredWidth", preferredWidth},
         {"preferredHeight", preferredHeight},
         {"ignoreLayout", ignoreLayout || overlay}};
}

}  // namespace engine
