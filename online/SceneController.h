#pragma once

#include <string_view>

#include "platform/engine/Component.h"

// The one component that lives through every scene load and, each time the app comes back to
// the foreground, opens the link that a tapped notification left in the intent, then quits.
// Any absolute link goes to the system (web pages, mail, phone, store and app links), except
// those that run code or reach local data, and those that carry user information.
class SceneController : public engine::ComponentOf<SceneController> {
 public:
  static constexpr std::string_view kTypeName = "SceneController";

  static SceneController* instance;

  bool isOnAndroid = false;

  void awake() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;
  void dump(engine::Json& out) const override;

  // A well-formed absolute URI (RFC 3986) that may be handed to the system.
  static bool linkAceito(std::string_view link);

 private:
  engine::Routine LoadSceneFromFCM();

  static SceneController* _instance;
};
