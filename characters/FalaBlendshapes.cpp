#include "characters/FalaBlendshapes.h"

#include <nlohmann/json.hpp>

#include "characters/LipSync.h"
#include "platform/engine/Engine.h"

void FalaBlendshapes::awake() {
  skinnedMeshRenderer_ = object().getComponent<engine::SkinnedMesh>();
}

bool FalaBlendshapes::missing(const void* reference, std::string_view field) {
  if (reference) return false;
  if (reported_.insert(std::string(field)).second) {
    engine().log().error("FalaBlendshapes on " + object().name() + ": " + std::string(field) +
                         " is not set");
  }
  return true;
}

void FalaBlendshapes::update() {
  if (missing(anim, "anim")) return;
  if (anim->isInState("Waving") && !startAudio) {
    startAudio = true;
    if (missing(audioSource, "audioSource")) return;
    audioSource->clip = audio;
    audioSource->play();
  }
  if (missing(audioSource, "audioSource") || missing(skinnedMeshRenderer_, "skinned mesh")) return;
  LipSync::step(*audioSource, *skinnedMeshRenderer_, countBlink);
}

void FalaBlendshapes::dump(engine::Json& out) const {
  out = {{"startAudio", startAudio}, {"countBlink", countBlink}};
}
