#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

// The settings screen: erases every measurement file (and the counter's copies of unreadable
// ones, which hold health data too) after a confirmation, and opens the developer's site and
// the terms of use in the browser.
class Configuracao : public engine::ComponentOf<Configuracao> {
 public:
  static constexpr std::string_view kTypeName = "Configuracao";

  static constexpr std::string_view kMensagemApagado = "Todos os dados foram apagados.";
  static constexpr std::string_view kMensagemFalhou =
      "Alguns dados não puderam ser apagados. Tente novamente.";

  engine::SceneObject* popupconfirma = nullptr;
  engine::SceneObject* popupmsg = nullptr;
  // The message of popupmsg (optional): says whether everything was erased.
  engine::Label* textoMensagem = nullptr;

  void update() override;

  void btApagaDadosApp();
  void btConfirma();
  void btCancelarConfirmacao();
  void btQuendal();
  void btTermos();
  void btVoltar();

  // False when some file could not be deleted (each one logged).
  bool ApagaDadosApp();
  bool apagarXml(std::string_view nome);
  // The measurements exported for a doctor are health data too.
  bool apagaExportacoes();

 private:
  void abreLink(const char* chave);
};
