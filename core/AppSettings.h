#pragma once

#include <string>
#include <vector>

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

// Every key must be present, as a text, before anything starts.
inline std::vector<std::string> required() {
  return {kLinkLeiaMais,        kLinkLoja,   kLinkCovid,        kLinkTeleconsultaPortal,
          kTeleconsultaPackage, kStoreHost,  kStoreScheme,      kTeleconsultaScheme,
          kLinkDesenvolvedor,   kLinkTermos, kAppServerBaseUrl, kNotificationRelayUrl,
          kSpeechServiceUrl,    kSpeechModel};
}

}  // namespace app_settings
