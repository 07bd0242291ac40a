#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

// The one component that lives through every scene load and, each time the app comes back to
// the foreground, opens the link that a tapped notification left in the intent, then quits.
// Only what a notification may open goes to the system: web pages, mail, phone numbers and the
// apps that the settings name (the store, the teleconsultation app); nothing that carries user
// information.
class SceneController : public engine::ComponentOf<SceneController> {
 public:
  static constexpr std::string_view kTypeName = "SceneController";

  static SceneController* instance;

  bool isOnAndroid = false;

  void awake() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;
  void dump(engine::Json& out) const override;

  // A well-formed absolute URI (RFC 3986) that may be handed to the system: https to any host,
  // http to a host of the internet (not this machine's nor a private network's), mailto, tel,
  // or one of the schemes of apps (lower case).
  //
  //   linkAceito("https://example.org/noticia", {"market"})  // true
  //   linkAceito("ssh://example.org", {"market"})            // false
  static bool linkAceito(std::string_view link, const std::vector<std::string>& apps);

 private:
  engine::Routine LoadSceneFromFCM();

  static SceneController* _instance;
};
