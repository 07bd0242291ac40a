#include "platform/android/IntentUrl.h"

#include "platform/engine/HttpClient.h"

namespace android {

std::string intentUrl(std::string_view scheme, std::string_view package,
                      std::string_view fallback) {
  using engine::HttpClient;
  std::string url = "intent://#Intent;";
  if (!scheme.empty()) url += "scheme=" + HttpClient::escape(scheme) + ";";
  url += "package=" + HttpClient::escape(package) + ";";
  url += "S.browser_fallback_url=" + HttpClient::escape(fallback) + ";end";
  return url;
}

}  // namespace android
