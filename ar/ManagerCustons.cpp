#include "ar/ManagerCustons.h"

#include "characters/ManagerCustomBts.h"

void ManagerCustons::recebeTrackerFound(const std::string& name, bool ativa) {
  if (name != "PortifolioQZ") return;
  if (portifolioQZ) portifolioQZ->setActive(ativa);
  if (voz) voz->setActive(ativa);
  if (_managerCustom) _managerCustom->startAudio = !ativa;
}
