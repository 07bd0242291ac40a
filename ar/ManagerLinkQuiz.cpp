#include "ar/ManagerLinkQuiz.h"

#include <array>
#include <utility>

namespace {

using Campo = engine::SceneObject* ManagerLinkQuiz::*;

constexpr std::array<std::pair<std::string_view, Campo>, 8> kQuizzes{{
    {"Corrimento", &ManagerLinkQuiz::quizCorrimento},
    {"EjaculacaoPrecoce", &ManagerLinkQuiz::quizEjaculacao},
    {"DorDeCabeca", &ManagerLinkQuiz::quizDorDeCabeca},
    {"Q_COSTAS", &ManagerLinkQuiz::quizDorCostas},
    {"Q_CABELO", &ManagerLinkQuiz::quizQuedaCabelo},
    {"Q_SEXO", &ManagerLinkQuiz::quizErecaoDificil},
    {"Q_MAMA", &ManagerLinkQuiz::quizMamas},
    {"Q_DOR_SEXO", &ManagerLinkQuiz::quizDorSexo},
}};

void setActiveIfSet(engine::SceneObject* object, bool active) {
  if (object) object->setActive(active);
}

}  // namespace

void ManagerLinkQuiz::recebeTrackerFound(const std::string& name, bool ativa) {
  for (const auto& [alvo, campo] : kQuizzes) {
    if (name != alvo) continue;
    setActiveIfSet(this->*campo, ativa);
    setActiveIfSet(voz, ativa);
  }
}
