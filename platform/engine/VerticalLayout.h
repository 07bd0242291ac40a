#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/LayoutGroup.h"

namespace engine {

// A vertical layout group: places its children one under the other (LayoutGroup.h). By default
// each child spans the group's width and is as high as its content needs.
class VerticalLayout : public ComponentOf<VerticalLayout>, public LayoutGroup {
 public:
  static constexpr std::string_view kTypeName = "VerticalLayout";

  VerticalLayout() : LayoutGroup(true, false) {}
  Axis axis() const override { return Axis::Vertical; }
  void dump(Json& out) const override { dumpGroup(out); }

 protected:
  void changed() override { invalidateLayout(); }
};

}  // namespace engine
