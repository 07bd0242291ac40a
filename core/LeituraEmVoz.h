#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

// A read-aloud button: reads its labels' texts aloud, one after the other; a second press, or
// leaving the screen, stops the reading. Its caption says which press comes next.
class LeituraEmVoz : public engine::ComponentOf<LeituraEmVoz> {
 public:
  static constexpr std::string_view kTypeName = "LeituraEmVoz";
  static constexpr std::string_view kOuvir = "Ouvir";
  static constexpr std::string_view kParar = "Parar";

  // The texts read, in this order; empty ones and hidden ones are skipped.
  std::vector<engine::Label*> textos;
  // Every shown label under this object too (optional), in reading order, buttons' captions
  // aside: a list whose lines are made while the screen is open.
  engine::SceneObject* area = nullptr;
  // The button's caption (optional).
  engine::Label* txBotao = nullptr;

  void btLerEmVoz();
  void update() override;
  void onDestroy() override;
  void dump(engine::Json& out) const override;

  // What a press reads now.
  std::string texto() const;
  bool lendo() const;

 private:
  // The text this button handed to the reader, so that another button's reading is left alone.
  std::string lido_;
};
