#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/tracking/ImageTarget.h"

class ManagerLinks;
class ManagerLinkQuiz;
class ManagerHPV;
class ManagerCustons;

// What the tracking handlers share beyond their decision: switching the content over a target
// and the lines they write.
namespace trackable_content {

// Every renderer, then every collider, then every canvas on the object and all its
// descendants, inactive ones included, enabled or disabled; the objects stay as they are.
void setShown(engine::SceneObject& target, bool shown);
// "Trackable NAME STATUS -- INFO" with the target's current values.
std::string statusLine(const tracking::ImageTarget& target);
void logWrongScale(engine::Engine& engine, const tracking::ImageTarget& target);
// recebeTrackerFound(name, found) on each dispatcher that is set, in this order.
void forward(const std::string& name, bool found, ManagerLinks* links, ManagerLinkQuiz* quiz,
             ManagerHPV* doencas, ManagerCustons* custons);

}  // namespace trackable_content
