#pragma once

#include <string_view>

#include "platform/engine/Component.h"

// Runs the voice-guided pre-attendance: watches the voice panel, lists the topics the server
// finds and walks the chosen topic as a spoken yes/no conversation.
class GerenciadorPreAtendimento : public engine::ComponentOf<GerenciadorPreAtendimento> {
 public:
  static constexpr std::string_view kTypeName = "GerenciadorPreAtendimento";

  // Starts the conversation of the topic held in the shared values.
  void StartAlt();
};
