#pragma once

#include <array>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

// The settings screen: erases every measurement file after a confirmation, and opens the
// developer's site and the terms of use in the browser.
class Configuracao : public engine::ComponentOf<Configuracao> {
 public:
  static constexpr std::string_view kTypeName = "Configuracao";

  // The six measurement files, in the order they are erased.
  static constexpr std::array<std::string_view, 6> kArquivos = {
      "/databatimentos.json", "/dataclicose.json", "/datapeso.json",
      "/datapressao.json",    "/dataagua.json",    "/datacafe.json"};

  engine::SceneObject* popupconfirma = nullptr;
  engine::SceneObject* popupmsg = nullptr;

  void update() override;

  void btApagaDadosApp();
  void btConfirma();
  void btCancelarConfirmacao();
  void btQuendal();
  void btTermos();
  void btVoltar();

  void ApagaDadosApp();
  void apagarXml(std::string_view nome);
  // The measurements exported for a doctor are health data too.
  void apagaExportacoes();

 private:
  void abreLink(const char* chave);
};
