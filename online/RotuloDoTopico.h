#pragma once

#include <string_view>

#include "platform/engine/Component.h"

// On an entry of the pre-attendance topic list: once the entry has its title, the button shows
// it. The entry's first label ("Titulo") receives the title and the button's first label
// ("Text") the topic id that the hub reads; the id is kept out of sight and the button's second
// label ("Rotulo") reads the title instead.
//
//   modelo.addComponent<RotuloDoTopico>();  // on the list's entry template
class RotuloDoTopico : public engine::ComponentOf<RotuloDoTopico> {
 public:
  static constexpr std::string_view kTypeName = "RotuloDoTopico";

  // The list fills a copy in the frame that makes it, before the copy starts.
  void start() override;
};
