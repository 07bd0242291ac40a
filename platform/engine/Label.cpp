/*
 * Writes the label's text, colour and font size as JSON.
 */
#include "platform/engine/Label.h"

#include <nlohmann/json.hpp>

namespace engine {

void Label::dump(Json& out) const {
  out = {{"text", text_}, {"color", color.channels()}, {"fontSize", fontSize_}};
}

}  // namespace engine
