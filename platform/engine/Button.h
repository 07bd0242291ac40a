#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

// A button with click bindings. Each binding names what it calls ("ManagerLinks.btIMC()"), so
// that bindings can be listed and scripts can press a button by what it does.
class Button : public ComponentOf<Button> {
 public:
  static constexpr std::string_view kTypeName = "Button";

  struct Binding {
    std::string description;
    std::function<void()> call;
  };

  bool interactable = true;
  // The main action of its screen, drawn in the theme's primary colour.
  bool primary = false;
  void addBinding(std::string description, std::function<void()> call) {
    bindings_.push_back({std::move(description), std::move(call)});
  }
  const std::vector<Binding>& bindings() const { return bindings_; }
  bool hasBinding(std::string_view description) const;
  // Runs every binding in order, as a tap does once the button holds the selection.
  void click();

  void dump(Json& out) const override;

 private:
  std::vector<Binding> bindings_;
};

}  // namespace engine
