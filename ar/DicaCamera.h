#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"
#include "platform/tracking/ScanAdvisor.h"

// Scan coaching on the camera screen: when the camera has found no printed page for a few
// seconds, its panel says in Portuguese what the pictures show is wrong (too dark, blurred, the
// page too far or too small, glare); it hides again once a page is found or nothing is wrong.
// Without a recogniser (the console's scripted tracking) it stays hidden.
class DicaCamera : public engine::ComponentOf<DicaCamera> {
 public:
  static constexpr std::string_view kTypeName = "DicaCamera";

  engine::SceneObject* painelDica = nullptr;
  engine::Label* txDica = nullptr;

  void update() override;
  void dump(engine::Json& out) const override;

  // The hint for a problem; empty for none.
  static std::string_view texto(tracking::ScanProblem problem);

 private:
  tracking::ScanProblem problema_ = tracking::ScanProblem::None;
};
