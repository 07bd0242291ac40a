#include "ar/TrackableHandleCustonCloud.h"

#include <nlohmann/json.hpp>

#include "health/GerenciadorAguaCafe.h"
#include "online/GerenciadorPreAtendimento.h"

void TrackableHandleCustonCloud::OnTrackableStateChanged() {
  TrackableHandler::OnTrackableStateChanged();
  engine().log().info(trackable_content::statusLine(*m_Target));
}

void TrackableHandleCustonCloud::foundStep() {
  GerenciadorAguaCafe::idPreatendimento = idPreatendimento;
  if (gerenciadorPreAtendimento) gerenciadorPreAtendimento->StartAlt();
  if (gobjPreAtendimento) gobjPreAtendimento->setActive(true);
  if (PainelClick) PainelClick->setActive(true);
}

void TrackableHandleCustonCloud::lostStep() {
  if (PainelClick) PainelClick->setActive(false);
}

void TrackableHandleCustonCloud::dump(engine::Json& out) const {
  TrackableHandler::dump(out);
  out["idPreatendimento"] = idPreatendimento;
}
