#include "online/SceneController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/AppSettings.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/HostAddress.h"
#include "platform/engine/Url.h"

SceneController* SceneController::instance = nullptr;
SceneController* SceneController::_instance = nullptr;

namespace {

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The schemes of the apps that the settings name, which a notification may open too.
std::vector<std::string> esquemasDeApps(const engine::Settings& settings) {
  std::vector<std::string> esquemas;
  for (const char* chave : {app_settings::kStoreScheme, app_settings::kTeleconsultaScheme}) {
    if (auto esquema = lowercase(settings.get(chave)); !esquema.empty())
      esquemas.push_back(std::move(esquema));
  }
  return esquemas;
}

}  // namespace

bool SceneController::linkAceito(std::string_view link, const std::vector<std::string>& apps) {
  if (link.empty()) return false;
  auto uri = engine::parseUrl(link);
  // user@host in a link is a known way of dressing one site up as another.
  if (!uri || uri->scheme.empty() || uri->userInfo) return false;
  const std::string& esquema = uri->scheme;
  if (esquema == "https") return !uri->host.empty();
  // Plain http may reach this machine's or the local network's services: only the internet's.
  if (esquema == "http") return engine::isPublicHost(uri->host);
  if (esquema == "mailto" || esquema == "tel") return !uri->path.empty();
  return std::find(apps.begin(), apps.end(), esquema) != apps.end();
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
    if (link && linkAceito(*link, esquemasDeApps(engine().settings()))) {
      android->openUrl(*link);
      android->quit();
    }
  }
  co_await engine::Seconds{0};
}

void SceneController::dump(engine::Json& out) const {
  out = {{"isOnAndroid", isOnAndroid}};
}
