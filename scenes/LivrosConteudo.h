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
//
// Content is laid out in the page's own axes, in units of a page kLarguraDePagina wide: x along
// its width, y up along its height, the origin at its centre, z into the page (what stands in
// front of it has negative z). A 3:4 page reaches 2.67 up and down, a 4:3 one 1.5. Each target's
// object scales the units to the printed width.
namespace livros_conteudo {

inline constexpr float kLarguraDePagina = 4;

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
