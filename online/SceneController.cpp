#include "online/SceneController.h"

#include <uriparser/Uri.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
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

std::string parte(const UriTextRangeA& range) {
  if (!range.first || !range.afterLast) return {};
  return {range.first, range.afterLast};
}

// Schemes whose links run code or reach what is on the device rather than a page or an app.
constexpr std::array<std::string_view, 8> kEsquemasRecusados = {
    "javascript", "vbscript", "file", "data", "content", "intent", "blob", "about"};

}  // namespace

bool SceneController::linkAceito(std::string_view link) {
  if (link.empty()) return false;
  UriUriA uri;
  const char* erro = nullptr;
  if (uriParseSingleUriExA(&uri, link.data(), link.data() + link.size(), &erro) != URI_SUCCESS)
    return false;
  const std::string esquema = minusculas(parte(uri.scheme));
  // user@host in a link is a known way of dressing one site up as another.
  const bool temUsuario = uri.userInfo.first != nullptr;
  const bool temHost = !parte(uri.hostText).empty();
  uriFreeUriMembersA(&uri);
  if (esquema.empty() || temUsuario) return false;
  if (std::find(kEsquemasRecusados.begin(), kEsquemasRecusados.end(), esquema) !=
      kEsquemasRecusados.end())
    return false;
  // A web address without a host leads nowhere.
  return temHost || (esquema != "http" && esquema != "https");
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
