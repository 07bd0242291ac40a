#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/LayoutGroup.h"

namespace engine {

// A horizontal layout group: places its children side by side (LayoutGroup.h). By default the
// children share the group's width and span its height.
class HorizontalLayout : public ComponentOf<HorizontalLayout>, public LayoutGroup {
 public:
  static constexpr std::string_view kTypeName = "HorizontalLayout";

  HorizontalLayout() : LayoutGroup(true, true) {}
  Axis axis() const override { return Axis::Horizontal; }
  void dump(Json& out) const override { dumpGroup(out); }

 protected:
  void changed() override { invalidateLayout(); }
};

}  // namespace engine
