#include "online/SceneController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string>

#include "platform/android/AndroidSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Url.h"

SceneController* SceneController::instance = nullptr;
SceneController* SceneController::_instance = nullptr;

namespace {

// Schemes whose links run code or reach what is on the device rather than a page or an app.
constexpr std::array<std::string_view, 8> kEsquemasRecusados = {
    "javascript", "vbscript", "file", "data", "content", "intent", "blob", "about"};

}  // namespace

bool SceneController::linkAceito(std::string_view link) {
  if (link.empty()) return false;
  auto uri = engine::parseUrl(link);
  // user@host in a link is a known way of dressing one site up as another.
  if (!uri || uri->scheme.empty() || uri->userInfo) return false;
  if (std::find(kEsquemasRecusados.begin(), kEsquemasRecusados.end(), uri->scheme) !=
      kEsquemasRecusados.end())
    return false;
  // A web address without a host leads nowhere.
  return !uri->host.empty() || (uri->scheme != "http" && uri->scheme != "https");
}

void SceneController::awake() {
  if (_instance && _instance != this) {
    engine().destroy(object());
    return;
  }
  _instance = this;
  instance = this;
  engine().dontDestroyOnLoad(object());
  isOnAndroid = true;
  if (auto* android = engine().service<android::AndroidSystem>()) android->leaveFullScreen();
}

void SceneController::onDestroy() {
  if (_instance != this) return;
  _instance = nullptr;
  instance = nullptr;
}

void SceneController::onApplicationPause(bool paused) {
  if (!isOnAndroid) return;
  if (paused) {
    engine().log().info("Application Paused");
    return;
  }
  engine().log().info("Application Resumed");
  startRoutine(LoadSceneFromFCM());
}

engine::Routine SceneController::LoadSceneFromFCM() {
  if (auto* android = engine().service<android::AndroidSystem>()) {
    auto link = android->intentStringExtra("link");
    if (link && linkAceito(*link)) {
      android->openUrl(*link);
      android->quit();
    }
  }
  co_await engine::Seconds{0};
}

void SceneController::dump(engine::Json& out) const {
  out = {{"isOnAndroid", isOnAndroid}};
}
