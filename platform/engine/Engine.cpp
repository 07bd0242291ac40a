/*
 * Runs the scene: owns the object trees, takes components through awake, enable, start, update,
 * disable and destroy, and steps routines and timed calls on the frame clock. frame() fixes the
 * order of the steps. Starts, destructions and requested scene loads are queued and applied at set
 * points of the frame, because the queues and lists hold raw pointers into the trees. building_
 * holds component callbacks back while a tree is assembled; activate() then wakes it from the top.
 * Structural changes raise structureVersion_, which outdates the cached main camera, while
 * updateListDirty_ asks for a new update list.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/Camera.h"
#include "platform/engine/Picking.h"

namespace engine {

namespace {

// Frame times are sums of 1/fps; a wait due "at 1 s" must not slip a frame on rounding.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

Engine::Engine() = default;

Engine::~Engine() {
  posted_->close();
  clearScene();
  for (auto& survivor : survivors_)
    tearDown(*survivor);
  survivors_.clear();
  // tearDown() has already destroyed the routines of the components it visited and emptied their
  // handles. Only handles still set are destroyed here, as destroying a coroutine twice is
  // undefined.
  for (auto& entry : routines_) {
    if (entry.handle) entry.handle.destroy();
  }
}

void Engine::setScreenSize(int width, int height) {
  if (width == screenWidth_ && height == screenHeight_) return;
  layout_.invalidateAll();
  screenWidth_ = width;
  screenHeight_ = height;
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

void Engine::declareScene(std::string name) {
  // try_emplace leaves a builder registered earlier in place. A new entry gets a null one, so
  // sceneKnown() is true and sceneBuilt() false.
  builders_.try_emplace(std::move(name), nullptr);
}

bool Engine::sceneKnown(std::string_view name) const {
  return builders_.contains(name);
}

bool Engine::sceneBuilt(std::string_view name) const {
  auto it = builders_.find(name);
  return it != builders_.end() && it->second != nullptr;
}

void Engine::loadScene(std::string_view name) {
  if (!sceneBuilt(name)) {
    log_.error("scene not available: " + std::string(name));
    return;
  }
  // A later request in the same frame replaces this one.
  requestedScene_ = std::string(name);
}

Result<void> Engine::loadSceneNow(std::string_view name) {
  if (!sceneBuilt(name)) return Error{"scene not available: " + std::string(name)};
  // The current scene's objects are freed before this returns, so a component of that scene must
  // use loadScene() instead.
  buildScene(name);
  return {};
}

void Engine::buildScene(std::string_view name) {
  clearScene();
  activeScene_ = std::string(name);
  // Copied, so a builder that registers its own scene name again does not replace the function
  // while it runs.
  auto builder = builders_.find(name)->second;
  // While this is set, attaching or switching components calls nothing, so the first awake() finds
  // the whole scene in place.
  building_ = true;
  builder(*this);
  building_ = false;
  structureChanged();
  // By index, because awake() may create roots and reallocate the vector.
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    if (roots_[i]->activeInHierarchy()) activate(*roots_[i]);
  }
}

void Engine::clearScene() {
  // Callbacks run while every root is still allocated; the memory goes only at roots_.clear().
  for (auto& root : roots_)
    tearDown(*root);
  // Must follow the teardown, which sets the flag this filters by, and precede the freeing, since
  // it reads the objects.
  purgeStartQueue();
  // Before the objects go: the queue is read through them.
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                     [](SceneObject* o) { return !o->survivesLoad_; }),
                      destroyQueue_.end());
  roots_.clear();
  layout_.invalidateAll();
  structureChanged();
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *object;
  ref.parent_ = parent;
  if (parent) {
    // Inherited so that clearScene() keeps a queued destruction of this child when its root
    // survives the load.
    ref.survivesLoad_ = parent->survivesLoad_;
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  ref.refreshActiveInHierarchy();
  layout_.invalidate(ref);
  structureChanged();
  return ref;
}

SceneObject& Engine::instantiate(const SceneObject& original, SceneObject* parent) {
  // Saved rather than reset to false: inside a scene builder the copy must stay asleep until
  // buildScene() activates everything.
  bool wasBuilding = building_;
  building_ = true;
  std::function<SceneObject&(const SceneObject&, SceneObject*, std::string)> copy =
      [&](const SceneObject& from, SceneObject* into, std::string name) -> SceneObject& {
    SceneObject& to = createObject(std::move(name), into);
    to.activeSelf_ = from.activeSelf_;
    // createObject() worked this out before the active flag was copied, so it is refreshed before
    // the children are made.
    to.refreshActiveInHierarchy();
    to.localPosition_ = from.localPosition_;
    to.localScale_ = from.localScale_;
    to.localEuler = from.localEuler;
    for (const auto& component : from.components_)
      to.attach(component->clone());
    for (const auto& child : from.children_)
      copy(*child, &to, child->name_);
    return to;
  };
  // Only the top object is renamed: "Row" with a child "Label" becomes "Row(Clone)" with a child
  // "Label".
  SceneObject& clone = copy(original, parent, original.name_ + "(Clone)");
  building_ = wasBuilding;
  if (!building_ && clone.activeInHierarchy()) activate(clone);
  return clone;
}

void Engine::destroy(SceneObject& object) {
  if (object.pendingDestroy_) return;
  object.pendingDestroy_ = true;
  // The update list stays as it is, since the object remains in the tree until endFrame(); the
  // version goes up because mainCamera() skips pending objects.
  ++structureVersion_;
  layout_.invalidate(object);
  destroyQueue_.push_back(&object);
}

void Engine::dontDestroyOnLoad(SceneObject& object) {
  // Only a root can survive by itself; a call on a child is ignored.
  if (object.parent_ || object.survivesLoad_) return;
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [&](const auto& root) { return root.get() == &object; });
  if (it == roots_.end()) return;
  // The whole subtree is marked because clearScene() tests the flag on each queued object, not on
  // its root.
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o.survivesLoad_ = true;
    for (auto& child : o.children_)
      mark(*child);
  };
  mark(object);
  layout_.invalidate(object);
  // Only the owning pointer moves; the object's address, and so every raw pointer to it, stays
  // good.
  survivors_.push_back(std::move(*it));
  roots_.erase(it);
  structureChanged();
}

Camera* Engine::mainCamera() const {
  // The stored version starts at the largest value, so the first call searches. Finding no camera
  // is cached too.
  if (mainCameraVersion_ == structureVersion_) return mainCamera_;
  Camera* found = nullptr;
  forEachObject([&found](SceneObject& object) {
    // The walk cannot be stopped early, so the first match in hierarchy order is kept and later
    // objects are passed over.
    if (found || !object.activeInHierarchy() || object.pendingDestroy()) return;
    auto* camera = object.getComponent<Camera>();
    if (camera && camera->enabled()) found = camera;
  });
  mainCamera_ = found;
  mainCameraVersion_ = structureVersion_;
  return found;
}

void Engine::forEachObject(const std::function<void(SceneObject&)>& visit) const {
  std::function<void(SceneObject&)> walk = [&](SceneObject& object) {
    visit(object);
    // By index, so that visit may add children without invalidating the loop.
    for (std::size_t i = 0; i < object.children_.size(); ++i)
      walk(*object.children_[i]);
  };
  for (std::size_t i = 0; i < roots_.size(); ++i)
    walk(*roots_[i]);
  for (std::size_t i = 0; i < survivors_.size(); ++i)
    walk(*survivors_[i]);
}

SceneObject* Engine::find(std::string_view pathOrName) const {
  auto slash = pathOrName.find('/');
  if (slash != std::string_view::npos) {
    std::string_view rootName = pathOrName.substr(0, slash);
    for (const auto* list : {&roots_, &survivors_}) {
      for (const auto& root : *list) {
        // Several roots may share the name, so each is tried: "Menu/Panel/Title" looks for
        // "Panel/Title" in every root called "Menu" not awaiting destruction.
        if (root->name_ != rootName || root->pendingDestroy_) continue;
        if (SceneObject* found = root->find(pathOrName.substr(slash + 1))) return found;
      }
    }
    return nullptr;
  }
  for (const auto* list : {&roots_, &survivors_}) {
    for (const auto& root : *list) {
      if (SceneObject* found = root->findDescendant(pathOrName)) return found;
    }
  }
  return nullptr;
}

void Engine::frame(double deltaSeconds) {
  // Time moves first, so due times below are compared with this frame's time.
  clock_.advance(deltaSeconds);
  input_.beginFrame();
  posted_->run();
  // Before the updates, so a component whose start was queued in the last frame can update in this
  // one.
  runStarts();
  widgetInput_.step();
  if (!widgetInput_.tookPress()) dispatchPointerPress(*this);
  runUpdates();
  runTimedCalls();
  pollers_->run();
  resumeRoutines();
  endFrame();
}

FramePollerToken Engine::addFramePoller(std::function<void()> poller) {
  return FramePollerToken(pollers_, pollers_->add(std::move(poller)));
}

void Engine::runFrames(int count, double deltaSeconds) {
  // A frame that requests the quit still runs to its end.
  for (int i = 0; i < count && !quitRequested_; ++i)
    frame(deltaSeconds);
}

void Engine::runFor(double seconds, double deltaSeconds) {
  // Rounds up to cover the whole time: 1 s in steps of 0.3 s takes 4 frames. The epsilon keeps a
  // quotient that rounding put just above 60 from costing a 61st.
  runFrames(static_cast<int>(std::ceil(seconds / deltaSeconds - kTimeEpsilon)), deltaSeconds);
}

void Engine::onAttached(SceneObject& object, Component& component) {
  structureChanged();
  if (building_ || !object.activeInHierarchy()) return;
  wake(component);
}

void Engine::onActiveChanged(SceneObject& object, bool active) {
  if (building_) return;
  if (active) {
    activate(object);
  } else {
    deactivate(object);
  }
}

void Engine::onEnabledChanged(Component& component, bool enabled) {
  ++structureVersion_;
  // A component that has not awoken is told nothing now; wake() reads its enabled flag later.
  if (building_ || !component.awoken_ || !component.object().activeInHierarchy()) return;
  if (enabled) {
    component.onEnable();
    queueStart(component);
  } else {
    component.onDisable();
  }
}

void Engine::wake(Component& component) {
  if (!component.awoken_) {
    component.awoken_ = true;
    component.awake();
  }
  // Checked after awake(), which may itself have disabled the component or deactivated its object.
  // A disabled component still awakes, but is not enabled or queued.
  if (component.enabled_ && component.object().activeInHierarchy()) {
    component.onEnable();
    queueStart(component);
  }
}

void Engine::activate(SceneObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    // A component's callback may deactivate the object; its remaining components and its children
    // then stay asleep.
    if (!object.activeInHierarchy_) return;
    wake(*object.components_[i]);
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    SceneObject& child = *object.children_[i];
    if (child.activeInHierarchy_) activate(child);
  }
}

void Engine::deactivate(SceneObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    if (component.awoken_ && component.enabled_) component.onDisable();
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    SceneObject& child = *object.children_[i];
    // A child switched off by itself was not active before, so its components get no second
    // onDisable().
    if (child.activeSelf_) deactivate(child);
  }
}

void Engine::queueStart(Component& component) {
  // started_ limits start() to once in a component's life; startQueued_ keeps repeated enabling
  // from queueing it twice.
  if (component.started_ || component.startQueued_) return;
  component.startQueued_ = true;
  startQueue_.push_back(&component);
}

void Engine::runStarts() {
  std::vector<Component*> due;
  // Starts queued by a start() go into the emptied queue and run next frame.
  due.swap(startQueue_);
  for (Component* component : due) {
    component->startQueued_ = false;
    // A component switched off since it was queued is dropped without being marked started, so
    // enabling it again queues it anew.
    if (component->started_ || !component->isActiveAndEnabled()) continue;
    component->started_ = true;
    component->start();
  }
}

void Engine::rebuildUpdateList() {
  updateList_.clear();
  forEachObject([this](SceneObject& object) {
    for (const auto& component : object.components_) {
      // Inactive components are listed too; runUpdates() checks their state each frame, so showing
      // or hiding needs no rebuild.
      if (component->updates_) updateList_.push_back(component.get());
    }
  });
  updateListDirty_ = false;
}

void Engine::runUpdates() {
  // The only place that rebuilds the list, so a structural change during the loop below cannot
  // alter it under the walk.
  if (updateListDirty_) rebuildUpdateList();
  // Objects made during this loop are picked up next frame, once they have started.
  for (std::size_t i = 0; i < updateList_.size(); ++i) {
    Component* component = updateList_[i];
    if (component->started_ && component->enabled_ && component->object_->activeInHierarchy_) {
      component->update();
    }
  }
}

void Engine::startRoutine(Component& owner, Routine routine) {
  Routine::Handle handle = routine.release();
  if (!handle) return;
  // The entry now owns the coroutine, which runs at once up to its first wait.
  routines_.push_back({&owner, handle});
  resume(routines_.back());
}

void Engine::resume(RoutineEntry& entry) {
  // resume() may start other routines and so move the entry: keep what is needed locally.
  Routine::Handle handle = entry.handle;
  Component* owner = entry.owner;
  handle.resume();
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [&](const RoutineEntry& e) { return e.handle == handle; });
  // The routine's entry was dropped or emptied meanwhile, so its promise must not be read.
  if (it == routines_.end()) return;
  auto& promise = handle.promise();
  if (handle.done()) {
    if (promise.exception) {
      try {
        // Rethrown only to reach its message: a failed routine is logged and ends, and the frame
        // goes on.
        std::rethrow_exception(promise.exception);
      } catch (const std::exception& error) {
        log_.error(std::string(owner->typeName()) + ": routine failed: " + error.what());
      } catch (...) {
        log_.error(std::string(owner->typeName()) + ": routine failed");
      }
    }
    handle.destroy();
    // Left as an empty entry, since erasing here would shift the indices resumeRoutines() is
    // walking; that method erases it.
    it->handle = {};
    return;
  }
  it->frame = clock_.frameCount();
  // Counted from the present time: a wait of 0.5 s begun at 2.0 is due at 2.5.
  if (promise.wait.kind == RoutineWait::Kind::Seconds)
    it->due = clock_.now() + promise.wait.seconds;
}

void Engine::resumeRoutines() {
  // Routines started during this loop have already had their first step and are first considered
  // next frame.
  std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineEntry& entry = routines_[i];
    if (!entry.handle) continue;
    const RoutineWait& wait = entry.handle.promise().wait;
    bool ready = false;
    switch (wait.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::NextFrame:
        // A routine that already ran in this frame, perhaps started by an update, waits for the
        // next.
        ready = clock_.frameCount() > entry.frame;
        break;
      case RoutineWait::Kind::Seconds:
        ready = clock_.now() + kTimeEpsilon >= entry.due;
        break;
      case RoutineWait::Kind::Condition:
        // A condition without a function counts as met.
        ready = !wait.ready || wait.ready();
        break;
    }
    // Indexed again because the condition just called may have started a routine and moved the
    // entries.
    if (ready) resume(routines_[i]);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Engine::invoke(Component& owner, std::string_view method, double delay, double interval) {
  timedCalls_.push_back({&owner, std::string(method), clock_.now() + delay, interval});
}

void Engine::cancelInvoke(Component& owner, std::string_view method) {
  for (auto& call : timedCalls_) {
    // Only marked, because a timed method may cancel calls while runTimedCalls() walks the list.
    if (call.owner == &owner && call.method == method) call.cancelled = true;
  }
}

bool Engine::isInvoking(const Component& owner, std::string_view method) const {
  return std::any_of(timedCalls_.begin(), timedCalls_.end(), [&](const TimedCall& call) {
    return call.owner == &owner && call.method == method && !call.cancelled;
  });
}

void Engine::runTimedCalls() {
  std::size_t count = timedCalls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TimedCall& call = timedCalls_[i];
    if (call.cancelled || call.due > clock_.now() + kTimeEpsilon) continue;
    // Settled before the call, so the method can cancel its own repetition, and a single call no
    // longer counts as invoking while it runs.
    if (call.interval > 0) {
      // Added to the old due time, so lateness does not build up: due at 1.0 every 0.5 s and run
      // at 1.02, it is next due at 1.5. It runs at most once a frame even when several intervals
      // have passed.
      call.due += call.interval;
    } else {
      call.cancelled = true;
    }
    // Copied out, since the method may add timed calls and so move this entry.
    Component* owner = call.owner;
    std::string method = call.method;
    if (!owner->callTimedMethod(method)) {
      log_.error(std::string(owner->typeName()) + ": no timed method named " + method);
    }
  }
  std::erase_if(timedCalls_, [](const TimedCall& call) { return call.cancelled; });
}

void Engine::endFrame() {
  removeDestroyed();
  if (requestedScene_.empty()) return;
  std::string name = std::move(requestedScene_);
  // Emptied before building, so a load requested while the new scene wakes is kept for the next
  // frame's end.
  requestedScene_.clear();
  buildScene(name);
}

std::vector<std::unique_ptr<SceneObject>>& Engine::containerOf(SceneObject& object) {
  if (object.parent_) return object.parent_->children_;
  return object.survivesLoad_ ? survivors_ : roots_;
}

void Engine::removeDestroyed() {
  if (destroyQueue_.empty()) return;
  std::vector<SceneObject*> queue;
  // Taken out first, so a destroy() called during the teardown goes to a new queue.
  queue.swap(destroyQueue_);
  // An object whose ancestor goes too is removed with that ancestor.
  std::vector<SceneObject*> tops;
  for (SceneObject* object : queue) {
    bool covered = false;
    // With a panel and its button both queued, only the panel is kept; tearing down both would run
    // the button's onDestroy() twice.
    for (SceneObject* p = object->parent_; p && !covered; p = p->parent_)
      covered = p->pendingDestroy_;
    if (!covered) tops.push_back(object);
  }
  std::vector<std::vector<std::unique_ptr<SceneObject>>*> containers;
  for (SceneObject* object : tops) {
    tearDown(*object);
    containers.push_back(&containerOf(*object));
  }
  // Must come before the erasing below, as it reads each component's object.
  purgeStartQueue();
  // One pass per container: clearing a long list removes its rows in linear time.
  std::sort(containers.begin(), containers.end());
  containers.erase(std::unique(containers.begin(), containers.end()), containers.end());
  for (auto* container : containers) {
    std::erase_if(*container, [](const auto& o) { return o->pendingDestroy_; });
  }
  structureChanged();
}

void Engine::tearDown(SceneObject& object) {
  // All of an object's components are disabled first, then its children are torn down completely,
  // then its own onDestroy() calls run. A component that never awoke gets neither callback.
  bool wasActive = object.activeInHierarchy_;
  for (auto& component : object.components_) {
    if (wasActive && component->awoken_ && component->enabled_) component->onDisable();
  }
  for (auto& child : object.children_)
    tearDown(*child);
  for (auto& component : object.components_) {
    if (component->awoken_) component->onDestroy();
    // Done even for components that never awoke, as routines and timed calls keep a raw pointer to
    // their owner.
    dropOwned(*component);
  }
  if (selected_ == &object) selected_ = nullptr;
  // Set on every object of the subtree, not just the one destroyed, so purgeStartQueue() also
  // finds the descendants.
  object.pendingDestroy_ = true;
  structureChanged();
}

void Engine::purgeStartQueue() {
  std::erase_if(startQueue_, [](Component* c) { return c->object_->pendingDestroy_; });
}

void Engine::dropOwned(Component& component) {
  for (auto& entry : routines_) {
    if (entry.owner == &component && entry.handle) {
      // Runs the destructors of the suspended routine's locals. The empty entry stays until
      // resumeRoutines() erases it.
      entry.handle.destroy();
      entry.handle = {};
    }
  }
  for (auto& call : timedCalls_) {
    if (call.owner == &component) call.cancelled = true;
  }
}

}  // namespace engine
