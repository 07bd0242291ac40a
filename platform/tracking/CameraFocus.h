#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace tracking {

// The AR camera's settings: here only a one-shot autofocus, counted, logged and handed to the
// camera source when there is one.
class CameraFocus : public engine::ComponentOf<CameraFocus> {
 public:
  static constexpr std::string_view kTypeName = "CameraFocus";

  void triggerAutofocus();
  int autofocusCount() const { return autofocusCount_; }

  void dump(engine::Json& out) const override;

 private:
  int autofocusCount_ = 0;
};

}  // namespace tracking
