/*
 * Keeps the selection within the options; handlers run from a copy of their list, so one may add
 * another during the call.
 */
#include "platform/engine/Dropdown.h"

#include <nlohmann/json.hpp>

namespace engine {

bool Dropdown::setValue(int index) {
  if (index < 0 || index >= static_cast<int>(options.size())) return false;
  if (index == value_) return true;
  value_ = index;
  auto handlers = valueChanged_;
  for (auto& handler : handlers)
    handler(value_);
  return true;
}

void Dropdown::dump(Json& out) const {
  out = {{"value", value_}, {"expanded", expanded_}};
}

}  // namespace engine
