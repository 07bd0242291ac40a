#pragma once

#include <string>
#include <string_view>

#include "characters/ToqueEm3D.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SkinnedMesh.h"

// The avatar of the workplace-safety guide. It speaks its intro when its animation waves and
// shows the intro buttons; topic buttons play their explanation, three of them switch to
// another group of buttons (transport, acronyms, biosafety), and "btVoltar" silences it and
// brings the intro group back. Exactly one group is shown after any switch.
//
//   auto& guia = avatar.addComponent<ManagerCustomBts>();
//   guia.anim = &animator;
//   guia.audioSource = &voz;
//   guia.audioClip = intro;  // plus _audioSource, the four groups and the ac_ clips
class ManagerCustomBts : public ToqueEm3D<ManagerCustomBts> {
 public:
  static constexpr std::string_view kTypeName = "ManagerCustomBts";

  engine::Animator* anim = nullptr;
  engine::AudioSource* audioSource = nullptr;
  engine::AudioClipPtr audioClip;
  engine::AudioSource* _audioSource = nullptr;
  engine::SceneObject* gruopBtsIntro = nullptr;
  engine::SceneObject* gruopBtsTransportes = nullptr;
  engine::SceneObject* gruopBtsSiglas = nullptr;
  engine::SceneObject* gruopBtsBioseguranca = nullptr;
  engine::AudioClipPtr ac_AcidenteTrabalho, ac_TransportePublico, ac_TransportePrivado,
      ac_SegurancaLoja, ac_CheckList, ac_EPI, ac_ASO, ac_PCMSO, ac_PPRA, ac_BIOIntro, ac_BCausas,
      ac_BCuidados, ac_BAcidentes;
  bool startAudio = false;
  int countBlink = 0;

  void awake() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void verificaCollider(const std::string& tag);
  void verificaFala();

 private:
  void toca(const engine::AudioClipPtr& clip);
  // Shows one group and hides the three others.
  void mostraGrupo(const engine::SceneObject* grupo);
  const engine::AudioClipPtr* explicacao(const std::string& nome) const;

  engine::SkinnedMesh* mesh_ = nullptr;
};
