#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/Legendas.h"
#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

// Shows the words of the speech playing in the scene as a caption, sentence by sentence in step
// with the clip. A clip "Folder/Name" is captioned from the packaged "Folder/Legendas"; a clip
// without captions, or the person's choice to have none, keeps the caption hidden.
class LegendaFala : public engine::ComponentOf<LegendaFala> {
 public:
  static constexpr std::string_view kTypeName = "LegendaFala";

  engine::SceneObject* painelLegenda = nullptr;
  engine::Label* txLegenda = nullptr;

  void start() override;
  void update() override;
  void dump(engine::Json& out) const override;

 private:
  std::string_view fraseAtual();
  const Legendas* legendasDa(std::string_view pasta);
  std::optional<Legendas> carrega(const std::string& recurso);

  bool ligada_ = true;
  // Folders already read, with nothing for one that has no captions.
  std::map<std::string, std::optional<Legendas>, std::less<>> pastas_;
};
