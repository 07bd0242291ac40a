#include "ar/TrackableContent.h"

#include "ar/ManagerCustons.h"
#include "ar/ManagerHPV.h"
#include "ar/ManagerLinkQuiz.h"
#include "core/ManagerLinks.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Renderer.h"

namespace trackable_content {

namespace {

template <class T>
void setEnabledBelow(engine::SceneObject& target, bool enabled) {
  for (T* component : target.getComponentsInChildren<T>(true))
    component->setEnabled(enabled);
}

}  // namespace

void setShown(engine::SceneObject& target, bool shown) {
  setEnabledBelow<engine::Renderer>(target, shown);
  setEnabledBelow<engine::Collider>(target, shown);
  setEnabledBelow<engine::Canvas>(target, shown);
}

std::string statusLine(const tracking::ImageTarget& target) {
  return "Trackable " + target.name() + " " + std::string(tracking::toString(target.status())) +
         " -- " + std::string(tracking::toString(target.statusInfo()));
}

void logWrongScale(engine::Engine& engine, const tracking::ImageTarget& target) {
  engine.log().error(
      "The target " + target.name() +
      " appears to be scaled incorrectly. This might result in tracking issues. Please make sure "
      "that the target size corresponds to the size of the physical object in meters and "
      "regenerate the target or set the correct size in the target's inspector.");
}

void forward(const std::string& name, bool found, ManagerLinks* links, ManagerLinkQuiz* quiz,
             ManagerHPV* doencas, ManagerCustons* custons) {
  if (links) links->recebeTrackerFound(name, found);
  if (quiz) quiz->recebeTrackerFound(name, found);
  if (doencas) doencas->recebeTrackerFound(name, found);
  if (custons) custons->recebeTrackerFound(name, found);
}

}  // namespace trackable_content
