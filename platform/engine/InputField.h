#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class SceneObject;

// A text input field. Its text changes by code or by the user; value-changed handlers run on
// every actual change.
class InputField : public ComponentOf<InputField> {
 public:
  static constexpr std::string_view kTypeName = "InputField";

  const std::string& text() const { return text_; }
  void setText(std::string text);
  void addValueChangedHandler(std::function<void(const std::string&)> handler) {
    valueChanged_.push_back(std::move(handler));
  }
  // The label object that draws the text, so that scripts may name the field by it.
  SceneObject* textLabel = nullptr;
  // The label object shown while the text is empty (optional).
  SceneObject* placeholder = nullptr;

  void dump(Json& out) const override;

 private:
  std::string text_;
  std::vector<std::function<void(const std::string&)>> valueChanged_;
};

}  // namespace engine
