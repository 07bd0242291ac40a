#include "ar/TrackableHandleCuston.h"

void TrackableHandleCuston::OnTrackableStateChanged() {
  TrackableHandler::OnTrackableStateChanged();
  engine().log().info(trackable_content::statusLine(*m_Target));
}

void TrackableHandleCuston::foundStep() {
  trackable_content::forward(m_Target->name(), true, mglinks, mglinksQuiz, mglinksDoencas,
                             mglinksCustons);
}

void TrackableHandleCuston::lostStep() {
  trackable_content::forward(m_Target->name(), false, mglinks, mglinksQuiz, mglinksDoencas,
                             mglinksCustons);
}
