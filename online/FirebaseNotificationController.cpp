#include "online/FirebaseNotificationController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/HttpClient.h"

void FirebaseNotificationController::OnButtonSendDelayedMessage() {
  engine().log().info("Sending Message");
  startRoutine(SendDelayedMessage());
}

engine::Routine FirebaseNotificationController::SendDelayedMessage() {
  auto* http = engine().service<engine::HttpClient>();
  if (!http) {
    engine().log().error("Error: Failed to Send Message.\nFrom web server: no HTTP client");
    if (aviso) aviso->setText(kFalha);
    co_return;
  }
  auto transfer = http->postForm(webServer + kCaminho, {{"recipient", "/topics/all"}});
  co_await engine::untilDone(transfer);
  const auto& result = transfer->result();
  std::string erro;
  if (!result) {
    erro = result.error().message;
  } else if (result->status >= 400) {
    erro = std::to_string(result->status) + " " +
           std::string(engine::HttpClient::reasonPhrase(result->status));
  }
  if (!erro.empty()) {
    engine().log().error("Error: Failed to Send Message.\nFrom web server: " + erro);
    if (aviso) aviso->setText(kFalha);
    co_return;
  }
  if (aviso) aviso->setText("");
  engine().log().info("Successfully Sent Message With Delay!\nFrom web server: " + result->body);
}
