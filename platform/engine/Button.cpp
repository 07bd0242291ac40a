#include "platform/engine/Button.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

bool Button::hasBinding(std::string_view description) const {
  return std::any_of(bindings_.begin(), bindings_.end(),
                     [&](const Binding& b) { return b.description == description; });
}

void Button::click() {
  // A binding may load a scene or destroy this button; the copy keeps the calls alive.
  auto bindings = bindings_;
  for (auto& binding : bindings)
    binding.call();
}

void Button::dump(Json& out) const {
  Json onClick = Json::array();
  for (const auto& binding : bindings_)
    onClick.push_back(binding.description);
  out = {{"interactable", interactable}, {"onClick", onClick}};
}

}  // namespace engine
