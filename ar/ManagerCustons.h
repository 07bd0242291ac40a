#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

class ManagerCustomBts;

// Switches the client portfolio's safety guide on while its page ("PortifolioQZ") is
// recognised, and arms the guide's intro speech on each find.
class ManagerCustons : public engine::ComponentOf<ManagerCustons> {
 public:
  static constexpr std::string_view kTypeName = "ManagerCustons";

  engine::SceneObject* portifolioQZ = nullptr;
  engine::SceneObject* voz = nullptr;
  ManagerCustomBts* _managerCustom = nullptr;

  void recebeTrackerFound(const std::string& name, bool ativa);
};
