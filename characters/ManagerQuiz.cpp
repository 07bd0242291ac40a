#include "characters/ManagerQuiz.h"

#include <nlohmann/json.hpp>

#include "characters/LipSync.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Picking.h"

void ManagerQuiz::awake() {
  mesh_ = object().getComponent<engine::SkinnedMesh>();
  inicio = true;
  if (!audioSource) {
    engine().log().error("ManagerQuiz: audioSource is not set");
    return;
  }
  audioSource->clip = audioClip;
  audioSource->play();
}

void ManagerQuiz::onEnable() {
  // Shown again with the question it held when the page was lost.
  if (painelPergunta && txPergunta && !inicio && !inicio2) painelPergunta->setActive(true);
}

void ManagerQuiz::onDisable() {
  if (painelPergunta) painelPergunta->setActive(false);
}

// The text of a node that has none, or of a path past the end, leaves the last one written: the
// advice that closed the quiz stays in view.
void ManagerQuiz::escrevePergunta() {
  if (!txPergunta || !painelPergunta) return;
  auto texto = engine().resources().loadText(recurso());
  if (!texto) return;
  txPergunta->setText(*texto);
  painelPergunta->setActive(true);
}

bool ManagerQuiz::silencioso() const {
  return !audioSource || !audioSource->isPlaying();
}

void ManagerQuiz::update() {
  if (inicio && silencioso()) startRoutine(audioIni());
  if (inicio2 && silencioso()) startRoutine(audioIni());
  if (audioSource && mesh_) LipSync::step(*audioSource, *mesh_, countBlink);
  RayCast2D();
}

engine::Routine ManagerQuiz::audioIni() {
  co_await engine::Seconds{kPausaIntro};
  // A quiz whose page was lost meanwhile holds its intro; showing it again starts new waits.
  if (!isActiveAndEnabled()) co_return;
  if (inicio && silencioso() && audioSource) {
    audioSource->clip = audioClip2;
    audioSource->play();
    inicio = false;
    inicio2 = true;
  }
  if (inicio2 && silencioso()) {
    verificaFala();
    if (gruopBts) gruopBts->setActive(true);
    inicio2 = false;
  }
}

void ManagerQuiz::verificaFala() {
  engine().log().error(recurso() + ".mp3");
  if (!audioSource) {
    engine().log().error("ManagerQuiz: audioSource is not set");
    return;
  }
  engine::AudioClipPtr clip;
  auto carregado = engine::loadAudioClip(engine().resources(), recurso());
  if (carregado) {
    clip = *carregado;
  } else {
    if (engine().resources().locate(recurso(), {".wav", ".mp3"}))
      engine().log().error(carregado.error().message);
    engine().log().error("Quiz finalizado");
    fimQuiz = true;
  }
  audioClip = clip;
  audioSource->clip = clip;
  audioSource->play();
  escrevePergunta();
}

void ManagerQuiz::verificaCollider(const std::string& tag) {
  engine().log().error(tag);
  if (_audioSource) _audioSource->play();
  if (inicio || inicio2) return;
  if (!fimQuiz && tag == "btSim") numeroPergunta += "1";
  if (!fimQuiz && tag == "btNao") numeroPergunta += "0";
  if (tag == "btVoltar" && numeroPergunta.size() >= 2) {
    numeroPergunta.pop_back();
    fimQuiz = false;
  }
  if (tag == "btReset") {
    fimQuiz = false;
    numeroPergunta = std::string(kRaiz);
  }
  verificaFala();
}

void ManagerQuiz::dump(engine::Json& out) const {
  out = {{"quiz", quiz},
         {"numeroPergunta", numeroPergunta},
         {"fimQuiz", fimQuiz},
         {"inicio", inicio},
         {"inicio2", inicio2},
         {"tagObj", tagObj},
         {"countBlink", countBlink}};
}
