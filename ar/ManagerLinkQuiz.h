#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

// Switches the avatar of each printed symptom quiz, and the voice object they share, on while
// its page is recognised. References that a scene leaves unset are skipped.
class ManagerLinkQuiz : public engine::ComponentOf<ManagerLinkQuiz> {
 public:
  static constexpr std::string_view kTypeName = "ManagerLinkQuiz";

  engine::SceneObject* quizCorrimento = nullptr;
  engine::SceneObject* quizDorDeCabeca = nullptr;
  engine::SceneObject* quizEjaculacao = nullptr;
  engine::SceneObject* quizDorCostas = nullptr;
  engine::SceneObject* quizQuedaCabelo = nullptr;
  engine::SceneObject* quizErecaoDificil = nullptr;
  engine::SceneObject* quizMamas = nullptr;
  engine::SceneObject* quizDorSexo = nullptr;
  engine::SceneObject* voz = nullptr;

  // One printed quiz page: its image target, its recordings' folder under Quiz/, and the field
  // that holds its avatar, whose object carries the field's name.
  struct Quiz {
    std::string_view alvo;
    std::string_view pasta;
    std::string_view campoNome;
    engine::SceneObject* ManagerLinkQuiz::*campo;
  };
  static std::span<const Quiz> quizzes();

  void recebeTrackerFound(const std::string& name, bool ativa);
};
