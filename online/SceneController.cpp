#include "online/SceneController.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/android/AndroidSystem.h"
#include "platform/engine/Engine.h"

SceneController* SceneController::instance = nullptr;
SceneController* SceneController::_instance = nullptr;

namespace {

std::string minusculas(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool SceneController::linkAceito(std::string_view link) {
  if (link.empty()) return false;
  UriUriA uri;
  const char* erro = nullptr;
  if (uriParseSingleUriExA(&uri, link.data(), link.data() + link.size(), &erro) != URI_SUCCESS)
    return false;
  std::string esquema;
  if (uri.scheme.first && uri.scheme.afterLast)
    esquema.assign(uri.scheme.first, uri.scheme.afterLast);
  bool temHost = uri.hostText.first && uri.hostText.afterLast > uri.hostText.first;
  uriFreeUriMembersA(&uri);
  // Other schemes (javascript:, file:, intent:) would run code or reach local files.
  esquema = minusculas(esquema);
  return (esquema == "http" || esquema == "https") && temHost;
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
