#include "platform/engine/Component.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace engine {

Engine& Component::engine() const {
  return object_->engine();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_) return;
  invalidateLayout();
  engine().onEnabledChanged(*this, enabled);
}

void Component::invalidateLayout() const {
  if (object_) engine().layout().invalidate(*object_);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::startRoutine(Routine routine) {
  engine().startRoutine(*this, std::move(routine));
}

void Component::invoke(std::string_view method, double delay, double interval) {
  engine().invoke(*this, method, delay, interval);
}

void Component::cancelInvoke(std::string_view method) {
  engine().cancelInvoke(*this, method);
}

bool Component::isInvoking(std::string_view method) const {
  return engine().isInvoking(*this, method);
}

bool Component::callTimedMethod(std::string_view method) {
  auto it = timedMethods_.find(method);
  if (it == timedMethods_.end()) return false;
  // Copied first: the method may cancel or re-register timed calls of its own.
  auto call = it->second;
  call();
  return true;
}

void Component::registerTimedMethod(std::string name, std::function<void()> method) {
  timedMethods_[std::move(name)] = std::move(method);
}

void Component::dump(Json& out) const {
  out = Json::object();
}

}  // namespace engine
