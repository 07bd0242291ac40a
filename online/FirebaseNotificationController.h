#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Label.h"

// Asks the notification relay to send, after its own delay, a push notification to every
// device of the topic "/topics/all". The outcome is logged; a failure is also said on the
// optional label, which a later success empties.
class FirebaseNotificationController : public engine::ComponentOf<FirebaseNotificationController> {
 public:
  static constexpr std::string_view kTypeName = "FirebaseNotificationController";
  static constexpr const char* kCaminho =
      "/PushNotificationsTutorial/SendNotificationWithDelay.php";

  explicit FirebaseNotificationController(std::string webServer = {})
      : webServer(std::move(webServer)) {}

  // Said when the relay could not be reached or refused the request.
  static constexpr const char* kFalha =
      "Não foi possível agendar o lembrete: o serviço de notificações não respondeu. Tente de "
      "novo mais tarde.";

  const std::string webServer;
  engine::Label* aviso = nullptr;

  void OnButtonSendDelayedMessage();

 private:
  engine::Routine SendDelayedMessage();
};
