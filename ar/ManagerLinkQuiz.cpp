#include "ar/ManagerLinkQuiz.h"

namespace {

constexpr ManagerLinkQuiz::Quiz kQuizzes[] = {
    {"Corrimento", "CorrimentoVaginal", "quizCorrimento", &ManagerLinkQuiz::quizCorrimento},
    {"DorDeCabeca", "DorDeCabeca", "quizDorDeCabeca", &ManagerLinkQuiz::quizDorDeCabeca},
    {"EjaculacaoPrecoce", "EjaculacaoPrecoce", "quizEjaculacao", &ManagerLinkQuiz::quizEjaculacao},
    {"Q_COSTAS", "DorCostas", "quizDorCostas", &ManagerLinkQuiz::quizDorCostas},
    {"Q_CABELO", "QuedaCabelo", "quizQuedaCabelo", &ManagerLinkQuiz::quizQuedaCabelo},
    {"Q_SEXO", "ErecaoDificil", "quizErecaoDificil", &ManagerLinkQuiz::quizErecaoDificil},
    {"Q_MAMA", "Mamas", "quizMamas", &ManagerLinkQuiz::quizMamas},
    {"Q_DOR_SEXO", "DorSexo", "quizDorSexo", &ManagerLinkQuiz::quizDorSexo},
};

void setActiveIfSet(engine::SceneObject* object, bool active) {
  if (object) object->setActive(active);
}

}  // namespace

std::span<const ManagerLinkQuiz::Quiz> ManagerLinkQuiz::quizzes() {
  return kQuizzes;
}

void ManagerLinkQuiz::recebeTrackerFound(const std::string& name, bool ativa) {
  for (const Quiz& quiz : kQuizzes) {
    if (name != quiz.alvo) continue;
    setActiveIfSet(this->*quiz.campo, ativa);
    setActiveIfSet(voz, ativa);
  }
}
