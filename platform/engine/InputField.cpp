#include "platform/engine/InputField.h"

namespace engine {

void InputField::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  auto handlers = valueChanged_;
  for (auto& handler : handlers)
    handler(text_);
}

}  // namespace engine
