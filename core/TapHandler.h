#pragma once

#include <string_view>

#include "platform/engine/Component.h"

// Turns every tap on the screen into one autofocus of the AR camera. A tap is confirmed at
// once on release: nothing waits for a second tap.
class TapHandler : public engine::ComponentOf<TapHandler> {
 public:
  static constexpr std::string_view kTypeName = "TapHandler";

  void update() override { HandleTap(); }

 protected:
  // A hook for derived handlers.
  virtual void OnSingleTap() {}
  virtual void OnSingleTapConfirmed();

 private:
  void HandleTap();
};
