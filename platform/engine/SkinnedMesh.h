#pragma once

#include <map>

#include "platform/engine/Component.h"

namespace engine {

// A skinned mesh with blend shapes. Weights are on the 0 (neutral) to 100 (full shape) scale
// and are kept as given: nothing clamps them.
class SkinnedMesh : public ComponentOf<SkinnedMesh> {
 public:
  static constexpr std::string_view kTypeName = "SkinnedMesh";

  int blendShapeCount = 16;
  void setBlendShapeWeight(int index, float weight) { weights_[index] = weight; }
  float blendShapeWeight(int index) const {
    auto it = weights_.find(index);
    return it == weights_.end() ? 0.0f : it->second;
  }

  void dump(Json& out) const override;

 private:
  std::map<int, float> weights_;
};

}  // namespace engine
