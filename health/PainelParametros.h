#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

class GerenciadorMedidas;
class ManagerParans;

// Opens the heart-rate screen as a panel over the diary and closes it again. The panel exists
// only while it is open, so the heart-rate screen's hold on the diary's kind ends with it and
// every opening starts afresh. On closing, the diary's list is read again from its file.
// Heart rate is the only kind the panel belongs with. While it is open, a rate in the urgent
// range gets what to do now.
class PainelParametros : public engine::ComponentOf<PainelParametros> {
 public:
  static constexpr std::string_view kTypeName = "PainelParametros";

  // Builds the panel (the scene supplies it) and returns its root object.
  std::function<engine::SceneObject&()> criaPainel;
  GerenciadorMedidas* diario = nullptr;
  // The diary's button that opens the panel: shown only while the diary shows heart rate.
  engine::SceneObject* btParametros = nullptr;
  // The open panel's screen and its label for what to do now; the scene's panel sets them, and
  // closing forgets them.
  ManagerParans* tela = nullptr;
  engine::Label* alerta = nullptr;

  void start() override;
  void update() override;
  void btAbrir();
  void btFechar();
  bool aberto() const { return painel_ != nullptr; }

  void dump(engine::Json& out) const override;

 private:
  engine::SceneObject* painel_ = nullptr;
  int alertado_ = -1;
};
