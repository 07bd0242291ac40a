#include "ar/TrackableHandlePadrao.h"

void TrackableHandlePadrao::foundStep() {
  trackable_content::forward(m_Target->name(), true, mglinks, mglinksQuiz, mglinksDoencas,
                             mglinksCustons);
}

void TrackableHandlePadrao::lostStep() {
  trackable_content::forward(m_Target->name(), false, mglinks, mglinksQuiz, mglinksDoencas,
                             mglinksCustons);
}
