#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace engine {

std::string SceneObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy_;
  activeSelf_ = active;
  engine_->layout().invalidate(*this);
  refreshActiveInHierarchy();
  engine_->onShownChanged();
  if (was != activeInHierarchy_) engine_->onActiveChanged(*this, activeInHierarchy_);
}

void SceneObject::setLocalPosition(Vector3 position) {
  if (position == localPosition_) return;
  localPosition_ = position;
  engine_->layout().invalidate(*this);
}

void SceneObject::setLocalScale(Vector3 scale) {
  if (scale == localScale_) return;
  localScale_ = scale;
  engine_->layout().invalidate(*this);
}

void SceneObject::refreshActiveInHierarchy() {
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (auto& child : children_)
    child->refreshActiveInHierarchy();
}

SceneObject& SceneObject::createChild(std::string name) {
  return engine_->createObject(std::move(name), this);
}

void SceneObject::setAsFirstSibling() {
  auto& siblings = engine_->containerOf(*this);
  auto self = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& sibling) { return sibling.get() == this; });
  if (self == siblings.end()) return;
  std::rotate(siblings.begin(), self, self + 1);
  engine_->layout().invalidate(*this);
  engine_->onHierarchyChanged();
}

SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == part && !child->pendingDestroy_) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

SceneObject* SceneObject::findDescendant(std::string_view name) {
  if (name_ == name && !pendingDestroy_) return this;
  for (auto& child : children_) {
    if (SceneObject* found = child->findDescendant(name)) return found;
  }
  return nullptr;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  engine_->layout().invalidate(*this);
  engine_->onAttached(*this, ref);
}

}  // namespace engine
