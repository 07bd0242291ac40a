#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"

// Asks the notification relay to send, after its own delay, a push notification to every
// device of the topic "/topics/all". The outcome is only logged.
class FirebaseNotificationController : public engine::ComponentOf<FirebaseNotificationController> {
 public:
  static constexpr std::string_view kTypeName = "FirebaseNotificationController";
  static constexpr const char* kCaminho =
      "/PushNotificationsTutorial/SendNotificationWithDelay.php";

  explicit FirebaseNotificationController(std::string webServer = {})
      : webServer(std::move(webServer)) {}

  const std::string webServer;

  void OnButtonSendDelayedMessage();

 private:
  engine::Routine SendDelayedMessage();
};
