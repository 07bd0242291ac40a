#pragma once

#include <memory>
#include <string>

#include "core/ManagerLinks.h"
#include "core/SharedState.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/tracking/ScriptedTracking.h"
#include "scenes/SceneCatalogue.h"

namespace bench {

// The book scene with its fourteen covers found, every doctor waving and speaking; the
// greetings loop so that they go on speaking however long a benchmark runs. `error` says why
// the scene did not get there.
struct FourteenSpeaking {
  explicit FourteenSpeaking(double frame) : error(start(frame)) {}

  bool fresh = (shared_state::reset(), true);
  engine::Engine e;
  std::unique_ptr<tracking::ScriptedTracking> tracking;
  std::string error;

 private:
  std::string start(double frame) {
    e.resources().setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
    e.log().addSink([](engine::LogLevel, std::string_view) {});
    scenes::registerScenes(e);
    if (!e.loadSceneNow("livros")) return "the livros scene did not load";
    e.frame(frame);
    tracking = std::make_unique<tracking::ScriptedTracking>(e);
    for (const auto& capa : ManagerLinks::capas())
      (void)tracking->report(capa.alvo, "TRACKED", "");
    e.runFor(1.1, frame);
    int speaking = 0;
    e.forEachObject([&](engine::SceneObject& object) {
      auto* source = object.getComponent<engine::AudioSource>();
      if (!source || !object.activeInHierarchy() || !source->isPlaying()) return;
      if (object.name().rfind("voz", 0) == 0 && object.parent() &&
          object.parent()->name() != "Conteudo") {
        source->loop = true;
        ++speaking;
      }
    });
    return speaking == 14 ? "" : "not every cover doctor is speaking";
  }
};

}  // namespace bench
