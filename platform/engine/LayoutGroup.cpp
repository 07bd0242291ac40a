#include "platform/engine/LayoutGroup.h"

#include <nlohmann/json.hpp>

namespace engine {

void LayoutGroup::dumpGroup(Json& out) const {
  out = {{"paddingBottom", paddingBottom},
         {"paddingTop", paddingTop},
         {"paddingLeft", paddingLeft},
         {"paddingRight", paddingRight},
         {"spacing", spacing}};
}

}  // namespace engine
