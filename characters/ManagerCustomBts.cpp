#include "characters/ManagerCustomBts.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "characters/LipSync.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Picking.h"

void ManagerCustomBts::awake() {
  mesh_ = object().getComponent<engine::SkinnedMesh>();
  if (audioSource) audioSource->clip = audioClip;
  if (gruopBtsIntro) gruopBtsIntro->setActive(true);
}

void ManagerCustomBts::update() {
  if (anim && anim->isInState("Waving") && !startAudio) {
    startAudio = true;
    toca(audioClip);
    mostraGrupo(gruopBtsIntro);
  }
  RayCast2D();
  if (audioSource && mesh_ && audioSource->isPlaying())
    LipSync::step(*audioSource, *mesh_, countBlink);
}

const engine::AudioClipPtr* ManagerCustomBts::explicacao(const std::string& nome) const {
  const std::array<std::pair<const char*, const engine::AudioClipPtr*>, 13> topicos{{
      {"btAcidenteT", &ac_AcidenteTrabalho},
      {"btSegurancaNaLoja", &ac_SegurancaLoja},
      {"btChecklist", &ac_CheckList},
      {"btBioseguranca", &ac_BIOIntro},
      {"btTPublico", &ac_TransportePublico},
      {"btTPrivado", &ac_TransportePrivado},
      {"btEPI", &ac_EPI},
      {"btASO", &ac_ASO},
      {"btPCMSO", &ac_PCMSO},
      {"btPPRA", &ac_PPRA},
      {"btCausas", &ac_BCausas},
      {"btCuidados", &ac_BCuidados},
      {"btAcidentes", &ac_BAcidentes},
  }};
  for (const auto& [botao, clip] : topicos) {
    if (nome == botao) return clip;
  }
  return nullptr;
}

void ManagerCustomBts::verificaCollider(const std::string& tag) {
  if (_audioSource) _audioSource->play();
  if (tag == "btVoltar") {
    if (audioSource) audioSource->stop();
    mostraGrupo(gruopBtsIntro);
    return;
  }
  if (const engine::AudioClipPtr* clip = explicacao(tag)) toca(*clip);
  if (tag == "btSegurancaTransporte") mostraGrupo(gruopBtsTransportes);
  if (tag == "btSiglas") mostraGrupo(gruopBtsSiglas);
  if (tag == "btBioseguranca") mostraGrupo(gruopBtsBioseguranca);
}

void ManagerCustomBts::verificaFala() {
  if (!audioSource) {
    engine().log().error("ManagerCustomBts: audioSource is not set");
    return;
  }
  toca(audioClip);
}

void ManagerCustomBts::toca(const engine::AudioClipPtr& clip) {
  if (!audioSource) return;
  audioSource->clip = clip;
  audioSource->play();
}

void ManagerCustomBts::mostraGrupo(const engine::SceneObject* grupo) {
  for (engine::SceneObject* g :
       {gruopBtsTransportes, gruopBtsIntro, gruopBtsSiglas, gruopBtsBioseguranca}) {
    if (g) g->setActive(g == grupo);
  }
}

void ManagerCustomBts::dump(engine::Json& out) const {
  out = {{"startAudio", startAudio}, {"tagObj", tagObj}, {"countBlink", countBlink}};
}
