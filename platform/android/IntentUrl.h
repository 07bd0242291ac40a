#pragma once

#include <string>
#include <string_view>

namespace android {

// The address through which a page in the phone's browser starts an installed app: the intent
// syntax of Android's browsers, naming the app's package and the scheme it answers to (empty:
// none), and the page the browser goes to instead when no app takes it. Each value is
// percent-encoded, so that none ends the intent early.
//
//   intentUrl("teleconsulta", "org.example.teleconsulta", "https://store.example.org/...")
//   // "intent://#Intent;scheme=teleconsulta;package=org.example.teleconsulta;
//   //  S.browser_fallback_url=https%3A%2F%2Fstore.example.org%2F...;end"
std::string intentUrl(std::string_view scheme, std::string_view package, std::string_view fallback);

}  // namespace android
