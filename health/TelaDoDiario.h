#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "health/ArquivoMedidas.h"
#include "health/GameData.h"
#include "health/ListaHistorico.h"
#include "platform/engine/Component.h"
#include "platform/engine/DataFolderFlush.h"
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
      engine::DataFolderFlush::after(this->engine(), [&log = this->engine().log()](auto duravel) {
        if (!duravel)
          log.error(std::string(T::kTypeName) + ": erase did not last: " + duravel.error().message);
      });
    }
  }

 protected:
  explicit TelaDoDiario(std::string arquivo = {}) : gameDataProjectFilePath(std::move(arquivo)) {}

  std::filesystem::path arquivo() const {
    return ArquivoMedidas::caminho(this->engine(), gameDataProjectFilePath);
  }
  // Saves gameData and, once the data folder has made the save last, shows it in the list. A
  // save that failed, or did not last, is logged and said on the screen, and seFalhar runs: the
  // list then still shows the file, which the failed save left as it was.
  void gravaEMostra(std::function<void()> seFalhar = {}) {
    if (auto salvo = SaveGameData(); !salvo) {
      falhou("save lost: " + salvo.error().message, seFalhar);
      return;
    }
    auto duravel = std::make_shared<std::optional<engine::Result<void>>>();
    engine::DataFolderFlush::after(this->engine(),
                                   [duravel](engine::Result<void> r) { *duravel = std::move(r); });
    if (*duravel) {
      conclui(**duravel, gameData, seFalhar);
      return;
    }
    // The routine goes with the screen: an answer that comes after it closed shows nowhere.
    this->startRoutine(esperaDurar(std::move(duravel), gameData, std::move(seFalhar)));
  }
  void erro(const std::string& texto) {
    this->engine().log().error(std::string(T::kTypeName) + ": " + texto);
  }
  void avisa(std::string_view texto) {
    if (msgGravacao) msgGravacao->setText(std::string(texto));
  }

 private:
  engine::Routine esperaDurar(std::shared_ptr<std::optional<engine::Result<void>>> duravel,
                              GameData salvo, std::function<void()> seFalhar) {
    // Named, not a temporary of the co_await: g++ 12 destroys such a temporary's lambda twice.
    const engine::Until durou{[duravel] { return duravel->has_value(); }};
    co_await durou;
    conclui(**duravel, salvo, seFalhar);
  }
  void conclui(const engine::Result<void>& duravel, const GameData& salvo,
               const std::function<void()>& seFalhar) {
    if (!duravel) {
      falhou("save did not last: " + duravel.error().message, seFalhar);
      return;
    }
    avisa({});
    ListaHistorico::mostraMudanca(this->engine(), gameData2, salvo,
                                  static_cast<T*>(this)->linhas());
  }
  void falhou(const std::string& motivo, const std::function<void()>& seFalhar) {
    erro(motivo);
    avisa(kNaoRegistrada);
    if (seFalhar) seFalhar();
  }
  void mostraDeNovo() {
    destroyChildren();
    LoadGameData();
  }
};
