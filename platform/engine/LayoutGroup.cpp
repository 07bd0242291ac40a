#include "platform/engine/LayoutGroup.h"

#include <nlohmann/json.hpp>

namespace engine {

void LayoutGroup::dumpGroup(Json& out) const {
  out = {{"paddingBottom", paddingBottom_},
         {"paddingTop", paddingTop_},
         {"paddingLeft", paddingLeft_},
         {"paddingRight", paddingRight_},
         {"spacing", spacing_}};
}

}  // namespace engine
