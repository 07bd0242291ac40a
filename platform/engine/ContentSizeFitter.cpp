#include "platform/engine/ContentSizeFitter.h"

#include <nlohmann/json.hpp>

namespace engine {

void ContentSizeFitter::dump(Json& out) const {
  out = {{"fitWidth", fitWidth_}, {"fitHeight", fitHeight_}};
}

}  // namespace engine
