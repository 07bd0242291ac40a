#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Animator.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/SkinnedMesh.h"

// The face of a cover avatar: its speech starts when the animation first waves after being
// armed, and every frame its mouth follows the sound and its eyelids blink (LipSync). The book
// covers' dispatcher arms the speech with startAudio = false on each find.
//
//   auto& fala = avatar.addComponent<FalaBlendshapes>();  // on the object with the SkinnedMesh
//   fala.anim = &animator;
//   fala.audioSource = &voz;
//   fala.audio = clip;
class FalaBlendshapes : public engine::ComponentOf<FalaBlendshapes> {
 public:
  static constexpr std::string_view kTypeName = "FalaBlendshapes";

  engine::Animator* anim = nullptr;
  engine::AudioClipPtr audio;
  engine::AudioSource* audioSource = nullptr;
  // false: the speech is armed; true: it has started (or is held back).
  bool startAudio = false;
  int countBlink = 0;

  void awake() override;
  void update() override;
  void dump(engine::Json& out) const override;

 private:
  // A missing reference stops the frame's work, as a fault would; it is logged once.
  bool missing(const void* reference, std::string_view field);

  engine::SkinnedMesh* skinnedMeshRenderer_ = nullptr;
  std::set<std::string, std::less<>> reported_;
};
