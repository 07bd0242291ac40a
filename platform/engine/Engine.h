#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/FramePoller.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layout.h"
#include "platform/engine/Log.h"
#include "platform/engine/Poster.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Result.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Theme.h"
#include "platform/engine/WidgetInput.h"

namespace engine {

class Camera;

// The engine context: the scene, the frame loop, time, input, the log and the services that
// backends provide. One per run; components reach it through Component::engine().
//
// A frame: input; work posted from other threads (Poster.h); pending start steps; the pointer
// and keys on the widgets (WidgetInput.h); the press callback of the object under a pointer
// that went down elsewhere (Picking.h); update of every active component in hierarchy order;
// due timed calls; frame pollers (network); routines whose wait is over; end of frame
// (destroyed objects removed, then a requested scene load applied).
//
// Backends that keep a pointer to the engine must outlive it: the components torn down by its
// destructor may still call them. Their pollers and posters may outlive it in turn.
class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log& log() { return log_; }
  Clock& clock() { return clock_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Resources& resources() { return resources_; }
  const Resources& resources() const { return resources_; }
  Settings& settings() { return settings_; }
  const Theme& theme() const { return theme_; }
  Layout& layout() { return layout_; }
  const Layout& layout() const { return layout_; }
  WidgetInput& widgetInput() { return widgetInput_; }
  const WidgetInput& widgetInput() const { return widgetInput_; }

  // The persistent data folder: a real directory where the app keeps its files.
  const std::filesystem::path& persistentDataPath() const { return dataPath_; }
  void setPersistentDataPath(std::filesystem::path path) { dataPath_ = std::move(path); }

  // The regional format's locale, a BCP 47 tag such as "pt-BR".
  const std::string& locale() const { return locale_; }
  void setLocale(std::string tag) { locale_ = std::move(tag); }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void setScreenSize(int width, int height);

  // Backends register themselves by interface type; the app asks for the interface. Each entry
  // holds a T*, so a lookup can only ever give back the type it was provided as.
  template <class T>
  void provide(T& service) {
    services_[std::type_index(typeid(T))] = &service;
    // Every text is measured anew with another measurer.
    if constexpr (std::is_same_v<T, TextMeasurer>) layout_.invalidateAll();
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it == services_.end()) return nullptr;
    T* const* held = std::any_cast<T*>(&it->second);
    return held ? *held : nullptr;
  }

  // Scenes by name. A declared scene without a builder cannot be loaded yet.
  void registerScene(std::string name, SceneBuilder builder);
  void declareScene(std::string name);
  bool sceneKnown(std::string_view name) const;
  bool sceneBuilt(std::string_view name) const;
  // Requested now, applied at the end of the frame; a scene that cannot be loaded is logged
  // as "scene not available: NAME" and the current scene stays.
  void loadScene(std::string_view name);
  // Replaces the scene at once (start of a run, tests).
  Result<void> loadSceneNow(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }

  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // A copy of original and its subtree; the copy's name carries "(Clone)".
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // Destroyed at the end of the frame.
  void destroy(SceneObject& object);
  void dontDestroyOnLoad(SceneObject& object);
  const std::vector<std::unique_ptr<SceneObject>>& sceneRoots() const { return roots_; }
  const std::vector<std::unique_ptr<SceneObject>>& survivorRoots() const { return survivors_; }
  // Every object of the scene, then of the survivors, in hierarchy order.
  void forEachObject(const std::function<void(SceneObject&)>& visit) const;
  // By path "A/B/C" from a root, or else the first object of that name.
  SceneObject* find(std::string_view pathOrName) const;

  // The UI element that holds the selection (the button just pressed).
  SceneObject* selected() const { return selected_; }
  void setSelected(SceneObject* object) { selected_ = object; }

  // Runs one frame of the given duration in seconds.
  void frame(double deltaSeconds);
  void runFrames(int count, double deltaSeconds);
  void runFor(double seconds, double deltaSeconds);

  // Called every frame before routines resume, until the token goes: a network client
  // completes its transfers here.
  [[nodiscard]] FramePollerToken addFramePoller(std::function<void()> poller);

  // A channel for another thread to hand work to this one (Poster.h):
  //
  //   engine::Poster poster = engine.poster();
  //   std::thread worker([&poster] { poster.post([] { /* runs on the main thread */ }); });
  Poster poster() { return Poster(posted_); }

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Used by Component and SceneObject.
  void startRoutine(Component& owner, Routine routine);
  void invoke(Component& owner, std::string_view method, double delay, double interval);
  void cancelInvoke(Component& owner, std::string_view method);
  bool isInvoking(const Component& owner, std::string_view method) const;
  void onAttached(SceneObject& object, Component& component);
  void onActiveChanged(SceneObject& object, bool active);
  void onEnabledChanged(Component& component, bool enabled);
  void onHierarchyChanged() { structureChanged(); }
  // Shown or hidden: the per-frame list holds hidden components too, so it stays.
  void onShownChanged() { ++structureVersion_; }
  // Grows whenever an object is made, destroyed, moved in the hierarchy, shown or hidden, or a
  // component is added, enabled or disabled: what was found by a walk of the objects at one
  // version is still what a walk would find.
  std::uint64_t structureVersion() const { return structureVersion_; }
  // The scene's main camera (Camera.h), looked for again only when the structure changed.
  Camera* mainCamera() const;
  std::size_t pendingRoutineCount() const { return routines_.size(); }

 private:
  friend class SceneObject;
  struct RoutineEntry {
    Component* owner;
    Routine::Handle handle;
    double due = 0;
    std::uint64_t frame = 0;
  };
  struct TimedCall {
    Component* owner;
    std::string method;
    double due;
    double interval;
    bool cancelled = false;
  };

  void activate(SceneObject& object);
  void deactivate(SceneObject& object);
  void wake(Component& component);
  void queueStart(Component& component);
  void runStarts();
  void runUpdates();
  void runTimedCalls();
  void resumeRoutines();
  void resume(RoutineEntry& entry);
  void endFrame();
  void removeDestroyed();
  void tearDown(SceneObject& object);
  void dropOwned(Component& component);
  // Forgets the pending start steps of components whose objects are being removed.
  void purgeStartQueue();
  void clearScene();
  void buildScene(std::string_view name);
  void rebuildUpdateList();
  void structureChanged() {
    updateListDirty_ = true;
    ++structureVersion_;
  }
  std::vector<std::unique_ptr<SceneObject>>& containerOf(SceneObject& object);

  Log log_;
  Clock clock_;
  Input input_;
  Random random_;
  Resources resources_;
  Settings settings_;
  Theme theme_;
  Layout layout_{*this};
  WidgetInput widgetInput_{*this};
  std::filesystem::path dataPath_ = ".";
  std::string locale_ = "pt-BR";
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  std::unordered_map<std::type_index, std::any> services_;

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::string activeScene_;
  std::string requestedScene_;
  bool building_ = false;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> survivors_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> updateList_;
  bool updateListDirty_ = true;
  std::uint64_t structureVersion_ = 0;
  mutable Camera* mainCamera_ = nullptr;
  mutable std::uint64_t mainCameraVersion_ = ~std::uint64_t{0};
  std::vector<RoutineEntry> routines_;
  std::vector<TimedCall> timedCalls_;
  std::shared_ptr<FramePollers> pollers_ = std::make_shared<FramePollers>();
  std::shared_ptr<PostQueue> posted_ = std::make_shared<PostQueue>();
  SceneObject* selected_ = nullptr;
  bool quitRequested_ = false;
};

}  // namespace engine
