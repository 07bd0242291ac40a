#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/Routine.h"

namespace engine {

class Engine;
class SceneObject;

using Json = nlohmann::ordered_json;

// A component gives a scene object behaviour or state. The engine calls its lifecycle steps:
// awake (when its object is first active), onEnable, start (once, before its first update),
// update (every frame while active and enabled), onDisable and onDestroy; plus the press,
// contact and pause callbacks. Derive from ComponentOf<T>, not from this class.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component& operator=(const Component&) = delete;

  virtual std::string_view typeName() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  // The state that the console's dump shows under typeName().
  virtual void dump(Json& out) const;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // The primary pointer went down on a collider of this component's object.
  virtual void onPointerDown() {}
  virtual void onApplicationPause(bool /*paused*/) {}

  SceneObject& object() const { return *object_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool updates() const { return updates_; }
  bool started() const { return started_; }

  // Routines run until they finish or this component is destroyed.
  void startRoutine(Routine routine);
  // Timed calls by method name: the method must have been registered with
  // registerTimedMethod. interval 0 calls once; otherwise it repeats until cancelled.
  void invoke(std::string_view method, double delay, double interval = 0);
  void cancelInvoke(std::string_view method);
  bool isInvoking(std::string_view method) const;
  // Runs a registered method now; false when there is none of that name.
  bool callTimedMethod(std::string_view method);

 protected:
  // Copies carry the same flags but no timed methods, routines or owner.
  Component(const Component& other) : enabled_(other.enabled_), updates_(other.updates_) {}
  void registerTimedMethod(std::string name, std::function<void()> method);
  void setUpdates(bool updates) { updates_ = updates; }
  // The object's layout is stale (Layout::invalidate); nothing while the component is loose.
  void invalidateLayout() const;
  // Writes a field that the layout reads; the layout is stale only when the value changed.
  template <class T, class U>
  void setLayoutField(T& field, U&& value) {
    if (field == value) return;
    field = std::forward<U>(value);
    invalidateLayout();
  }

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool updates_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  std::map<std::string, std::function<void()>, std::less<>> timedMethods_;
};

// The base of every concrete component: T names itself with `static constexpr
// std::string_view kTypeName`, and gets copying and per-frame registration for free (only
// components that override update() are visited every frame).
template <class T>
class ComponentOf : public Component {
 public:
  ComponentOf() { setUpdates(!std::is_same_v<decltype(&T::update), void (Component::*)()>); }
  std::string_view typeName() const override { return T::kTypeName; }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }

 protected:
  ComponentOf(const ComponentOf&) = default;
};

}  // namespace engine
