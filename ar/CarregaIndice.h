#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

// The list of a book's table of contents: one entry per line of the text resource
// "Indices/<resourceIndice>", filtered by the search field without regard to letter case.
// Placed inside an index list object, it builds when the list is first opened; the search
// field's changes rebuild it.
//
//   auto& indice = conteudo.addComponent<CarregaIndice>();
//   indice.resourceIndice = "Biblia";
//   indice.inputBusca = &busca;  // plus ObjListaBt, ObjParent, NavRoot
class CarregaIndice : public engine::ComponentOf<CarregaIndice> {
 public:
  static constexpr std::string_view kTypeName = "CarregaIndice";
  static constexpr const char* kIndicePadrao = "MedicinaDigital";

  std::string resourceIndice;
  engine::InputField* inputBusca = nullptr;
  engine::SceneObject* ObjListaBt = nullptr;
  engine::SceneObject* ObjParent = nullptr;
  engine::SceneObject* NavRoot = nullptr;
  // Optional: shown, saying so, while a search matches no line of a table that has lines.
  engine::Label* txSemResultados = nullptr;
  float AnimaPosition = 0;
  std::vector<std::string> paginas;

  void start() override;
  void dump(engine::Json& out) const override;

  void CarregaIndiceFile();
  // The whole text of "Indices/<arq_texto>", its lines now in paginas; on failure paginas
  // stays as it was and the error's description comes back instead.
  std::string ReadString(const std::string& arq_texto);
  void ApagaObjAnterior();
  void AnimaPainel(engine::SceneObject& obj);

  // Every piece between line feeds, empty ones and carriage returns kept.
  static std::vector<std::string> divideLinhas(std::string_view texto);
  // The text in upper case by the locale's rules (so "ç" becomes "Ç").
  static std::string maiusculas(std::string_view texto, const std::string& locale);

 private:
  void criaEntrada(const std::string& linha);
  void avisaSemResultados(bool nenhum);
};
