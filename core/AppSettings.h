#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Settings.h"

// Keys of the deployment settings file (assets/settings.json holds sample values).
namespace app_settings {

inline constexpr const char* kLinkLeiaMais = "linkLeiaMais";
inline constexpr const char* kLinkLoja = "linkLoja";
inline constexpr const char* kLinkCovid = "linkCovid";
inline constexpr const char* kLinkTeleconsultaPortal = "linkTeleconsultaPortal";
inline constexpr const char* kTeleconsultaPackage = "teleconsultaPackage";
inline constexpr const char* kStoreHost = "storeHost";
// The URI schemes of the app store and of the teleconsultation app, which notification links
// may open besides web pages, mail and phone numbers.
inline constexpr const char* kStoreScheme = "storeScheme";
inline constexpr const char* kTeleconsultaScheme = "teleconsultaScheme";
inline constexpr const char* kLinkDesenvolvedor = "linkDesenvolvedor";
inline constexpr const char* kLinkTermos = "linkTermos";
inline constexpr const char* kAppServerBaseUrl = "appServerBaseUrl";
inline constexpr const char* kNotificationRelayUrl = "notificationRelayUrl";
inline constexpr const char* kSpeechServiceUrl = "speechServiceUrl";
inline constexpr const char* kSpeechModel = "speechModel";
// Optional: seconds a listening speech service may go without a result while it hears audio.
inline constexpr const char* kSpeechResultTimeout = "speechResultTimeout";
// Optional: the camera's horizontal field of view in degrees, for the recogniser's poses and
// for the 3D view over the camera's picture.
inline constexpr const char* kCameraFieldOfView = "cameraFieldOfView";
inline constexpr double kDefaultCameraFieldOfView = 60;

// The camera's field of view: the default when the setting is missing; nothing when it is not
// a number of degrees between 10 and 170.
inline std::optional<double> cameraFieldOfView(const engine::Settings& settings) {
  if (!settings.has(kCameraFieldOfView)) return kDefaultCameraFieldOfView;
  const std::string text = settings.get(kCameraFieldOfView);
  char* end = nullptr;
  const double degrees = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(degrees >= 10 && degrees <= 170)) return std::nullopt;
  return degrees;
}

// Every key must be present, as a text, before anything starts.
inline std::vector<std::string> required() {
  return {kLinkLeiaMais,        kLinkLoja,   kLinkCovid,        kLinkTeleconsultaPortal,
          kTeleconsultaPackage, kStoreHost,  kStoreScheme,      kTeleconsultaScheme,
          kLinkDesenvolvedor,   kLinkTermos, kAppServerBaseUrl, kNotificationRelayUrl,
          kSpeechServiceUrl,    kSpeechModel};
}

}  // namespace app_settings
