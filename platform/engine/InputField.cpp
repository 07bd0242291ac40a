/*
 * Stores the field's text and reports changes; handlers run from a copied list, so one may add
 * another.
 */
#include "platform/engine/InputField.h"

#include <nlohmann/json.hpp>

namespace engine {

void InputField::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  auto handlers = valueChanged_;
  for (auto& handler : handlers)
    handler(text_);
}

void InputField::dump(Json& out) const {
  out = {{"text", text_}};
}

}  // namespace engine
