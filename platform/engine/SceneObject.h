#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Engine;

// A node of the scene: a name, an own active flag, an ordered list of children, a local
// transform and its components. Objects are created, copied and destroyed through the Engine.
class SceneObject {
 public:
  SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // "A/B/C" from the root of its scene.
  std::string path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool pendingDestroy() const { return pendingDestroy_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject& child(std::size_t index) const { return *children_.at(index); }
  // Creates a new object as the last child of this one.
  SceneObject& createChild(std::string name);
  // Moves this object to the first place among its siblings.
  void setAsFirstSibling();
  // A direct child by name, or a path "A/B" below this object.
  SceneObject* find(std::string_view path) const;
  // The first object of this name in this object's subtree, depth first, this object included.
  SceneObject* findDescendant(std::string_view name);

  // A UI object's position and scale move its rectangle (RectTransform.h): setting them marks
  // the layout stale.
  const Vector3& localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 position);
  const Vector3& localScale() const { return localScale_; }
  void setLocalScale(Vector3 scale);
  Vector3 localEuler;

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* found = dynamic_cast<T*>(c.get())) return found;
    }
    return nullptr;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = getComponent<T>()) return own;
    for (const auto& child : children_) {
      if (T* found = child->getComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    collect(found, includeInactive);
    return found;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Layout;
  // The layout's measures of this object, kept here so that a change marks them stale up the
  // parents without a search (Layout::invalidate). Valid at the layout's generation only.
  struct LayoutMemo {
    std::uint64_t generation = 0;
    Vector2 scale;
    bool hasWidth = false;
    float width = 0;
    bool hasHeight = false;
    float heightFor = 0;
    float height = 0;
    // A layout group's members and their places relative to the object's top left, for the
    // rectangle size they were arranged in.
    struct Arranged {
      Vector2 size;
      std::vector<SceneObject*> members;
      std::vector<Rect> slots;
      float length = 0;
      // Every shown child with a rectangle is a member, and each slot ends below the last.
      bool listOnly = false;
    };
    std::unique_ptr<Arranged> arranged;
  };

  void attach(std::unique_ptr<Component> component);
  void refreshActiveInHierarchy();
  template <class T>
  void collect(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    for (const auto& child : children_)
      child->collect(found, includeInactive);
  }

  Engine* engine_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  bool survivesLoad_ = false;
  SceneObject* parent_ = nullptr;
  Vector3 localPosition_;
  Vector3 localScale_{1, 1, 1};
  mutable LayoutMemo layoutMemo_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
