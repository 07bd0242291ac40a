#pragma once

#include <string>
#include <string_view>

#include "health/ArquivoMedidas.h"
#include "health/GameData.h"
#include "health/ListaHistorico.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Result.h"
#include "platform/engine/SceneObject.h"

// What every screen with a diary file shares: the file in the data folder, the history list
// that shows it, and reading, saving and erasing it. A screen T derives from TelaDoDiario<T>
// and says how its rows look:
//
//   class ManagerParans : public TelaDoDiario<ManagerParans> {
//     ListaHistorico::Linhas linhas() const { return {contentH, textoprefab, " bpm"}; }
//   };
template <class T>
class TelaDoDiario : public engine::ComponentOf<T> {
 public:
  // Said when a save could not read or write the file.
  static constexpr std::string_view kNaoRegistrada = "A medida não foi registrada.";

  std::string gameDataProjectFilePath;
  engine::SceneObject* contentH = nullptr;
  engine::SceneObject* textoprefab = nullptr;
  GameData gameData;
  GameData gameData2;
  // Says that the last save failed (optional); emptied when a save succeeds.
  engine::Label* msgGravacao = nullptr;

  engine::Result<GameData> loadGameDataObj() {
    this->engine().log().error("Path persistentData: " +
                               this->engine().persistentDataPath().string());
    return ArquivoMedidas::ler(arquivo());
  }
  engine::Result<void> SaveGameData() { return ArquivoMedidas::grava(arquivo(), gameData); }
  // Fills the history list from the file; a screen without a file shows none.
  void LoadGameData() {
    if (gameDataProjectFilePath.empty()) return;
    ListaHistorico::preenche(this->engine(), arquivo(), static_cast<T*>(this)->linhas(), gameData2);
  }
  void destroyChildren() { ListaHistorico::limpa(contentH); }
  // Erases the file and, when there was one, shows the emptied list.
  void apagarXml() {
    auto apagado = ArquivoMedidas::apaga(arquivo());
    if (!apagado) {
      erro(apagado.error().message);
    } else if (*apagado) {
      mostraDeNovo();
    }
  }

 protected:
  explicit TelaDoDiario(std::string arquivo = {}) : gameDataProjectFilePath(std::move(arquivo)) {}

  std::filesystem::path arquivo() const {
    return ArquivoMedidas::caminho(this->engine(), gameDataProjectFilePath);
  }
  // Saves gameData and shows it in the list, without reading the file again; false, logged and
  // said on the screen, when the save failed. The list then still shows the file, which the
  // failed save left as it was.
  bool gravaEMostra() {
    if (auto salvo = SaveGameData(); !salvo) {
      erro("save lost: " + salvo.error().message);
      avisa(kNaoRegistrada);
      return false;
    }
    avisa({});
    ListaHistorico::mostraMudanca(this->engine(), gameData2, gameData,
                                  static_cast<T*>(this)->linhas());
    return true;
  }
  void erro(const std::string& texto) {
    this->engine().log().error(std::string(T::kTypeName) + ": " + texto);
  }
  void avisa(std::string_view texto) {
    if (msgGravacao) msgGravacao->setText(std::string(texto));
  }

 private:
  void mostraDeNovo() {
    destroyChildren();
    LoadGameData();
  }
};
