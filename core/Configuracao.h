#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

// The settings screen: erases every measurement file (and what else holds measurements: the
// counter's copies of unreadable files, the leftovers of killed saves, the exports) after a
// confirmation, and opens the developer's site and the terms of use in the browser.
class Configuracao : public engine::ComponentOf<Configuracao> {
 public:
  static constexpr std::string_view kTypeName = "Configuracao";

  static constexpr std::string_view kMensagemApagado = "Todos os dados foram apagados.";
  static constexpr std::string_view kMensagemFalhou =
      "Alguns dados não puderam ser apagados. Tente novamente.";
  // Before the place of exports that a link led out of the data folder.
  static constexpr std::string_view kMensagemApagadoNaPasta =
      "Os dados da pasta do aplicativo foram apagados.";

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
  // The measurements exported for a doctor are health data too. An exports folder that is a
  // link loses the link only: what it leads to lies outside the data folder.
  bool apagaExportacoes();

 private:
  void abreLink(const char* chave);
  // The other entries of the data folder that hold measurements, by name.
  bool apagaRestos();
  std::string mensagem(bool apagado) const;

  // Where the exports that the last erase could not reach are.
  std::filesystem::path exportacoesFora_;
};
