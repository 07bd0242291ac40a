#pragma once

#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Slider.h"

class ManagerQuiz;
class ManagerCustomBts;
class ManagerDoencas;
class FalaSpcetro;

// The talking characters of the book scene, built under the image target of their printed
// page. The scene wires what each builder returns into the target's content dispatcher.
namespace livros_conteudo {

struct Quiz {
  engine::SceneObject* objeto = nullptr;  // the quiz avatar object (starts hidden)
  ManagerQuiz* quiz = nullptr;
};
// pasta: the quiz's folder of recordings under "Quiz/".
Quiz buildQuiz(engine::SceneObject& alvo, const std::string& pasta);
// The voice object shared by every quiz.
engine::SceneObject& buildVozQuiz(engine::SceneObject& parent);

struct Guia {
  engine::SceneObject* portifolioQZ = nullptr;
  engine::SceneObject* voz = nullptr;
  ManagerCustomBts* manager = nullptr;
};
Guia buildGuiaSeguranca(engine::SceneObject& alvo);

struct ModeloHpv {
  engine::SceneObject* modelo = nullptr;  // HPV1, HPV2 or HPV3
  ManagerDoencas* viewer = nullptr;
  engine::SceneObject* verrugas = nullptr;  // the part that the slider scales
  engine::Slider* slider = nullptr;         // mainSlider1..3, placed under sliderParent
};
// numero: 1, 2 or 3.
ModeloHpv buildModeloHpv(engine::SceneObject& alvo, engine::SceneObject& sliderParent, int numero);

// The cartoon character with its story video and answer buttons.
FalaSpcetro& buildPersonagem(engine::SceneObject& alvo);

}  // namespace livros_conteudo
