#pragma once

#include <cstdint>
#include <string>

#include "health/GameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/Result.h"
#include "platform/engine/SceneObject.h"

// The heart-rate screen: one slider for the beats per minute, saved with the date and time in
// the diary's heart-rate file, so that entries made here and in the diary show in both lists.
// While it runs it keeps the diary's kind set to heart rate.
class ManagerParans : public engine::ComponentOf<ManagerParans> {
 public:
  static constexpr std::string_view kTypeName = "ManagerParans";

  std::int32_t batimentos = 0;
  engine::Label* tx_valor = nullptr;
  std::string gameDataProjectFilePath = "/databatimentos.json";
  engine::SceneObject* contentH = nullptr;
  engine::SceneObject* textoprefab = nullptr;
  GameData gameData;
  GameData gameData2;

  void start() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void Slider_changed(float newValue);
  void btGravar();
  void apagarXml();
  void btVoltar();

  engine::Result<GameData> loadGameDataObj();
  engine::Result<void> SaveGameData();
  void LoadGameData();
  void destreiChildren();
};
