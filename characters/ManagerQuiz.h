#pragma once

#include <string>
#include <string_view>

#include "characters/ToqueEm3D.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SkinnedMesh.h"

// A spoken yes/no quiz about one symptom. After two intro clips the avatar asks the question
// of the answer path: "P" plus one digit per answer ("1" yes, "0" no). Each node that exists is
// the recording "Quiz/<quiz>/<path>"; a path without one ends the quiz. The avatar's face
// follows its speech every frame, and presses on the 3D buttons walk the path.
//
//   auto& quiz = avatar.addComponent<ManagerQuiz>();
//   quiz.quiz = "DorDeCabeca";
//   quiz.audioSource = &voz;
//   quiz.audioClip = intro1;  // plus audioClip2, _audioSource and gruopBts
class ManagerQuiz : public ToqueEm3D<ManagerQuiz> {
 public:
  static constexpr std::string_view kTypeName = "ManagerQuiz";
  static constexpr double kPausaIntro = 1;
  // The answer path of the first question.
  static constexpr std::string_view kRaiz = "P";

  std::string quiz = "CorrimentoVaginal";
  std::string numeroPergunta{kRaiz};
  bool fimQuiz = false;
  bool inicio = true;
  bool inicio2 = false;
  engine::AudioSource* audioSource = nullptr;
  engine::AudioClipPtr audioClip;
  engine::AudioClipPtr audioClip2;
  engine::AudioSource* _audioSource = nullptr;
  engine::SceneObject* gruopBts = nullptr;
  // Optional: where the spoken node is also written, "Quiz/<quiz>/<path>" as text, so that a
  // person who cannot hear it reads it; the panel shows while the quiz's page is in view.
  engine::SceneObject* painelPergunta = nullptr;
  engine::Label* txPergunta = nullptr;
  int countBlink = 0;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void verificaCollider(const std::string& tag);
  void verificaFala();
  engine::Routine audioIni();

 private:
  bool silencioso() const;
  void escrevePergunta();
  std::string recurso() const { return "Quiz/" + quiz + "/" + numeroPergunta; }

  engine::SkinnedMesh* mesh_ = nullptr;
};
